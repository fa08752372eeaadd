/*
 * Keeps a sub oscillator's phase step matched to its sample rate, octave shift and base frequency.
 * Each setter clamps its input and then recomputes the step.
 */
#include "engine/SubOscillator.h"

#include "core/SafeMath.h"

namespace Qorv
{
void SubOscillator::prepare(double newSampleRate) noexcept
{
    // A rate that is zero, negative, infinite or NaN falls back to 48 kHz, so the division in
    // updateIncrement stays finite.
    sampleRate = newSampleRate > 0.0 && std::isfinite(newSampleRate) ? newSampleRate : 48000.0;
    phase = 0.0f;
    updateIncrement();
}

void SubOscillator::setOctave(int newOctave) noexcept
{
    octave = juce::jlimit(minimumOctave, maximumOctave, newOctave);
    updateIncrement();
}

void SubOscillator::setBaseFrequency(float hz) noexcept
{
    baseFrequency = clampFinite(hz, 0.0f, UnisonEnsemble::maximumFrequency);
    updateIncrement();
}

void SubOscillator::updateIncrement() noexcept
{
    const int o = juce::jlimit(minimumOctave, maximumOctave, octave);
    // ldexp scales by 2^octave exactly. For example, 100 Hz at octave -1 and 48 kHz gives 50 /
    // 48000, about 0.00104 per sample.
    increment = static_cast<float>(std::ldexp(static_cast<double>(baseFrequency), o) / sampleRate);
}
} // namespace Qorv
