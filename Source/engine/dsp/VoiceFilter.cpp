/*
 * Computes the filter's drive gains and coefficients; prepare stores a usable rate, clears the
 * integrators and recomputes the coefficients.
 */
#include "engine/dsp/VoiceFilter.h"

#include "foundation/SafeMath.h"

#include <algorithm>

namespace Qorv
{
namespace
{
constexpr double pi = 3.14159265358979323846;
} // namespace

void VoiceFilter::prepare(double newSampleRate) noexcept
{
    sampleRate = usableSampleRate(newSampleRate);
    reset();
    updateCoefficients();
}

void VoiceFilter::setDrive(float newDrive) noexcept
{
    drive = clampFinite(newDrive, 0.0f, 1.0f);
    // Drive 1 gives gain 5 and a correction of 1 / sqrt(5), about 0.447.
    driveGain = 1.0f + 4.0f * drive;
    driveCorrection = 1.0f / std::sqrt(driveGain);
    driveComputedFor = drive;
}

void VoiceFilter::updateCoefficients() noexcept
{
    // Below Nyquist with a margin: tan() runs off to infinity at half the sample rate.
    const double fc = clampFinite(static_cast<double>(cutoff), 10.0, 0.5 * 0.99 * sampleRate, 10.0);
    const float r = clampFinite(resonance, 0.0f, 1.0f);
    g = static_cast<float>(std::tan(pi * fc / sampleRate));
    // Resonance 0.1 gives k = 1.98; the floor holds k at 0.05 at resonance 1 instead of letting it
    // reach 0.
    k = std::max(2.0f * (1.0f - r * r), 0.05f);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}
} // namespace Qorv
