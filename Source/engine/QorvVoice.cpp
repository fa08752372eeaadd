/*
 * A voice that records the MIDI note it holds: starting a note and a legato change store the note
 * number, and stopping sets it to -1 and frees the voice.
 */
#include "engine/QorvVoice.h"

#include "engine/QorvSound.h"

namespace Qorv
{
bool QorvVoice::canPlaySound(juce::SynthesiserSound* sound)
{
    // The synthesiser starts this voice only for sounds of type QorvSound.
    return dynamic_cast<QorvSound*>(sound) != nullptr;
}

void QorvVoice::startNote(int midiNoteNumber, float, juce::SynthesiserSound*, int)
{
    soundingNote = midiNoteNumber;
}

void QorvVoice::stopNote(float, bool)
{
    soundingNote = -1;
    // clearCurrentNote marks the voice free, so isVoiceActive turns false and the voice can take a
    // new note.
    clearCurrentNote();
}

void QorvVoice::pitchWheelMoved(int) {}

void QorvVoice::controllerMoved(int, int) {}

void QorvVoice::renderNextBlock(juce::AudioBuffer<float>&, int, int) {}

void QorvVoice::prepare(double) {}

void QorvVoice::setControllerSources(float, float) {}

bool QorvVoice::isAmpEnvelopeReleasingOrIdle() const
{
    // Any active voice counts as not releasing.
    return !isVoiceActive();
}

void QorvVoice::legatoNoteChange(int midiNoteNumber, float, bool)
{
    soundingNote = midiNoteNumber;
}
} // namespace Qorv
