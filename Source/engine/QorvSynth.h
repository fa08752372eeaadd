/*
 * A JUCE Synthesiser with a fixed pool of 16 voices. It hands the parameter tree, wavetable bank,
 * tempo and sample rate to every voice, and reads master modulation back from one active voice.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Qorv
{
class QorvVoice;
class WavetableBank;

class QorvSynth : public juce::Synthesiser
{
public:
    static constexpr int numVoices = 16;

    QorvSynth();

    void setParameterTree(juce::AudioProcessorValueTreeState* tree);
    void setWavetableBank(const WavetableBank* bank);
    void setHostTempo(float bpm);
    void prepare(double sampleRate);
    void getMasterModulation(float& volume, float& pan);

    QorvVoice* getMonoVoice();

    // setParameterTree writes this pointer and each voice's pointer together.
    juce::AudioProcessorValueTreeState* parameters = nullptr;

private:
    template <typename Fn>
    void forEachQorvVoice(Fn&& fn);
};
} // namespace Qorv
