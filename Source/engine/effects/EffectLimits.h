#pragma once

#include "foundation/SafeMath.h"

#include <algorithm>

namespace Qorv
{
// The bounds every effect unit keeps: on its mix, its sample rate and the level of what enters its filters and lines.

// A mix at or below this is inaudible: the unit skips its block and leaves its state as it was.
constexpr float inaudibleMix = 0.000001f;

// The highest rate the effect lines are sized for; a host that claims more gets lines for this rate.
constexpr double maxEffectSampleRate = 768000.0;

// Nothing louder than +120 dBFS enters an effect's filters and lines. Real signals never come near it, and it keeps
// every feedback loop, sum and fold far from float overflow, so finite input always gives finite output.
constexpr float effectInputLimit = 1.0e6f;

// A rate that is not a finite value above 0 is replaced by 48000 Hz, which the units assume before prepare.
inline double usableEffectSampleRate(double rate) noexcept
{
    return std::min(usableSampleRate(rate), maxEffectSampleRate);
}

// The sample as it may enter a filter state or a line: limited to the safe level, and 0 when it is not finite.
inline float limitEffectInput(float x) noexcept
{
    return clampFinite(x, -effectInputLimit, effectInputLimit, 0.0f);
}
} // namespace Qorv
