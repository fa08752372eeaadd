#pragma once

#include "core/SafeMath.h"

#include <cmath>

namespace Qorv
{
// Small pieces shared by the voice's building blocks (envelope, LFO, oscillators, noise, filter).

// Highest frequency an oscillator accepts; far past any note, low enough that phase steps stay finite.
constexpr float maximumOscillatorFrequency = 1.0e6f;

// Reduces a phase into [0, 1). Subtracting 1 once is not enough once the step reaches a whole cycle (high notes
// transposed up, or a low sample rate), so anything at or past 1 is reduced with floor.
template <typename T> inline void wrapPhase(T& phase) noexcept
{
    if (phase >= T(1))
        phase -= std::floor(phase);
}

// Residual of the polynomial band-limited step for an edge at t = 0 (seen again at t = 1) and a phase step of dt
// per sample: subtracted from a falling edge, added to a rising one. Both tests are strict; when dt exceeds 0.5 the
// ranges overlap and the first wins.
inline float polyBlep(float t, float dt) noexcept
{
    if (t < dt)
    {
        const float x = t / dt;
        return x + x - x * x - 1.0f;
    }
    if (t > 1.0f - dt)
    {
        const float x = (t - 1.0f) / dt;
        return x * x + x + x + 1.0f;
    }
    return 0.0f;
}
} // namespace Qorv
