/*
 * Holds a chorus stage's settings as public fields for the caller to set. prepare stores the
 * sample rate, which is 48 kHz until it is called.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Qorv
{
class ChorusUnit
{
public:
    void prepare(double newSampleRate) { sampleRate = newSampleRate; }
    void reset() {}
    void process(juce::AudioBuffer<float>&) {}

    double sampleRate = 48000.0;
    float rate = 0.5f;
    float depth = 0.3f;
    float spread = 0.5f;
    float mix = 0.0f;
    int numVoices = 2;
    float phaseIncrement = 0.0f;
};
} // namespace Qorv
