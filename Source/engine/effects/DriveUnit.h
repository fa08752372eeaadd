#pragma once

#include "parameters/ParameterChoices.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Qorv
{
// First stage of the effect chain: a waveshaper with four curves whose level rise is compensated, a tilt tone that
// splits the shaped signal at 1 kHz, an output gain and a dry/wet mix. Works in place on channels 0 and 1; a mono
// buffer is read as both sides and only channel 0 is written. Every setting is limited once, by its setter, and a
// non-finite value falls back as documented there; the block trusts what it holds.
class DriveUnit
{
public:
    using Type = DriveType;

    void prepare(double newSampleRate) noexcept;
    void reset() noexcept;

    void setType(Type newType) noexcept;        // Soft..Fold
    void setAmount(float newAmount) noexcept;   // 0..1, non-finite: 0
    void setTone(float newTone) noexcept;       // -1 dark .. +1 bright, non-finite: 0
    void setOutputGain(float newGain) noexcept; // linear 0..4, non-finite: 1
    void setMix(float newMix) noexcept;         // wet share 0..1, non-finite: 0

    Type getType() const noexcept { return type; }
    float getAmount() const noexcept { return amount; }
    float getTone() const noexcept { return tone; }
    float getOutputGain() const noexcept { return outputGain; }
    float getMix() const noexcept { return mix; }
    double getSampleRate() const noexcept { return sampleRate; }
    float getToneCoefficient() const noexcept { return toneCoefficient; }
    float getToneStateLeft() const noexcept { return toneStateLeft; }
    float getToneStateRight() const noexcept { return toneStateRight; }

    // One sample through the current curve and amount.
    float shape(float x) const noexcept;

    // A curve; a value that names no curve gives silence.
    static float applyCurve(Type curve, float y) noexcept;

    void process(juce::AudioBuffer<float>& buffer) noexcept;

private:
    double sampleRate = 48000.0;
    Type type = Type::Soft;
    float amount = 0.0f;
    float tone = 0.0f;
    float outputGain = 1.0f;
    float mix = 1.0f;
    float toneStateLeft = 0.0f, toneStateRight = 0.0f;
    float toneCoefficient = 0.01f;
};
} // namespace Qorv
