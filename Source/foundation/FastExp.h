#pragma once

#include <array>
#include <cmath>

namespace Qorv
{
// 2^x for the per-sample exponentials of the voices (pitch, detune and drift ratios, rate and cutoff modulation).
// Inside [-16, 16] it interpolates linearly in one shared table whose nodes are 32/4095 octaves apart (relative
// error below 6e-6); everything else, NaN and infinities included, goes to the library's exp2.
constexpr int fastExp2TableSize = 4096;
constexpr float fastExp2Range = 16.0f;

using FastExp2Table = std::array<float, fastExp2TableSize>;

// Entry i is exp2(i * 32 / 4095 - 16): entry 0 is 2^-16 and the last entry is 2^16, both exact. The table is
// computed by the compiler and lies in the program's read-only data, so nothing builds it at run time and no audio
// object has to remember to.
extern const FastExp2Table fastExp2Table;

inline const FastExp2Table& getFastExp2Table() noexcept
{
    return fastExp2Table;
}

inline float fastExp2(float x) noexcept
{
    // Written so that NaN fails the test and never reaches the index computation.
    if (!(x >= -fastExp2Range && x <= fastExp2Range))
        return std::exp2(x);

    const float pos = (x + fastExp2Range) * (float(fastExp2TableSize - 1) / (2.0f * fastExp2Range));
    const int i = static_cast<int>(pos);
    const float f = pos - static_cast<float>(i);
    const int j = i + 1 < fastExp2TableSize ? i + 1 : fastExp2TableSize - 1;
    return fastExp2Table[(size_t)i] + (fastExp2Table[(size_t)j] - fastExp2Table[(size_t)i]) * f;
}
} // namespace Qorv
