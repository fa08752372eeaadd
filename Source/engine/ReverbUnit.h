/*
 * Holds a reverb stage's settings as public fields: size, damping, width, mix and a pre-delay in
 * samples. prepare stores the sample rate, which is 48 kHz until it is called.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Qorv
{
class ReverbUnit
{
public:
    void prepare(double newSampleRate) { sampleRate = newSampleRate; }
    void reset() {}
    void process(juce::AudioBuffer<float>&) {}
    void updateCombs() {}

    double sampleRate = 48000.0;
    float size = 0.5f;
    float damping = 0.5f;
    float width = 1.0f;
    float mix = 0.0f;
    int preDelaySamples = 0;
    int preDelayLength = 0;
};
} // namespace Qorv
