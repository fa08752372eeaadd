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

// tanh(x) as a rational function (odd degree 13 over even degree 6, the form of Eigen's float tanh), within 4e-7 of
// the exact value everywhere. Past |x| = 7.9 the input is held there, where tanh is 1 to within float resolution,
// so the output never leaves [-1, 1]. A NaN stays NaN. Free of branches and library calls, so the filter's drive
// stage costs a few multiplies per sample instead of the library's exponential.
inline float fastTanh(float x) noexcept
{
    constexpr float limit = 7.90531110763549805f;
    const float c = x > limit ? limit : (x < -limit ? -limit : x);
    const float c2 = c * c;
    float p = -2.76076847742355e-16f;
    p = p * c2 + 2.00018790482477e-13f;
    p = p * c2 - 8.60467152213735e-11f;
    p = p * c2 + 5.12229709037114e-08f;
    p = p * c2 + 1.48572235717979e-05f;
    p = p * c2 + 6.37261928875436e-04f;
    p = p * c2 + 4.89352455891786e-03f;
    float q = 1.19825839466702e-06f;
    q = q * c2 + 1.18534705686654e-04f;
    q = q * c2 + 2.26843463243900e-03f;
    q = q * c2 + 4.89352518554385e-03f;
    return c * p / q;
}
} // namespace Qorv
