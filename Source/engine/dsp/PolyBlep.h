#pragma once

#include "foundation/Simd.h"

namespace Qorv
{
// The band-limited edges of the analog shapes. T is float or simd::Vec (four samples of one unison voice).

// Residual of the polynomial band-limited step for an edge at t = 0 (seen again at t = 1) and a phase step of dt
// per sample: subtracted from a falling edge, added to a rising one. Both tests are strict; when dt exceeds 0.5 the
// ranges overlap and the first wins. Away from an edge (nearly every sample) it returns without a division.
template <typename T> inline T polyBlep(T t, T dt) noexcept
{
    const auto rising = [t, dt]
    {
        const T x = t / dt;
        return x + x - x * x - T(1.0f);
    };
    const auto falling = [t, dt]
    {
        const T x = (t - T(1.0f)) / dt;
        return x * x + x + x + T(1.0f);
    };
    const auto atStart = t < dt;
    const auto atEnd = t > T(1.0f) - dt;
    if constexpr (simd::isVector<T>)
    {
        if (!simd::anyLane(atStart | atEnd))
            return T(0.0f);
        return simd::select(atStart, rising(), simd::selectOrZero(atEnd, falling()));
    }
    else
    {
        return atStart ? rising() : (atEnd ? falling() : T(0.0f));
    }
}

// A rising saw from -1 to 1 at phase p with a step of dt, its falling edge smoothed.
template <typename T> inline T polyBlepSaw(T p, T dt) noexcept
{
    return p + p - T(1.0f) - polyBlep(p, dt);
}

// A pulse that is high for the first `width` of the cycle, both edges smoothed, without DC: the levels 1 and -1
// average to 2 width - 1 over a cycle, which is subtracted (at width 0.5 it is 0 and the square is untouched).
template <typename T> inline T polyBlepPulse(T p, T dt, T width) noexcept
{
    T q = p + T(1.0f) - width;
    q = simd::select(q >= T(1.0f), q - T(1.0f), q);
    const T level = simd::select(p < width, T(1.0f), T(-1.0f));
    const T mean = width + width - T(1.0f);
    return level - mean + polyBlep(p, dt) - polyBlep(q, dt);
}
} // namespace Qorv
