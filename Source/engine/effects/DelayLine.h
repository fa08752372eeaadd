#pragma once

#include "foundation/SafeMath.h"

#include <algorithm>
#include <vector>

namespace Qorv
{
// A circular line of samples: a vector sized for `length` samples and a write index that the unit owns. These
// helpers keep every position inside the line, whatever the delay asked for.

// True when a line has been sized for `length` samples.
inline bool isLineReady(const std::vector<float>& line, int length) noexcept
{
    return length > 0 && line.size() >= (size_t)length;
}

// The next position of a circular line.
inline int nextIndex(int index, int length) noexcept
{
    return index + 1 < length ? index + 1 : 0;
}

// Reads a circular line `delaySamples` behind `writeIndex`, linearly interpolated. The delay is first clamped to
// shortestDelay..length - 1 (a non-finite delay becomes the shortest), so the position needs at most one wrap and
// an absurd time costs no more than a sane one. An unsized line reads as silence.
inline float readDelayLine(const std::vector<float>& line, int length, int writeIndex, float delaySamples,
                           float shortestDelay) noexcept
{
    if (!isLineReady(line, length))
        return 0.0f;

    const float longest = (float)(length - 1);
    const float delay = clampFinite(delaySamples, std::min(shortestDelay, longest), longest);

    float pos = (float)writeIndex - delay;
    if (pos < 0.0f)
        pos += (float)length;

    const int i = std::clamp((int)pos, 0, length - 1);
    const float frac = pos - (float)i;
    const int next = nextIndex(i, length);
    return line[(size_t)i] + (line[(size_t)next] - line[(size_t)i]) * frac;
}
} // namespace Qorv
