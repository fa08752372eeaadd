#pragma once

#include "foundation/SafeMath.h"
#include "parameters/ParameterChoices.h"

#include <juce_core/juce_core.h>

namespace Qorv
{
// Per-voice noise: white, pink (Paul Kellet's refined filter) or white through a one-pole low-pass whose corner
// moves from 100 Hz to 20 kHz with the filter amount. Every source draws from its own generator, so voices are
// uncorrelated.
class NoiseSource
{
public:
    using Type = NoiseColour;

    // The low-pass coefficient is valid for 48000 Hz from the start, before any prepare.
    NoiseSource() noexcept { updateCoefficient(); }

    void prepare(double newSampleRate) noexcept;
    void reset() noexcept;

    void setType(Type newType) noexcept { type = newType; }
    // Amount held to 0..1; the low-pass coefficient follows, only when the amount changes.
    void setFilterAmount(float amount) noexcept;
    void updateCoefficient() noexcept;

    inline float getNextSample() noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

    double sampleRate = defaultSampleRate;
    Type type = Type::White;
    float filterAmount = 0.5f;
    juce::Random random;
    float pinkState[7] = {};
    float filteredState = 0.0f;
    float filterCoefficient = 0.5f;
};

inline float NoiseSource::getNextSample() noexcept
{
    const float w = random.nextFloat() * 2.0f - 1.0f;
    switch (type)
    {
        case Type::White:
            return w;
        case Type::Pink:
        {
            float* b = pinkState;
            b[0] = 0.99886f * b[0] + 0.0555179f * w;
            b[1] = 0.99332f * b[1] + 0.0750759f * w;
            b[2] = 0.969f * b[2] + 0.153852f * w;
            b[3] = 0.8665f * b[3] + 0.3104856f * w;
            b[4] = 0.55f * b[4] + 0.5329522f * w;
            b[5] = -0.7616f * b[5] - 0.016898f * w;
            const float out = (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362f * w) * 0.11f;
            b[6] = 0.115926f * w;
            return out;
        }
        case Type::Filtered:
            filteredState += (w - filteredState) * filterCoefficient;
            return filteredState;
        default:
            return 0.0f;
    }
}
} // namespace Qorv
