#pragma once

#include <cmath>

namespace Qorv
{
// Reduces a phase into [0, 1). Subtracting 1 once is not enough once the step reaches a whole cycle (high notes
// transposed up, or a low sample rate), so anything at or past 1 is reduced with floor.
template <typename T> inline void wrapPhase(T& phase) noexcept
{
    if (phase >= T(1))
        phase -= std::floor(phase);
}
} // namespace Qorv
