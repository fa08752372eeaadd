#pragma once

#include "foundation/Simd.h"

namespace Qorv
{
// Four-point, third-order Hermite (Catmull-Rom) interpolation between y1 (t = 0) and y2 (t = 1), as four weights
// on y0..y3. Weight k is the cubic ((a t + b) t + c) t + d with row k of this table, evaluated in that order
// everywhere, so that every read of the same samples at the same t gives the same value.
constexpr float catmullRomCubics[4][4] = {
    {-0.5f, 1.0f, -0.5f, 0.0f},
    {1.5f, -2.5f, 0.0f, 1.0f},
    {-1.5f, 2.0f, 0.5f, 0.0f},
    {0.5f, -0.5f, 0.0f, 0.0f},
};

// T is float or simd::Vec (the weights of one tap for several reads); A is T, or simd::Vec holding a coefficient
// of the four taps (the four weights of one read as the lanes of one vector).
template <typename T, typename A> inline T catmullRomCubic(T t, A a, A b, A c, A d) noexcept
{
    return ((a * t + b) * t + c) * t + d;
}

// Weight of tap k (0..3) at fraction t.
template <typename T> inline T catmullRomWeight(int k, T t) noexcept
{
    const auto& row = catmullRomCubics[k];
    return catmullRomCubic(t, T(row[0]), T(row[1]), T(row[2]), T(row[3]));
}

template <typename T> inline void catmullRomWeights(T t, T (&w)[4]) noexcept
{
    for (int k = 0; k < 4; ++k)
        w[k] = catmullRomWeight(k, t);
}

// The four weights of one read at fraction t, tap k in lane k.
inline simd::Vec catmullRomWeightLanes(float t) noexcept
{
    const auto column = [](int j) {
        return simd::lanes(catmullRomCubics[0][j], catmullRomCubics[1][j], catmullRomCubics[2][j],
                           catmullRomCubics[3][j]);
    };
    return catmullRomCubic(simd::Vec(t), column(0), column(1), column(2), column(3));
}
} // namespace Qorv
