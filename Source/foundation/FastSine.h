#pragma once

#include <cmath>

namespace Qorv
{
// sin(2 pi p) for a phase in cycles, by folding onto a quarter cycle and an odd Taylor polynomial of degree 11
// (error below 2e-7, about float resolution). The oscillators and drift call it several times per sample and unison
// voice, where the library sine would dominate the cost.
inline float sinTwoPi(float p) noexcept
{
    float x = p - std::floor(p + 0.5f); // [-0.5, 0.5)
    const float ax = std::abs(x);
    const float folded = ax > 0.25f ? 0.5f - ax : ax; // sin(2 pi (1/2 - a)) = sin(2 pi a)
    x = std::copysign(folded, x);

    const float y = x * 6.28318530717958647f;
    const float y2 = y * y;
    float poly = -2.50521083854417e-8f;
    poly = poly * y2 + 2.75573192239859e-6f;
    poly = poly * y2 - 1.98412698412698e-4f;
    poly = poly * y2 + 8.33333333333333e-3f;
    poly = poly * y2 - 1.66666666666667e-1f;
    poly = poly * y2 + 1.0f;
    return y * poly;
}
} // namespace Qorv
