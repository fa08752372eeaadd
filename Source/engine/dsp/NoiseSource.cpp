/*
 * Prepares and resets the noise filter states and keeps the low-pass coefficient in step with the
 * filter amount and the sample rate.
 */
#include "engine/dsp/NoiseSource.h"

#include "foundation/SafeMath.h"

namespace Qorv
{
void NoiseSource::prepare(double newSampleRate) noexcept
{
    sampleRate = usableSampleRate(newSampleRate);
    reset();
    updateCoefficient();
}

void NoiseSource::reset() noexcept
{
    for (auto& state : pinkState)
        state = 0.0f;
    filteredState = 0.0f;
}

void NoiseSource::setFilterAmount(float amount) noexcept
{
    const float clamped = clampFinite(amount, 0.0f, 1.0f, 0.5f);
    if (clamped == filterAmount)
        return;
    filterAmount = clamped;
    updateCoefficient();
}

void NoiseSource::updateCoefficient() noexcept
{
    // Amount 0 gives 100 Hz, 1 gives 20 kHz, and 0.5 about 1414 Hz.
    const double cornerHz = 100.0 * std::pow(200.0, static_cast<double>(filterAmount));
    filterCoefficient = static_cast<float>(1.0 - std::exp(-juce::MathConstants<double>::twoPi * cornerHz / sampleRate));
}
} // namespace Qorv
