#pragma once

#include "foundation/FastSine.h"
#include "foundation/Phase.h"
#include "foundation/SafeMath.h"
#include "parameters/ParameterChoices.h"

#include <juce_core/juce_core.h>

namespace Qorv
{
// Low-frequency oscillator of a voice: seven shapes, a start phase, a free or tempo-synced rate, retrigger at note
// start, a fade-in and an output amount.
//
// The phase and its increment are doubles: at 0.001 Hz the increment is about 2e-8 per sample, below half a float
// ulp of a phase near 1, so a float phase would stop moving (and at 0.01 Hz run 8 % slow).
class Lfo
{
public:
    using Shape = LfoShape;

    static constexpr float minimumRateHz = 0.001f;
    static constexpr float maximumRateHz = 200.0f;
    // Used whenever a rate or a tempo cannot give one (not finite, or not above 0).
    static constexpr float fallbackRateHz = 1.0f;

    Lfo();

    void prepare(double newSampleRate) noexcept;
    void reset() noexcept;

    // Rate in hertz, held to 0.001..200; light enough to call every sample for rate modulation.
    inline void setRate(float hz) noexcept;
    void setFadeIn(float seconds) noexcept;
    void setPhaseDegrees(float degrees) noexcept;
    void setAmount(float newAmount) noexcept;
    void setShape(Shape newShape) noexcept { shape = newShape; }
    void setRetrigger(bool shouldRetrigger) noexcept { retrigger = shouldRetrigger; }

    // Rate of one cycle per tempo-sync division (index truncated and held to 0..24) at a host tempo; the fallback
    // rate when the tempo is unusable. Not held to the LFO's range: rate modulation scales it first.
    static float tempoSyncedRateHz(float divisionIndex, double bpm) noexcept;

    void noteOn() noexcept;
    inline float getNextSample() noexcept;
    inline float getValue() const noexcept;
    void drawRandom() noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

    double sampleRate = defaultSampleRate;
    Shape shape = Shape::Sine;
    double phase = 0.0;
    double increment = 0.0;
    float amount = 0.0f;
    float startPhase = 0.0f;
    float fadeInSamples = 0.0f;
    float fadeCounter = 0.0f;
    bool retrigger = false;
    float heldRandom = 0.0f;
    float smoothFrom = 0.0f;
    float smoothTo = 0.0f;
    juce::Random random;

private:
    double inverseSampleRate = 1.0 / defaultSampleRate;

    float draw() noexcept { return random.nextFloat() * 2.0f - 1.0f; }
    void drawAll() noexcept;
    void wrapPhase() noexcept;
};

inline void Lfo::setRate(float hz) noexcept
{
    float rate = fallbackRateHz;
    if (std::isfinite(hz) && hz > 0.0f)
        rate = hz < minimumRateHz ? minimumRateHz : (hz > maximumRateHz ? maximumRateHz : hz);
    increment = static_cast<double>(rate) * inverseSampleRate;
}

inline float Lfo::getValue() const noexcept
{
    const float p = static_cast<float>(phase);
    switch (shape)
    {
        case Shape::Sine:
            return sinTwoPi(p);
        case Shape::Triangle:
            return 1.0f - 2.0f * std::abs(2.0f * p - 1.0f);
        case Shape::SawUp:
            return 2.0f * p - 1.0f;
        case Shape::SawDown:
            return 1.0f - 2.0f * p;
        case Shape::Square:
            return p < 0.5f ? 1.0f : -1.0f;
        case Shape::SampleAndHold:
            return heldRandom;
        case Shape::Random:
            return smoothFrom + (smoothTo - smoothFrom) * p;
        default:
            return 0.0f;
    }
}

inline float Lfo::getNextSample() noexcept
{
    const float v = getValue();

    phase += increment;
    if (phase >= 1.0)
        wrapPhase();

    float gain = 1.0f;
    if (fadeInSamples > 0.0f && fadeCounter < fadeInSamples)
    {
        gain = fadeCounter / fadeInSamples;
        fadeCounter += 1.0f;
    }
    return v * amount * gain;
}
} // namespace Qorv
