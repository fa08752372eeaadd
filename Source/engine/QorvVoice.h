#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Qorv
{
class WavetableBank;

class QorvVoice : public juce::SynthesiserVoice
{
public:
    QorvVoice() = default;

    bool canPlaySound(juce::SynthesiserSound* sound) override;
    void startNote(int midiNoteNumber, float velocity, juce::SynthesiserSound* sound,
                   int currentPitchWheelPosition) override;
    void stopNote(float velocity, bool allowTailOff) override;
    void pitchWheelMoved(int newPitchWheelValue) override;
    void controllerMoved(int controllerNumber, int newControllerValue) override;
    void renderNextBlock(juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;

    void prepare(double sampleRate);
    void legatoNoteChange(int midiNoteNumber, float velocity, bool retrigger);

    // The synthesiser hands a starting voice the channel's current mod wheel and pressure (0..1).
    void setControllerSources(float modWheel, float aftertouch);
    // True while the amplitude envelope is in its release or finished.
    bool isAmpEnvelopeReleasingOrIdle() const;

    juce::AudioProcessorValueTreeState* parameters = nullptr;
    const WavetableBank* wavetableBank = nullptr;
    float hostBpm = 120.0f;
    int soundingNote = -1;
    float masterVolumeMod = 0.0f;
    float masterPanMod = 0.0f;
};
} // namespace Qorv
