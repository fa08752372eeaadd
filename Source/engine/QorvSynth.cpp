/*
 * Builds the synthesiser's pool of voices and copies shared state into them. Each setter walks the
 * voices present at the time of the call and skips any voice that is not a QorvVoice, so the value
 * reaches only those voices. prepare must run before rendering so that the synthesiser and every
 * voice share one sample rate.
 */
#include "engine/QorvSynth.h"

#include "engine/QorvSound.h"
#include "engine/QorvVoice.h"

namespace Qorv
{
QorvSynth::QorvSynth()
{
    for (int i = 0; i < numVoices; ++i)
        addVoice(new QorvVoice());
    addSound(new QorvSound());
    // When all 16 voices are busy, a new note takes over a sounding voice instead of being
    // dropped.
    setNoteStealingEnabled(true);
}

template <typename Fn>
void QorvSynth::forEachQorvVoice(Fn&& fn)
{
    for (int i = 0; i < getNumVoices(); ++i)
        if (auto* voice = dynamic_cast<QorvVoice*>(getVoice(i)))
            fn(*voice);
}

void QorvSynth::setParameterTree(juce::AudioProcessorValueTreeState* tree)
{
    parameters = tree;
    forEachQorvVoice([tree](QorvVoice& v) { v.parameters = tree; });
}

void QorvSynth::setWavetableBank(const WavetableBank* bank)
{
    forEachQorvVoice([bank](QorvVoice& v) { v.wavetableBank = bank; });
}

void QorvSynth::setHostTempo(float bpm)
{
    forEachQorvVoice([bpm](QorvVoice& v) { v.hostBpm = bpm; });
}

void QorvSynth::prepare(double sampleRate)
{
    // The Synthesiser passes this rate on to its voices; each voice's own prepare then runs with
    // the same value.
    setCurrentPlaybackSampleRate(sampleRate);
    forEachQorvVoice([sampleRate](QorvVoice& v) { v.prepare(sampleRate); });
}

// Reports the modulation of the active voice with the lowest index only. When no voice is active,
// both outputs stay 0.
void QorvSynth::getMasterModulation(float& volume, float& pan)
{
    volume = 0.0f;
    pan = 0.0f;
    for (int i = 0; i < getNumVoices(); ++i)
    {
        if (auto* voice = dynamic_cast<QorvVoice*>(getVoice(i)); voice != nullptr && voice->isVoiceActive())
        {
            volume = voice->masterVolumeMod;
            pan = voice->masterPanMod;
            return;
        }
    }
}

// Gives back voice 0, or null when the pool is empty or voice 0 is not a QorvVoice.
QorvVoice* QorvSynth::getMonoVoice()
{
    return getNumVoices() > 0 ? dynamic_cast<QorvVoice*>(getVoice(0)) : nullptr;
}
} // namespace Qorv
