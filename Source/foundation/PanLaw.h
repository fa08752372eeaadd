#pragma once

namespace Qorv
{
// Constant-power pan for -1 (left) .. 1 (right), held to that range (NaN to the left): left = cos and right = sin of
// the angle (pan + 1) pi / 4, so a centred pan scales both sides by 0.7071. The angle is pi / 4 + u with
// |u| <= pi / 4, where short Taylor series of sin u and cos u are exact to 2e-9 and need no range reduction:
// cos(pi / 4 + u) = (cos u - sin u) / sqrt 2 and sin(pi / 4 + u) = (cos u + sin u) / sqrt 2. Cheap enough for a
// per-sample pan modulation.
inline void constantPowerPan(float pan, float& left, float& right) noexcept
{
    const float p = pan > -1.0f ? (pan < 1.0f ? pan : 1.0f) : -1.0f;
    const float u = p * 0.785398163397448f;
    const float u2 = u * u;
    const float sine =
        u * (1.0f + u2 * (-1.0f / 6.0f + u2 * (1.0f / 120.0f + u2 * (-1.0f / 5040.0f + u2 * (1.0f / 362880.0f)))));
    const float cosine =
        1.0f + u2 * (-0.5f + u2 * (1.0f / 24.0f + u2 * (-1.0f / 720.0f + u2 * (1.0f / 40320.0f - u2 / 3628800.0f))));
    constexpr float halfRoot2 = 0.707106781186548f;
    left = (cosine - sine) * halfRoot2;
    right = (cosine + sine) * halfRoot2;
}
} // namespace Qorv
