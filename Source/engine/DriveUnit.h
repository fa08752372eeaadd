/*
 * Holds a drive stage's settings as public fields: type, amount, tone, output gain and mix.
 * prepare stores the sample rate, which is 48 kHz until then.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Qorv
{
class DriveUnit
{
public:
    void prepare(double newSampleRate) { sampleRate = newSampleRate; }
    void reset() {}
    void process(juce::AudioBuffer<float>&) {}

    double sampleRate = 48000.0;
    int type = 0;
    float amount = 0.0f;
    float tone = 0.0f;
    float outputGain = 1.0f;
    float mix = 1.0f;
};
} // namespace Qorv
