#pragma once

#include "core/parameters/ParameterChoices.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Qorv
{
// First stage of the effect chain: a waveshaper with four curves whose level rise is compensated, a tilt tone that
// splits the shaped signal at 1 kHz, an output gain and a dry/wet mix. Works in place on channels 0 and 1; a mono
// buffer is read as both sides and only channel 0 is written.
class DriveUnit
{
public:
    using Type = DriveType;

    void prepare(double newSampleRate) noexcept;
    void reset() noexcept;

    // One sample through the current curve and amount.
    float shape(float x) const noexcept;

    void process(juce::AudioBuffer<float>& buffer) noexcept;

    void setTone(float newTone) noexcept;
    void setMix(float newMix) noexcept;

    double sampleRate = 48000.0;
    Type type = Type::Soft;
    float amount = 0.0f;     // 0..1
    float tone = 0.0f;       // -1 dark .. +1 bright
    float outputGain = 1.0f; // linear, 0..4
    float mix = 1.0f;        // wet share 0..1
    float toneStateLeft = 0.0f, toneStateRight = 0.0f;
    float toneCoefficient = 0.01f;

private:
    static float applyCurve(Type curve, float y) noexcept;
};
} // namespace Qorv
