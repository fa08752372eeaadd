#pragma once

namespace Qorv
{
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
