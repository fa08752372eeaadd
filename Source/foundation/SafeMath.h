#pragma once

#include <cmath>

namespace Qorv
{
// Limits a value to [lo, hi]. Unlike jlimit, a NaN or infinite input never passes: it becomes the fallback,
// which must itself lie in range. Every number that comes from outside (host, state, files) goes through here.
template <typename T> constexpr T clampFinite(T value, T lo, T hi, T fallback) noexcept
{
    if (!std::isfinite(value))
        return fallback;
    return value < lo ? lo : (value > hi ? hi : value);
}

// Same, with the lower bound as the fallback.
template <typename T> constexpr T clampFinite(T value, T lo, T hi) noexcept
{
    return clampFinite(value, lo, hi, lo);
}

// The rate every engine object assumes until its prepare gives the real one.
constexpr double defaultSampleRate = 48000.0;

// A sample rate from outside, or the default when it is not a finite value above 0.
inline double usableSampleRate(double sampleRate) noexcept
{
    return std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : defaultSampleRate;
}
} // namespace Qorv
