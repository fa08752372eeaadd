/*
 * Holds a delay stage's settings as public fields: per-channel delay times in samples, feedback,
 * mix and a ping-pong switch. prepare stores the sample rate.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Qorv
{
class DelayUnit
{
public:
    void prepare(double newSampleRate) { sampleRate = newSampleRate; }
    void reset() {}
    void process(juce::AudioBuffer<float>&) {}
    void setTone(float) {}

    double sampleRate = 48000.0;
    float delayLeftSamples = 0.0f;
    float delayRightSamples = 0.0f;
    float feedback = 0.3f;
    float mix = 0.0f;
    bool pingPong = false;
};
} // namespace Qorv
