/*
 * Keeps the sub oscillator's phase step current: each setter clamps its input and recomputes the
 * increment, and prepare also restarts the phase.
 */
#include "engine/dsp/SubOscillator.h"

#include "engine/dsp/OscillatorLimits.h"
#include "foundation/SafeMath.h"

#include <algorithm>

namespace Qorv
{
void SubOscillator::prepare(double newSampleRate) noexcept
{
    sampleRate = usableSampleRate(newSampleRate);
    phase = 0.0f;
    updateIncrement();
}

void SubOscillator::setOctave(int newOctave) noexcept
{
    octave = std::clamp(newOctave, minimumOctave, maximumOctave);
    updateIncrement();
}

void SubOscillator::setBaseFrequency(float hz) noexcept
{
    baseFrequency = clampFinite(hz, 0.0f, maximumOscillatorFrequency);
    updateIncrement();
}

void SubOscillator::updateIncrement() noexcept
{
    const int o = std::clamp(octave, minimumOctave, maximumOctave);
    // ldexp multiplies by 2^o exactly: 440 Hz at octave -1 and 48000 Hz gives 220 / 48000, about
    // 0.0046 cycles per sample.
    increment = static_cast<float>(std::ldexp(static_cast<double>(baseFrequency), o) / sampleRate);
}
} // namespace Qorv
