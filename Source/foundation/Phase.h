#pragma once

#include "foundation/Simd.h"

namespace Qorv
{
// Reduces a phase that is not negative into [0, 1). Subtracting 1 once is not enough once the step reaches a whole
// cycle (high notes transposed up, or a low sample rate), so anything at or past 1 is reduced by its whole cycles.
// T is float, double or simd::Vec; in a vector every lane is reduced by its own whole cycles (none below 1).
template <typename T> inline void wrapPhase(T& phase) noexcept
{
    // Below 1 the whole part is 0: a scalar skips the floor there (a library call without SSE4.1), a vector subtracts
    // every lane's whole part rather than branch on its lanes.
    if constexpr (simd::isVector<T>)
        phase = phase - simd::floorNonNegative(phase);
    else if (phase >= T(1))
        phase = phase - simd::floorNonNegative(phase);
}

// The phase after one step, reduced into [0, 1).
template <typename T> inline T advancePhase(T phase, T step) noexcept
{
    T next = phase + step;
    wrapPhase(next);
    return next;
}
} // namespace Qorv
