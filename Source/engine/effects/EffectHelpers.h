#pragma once

#include "core/foundation/SafeMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <vector>

namespace Qorv
{
// A mix at or below this is inaudible: the unit skips its block and leaves its state as it was.
constexpr float inaudibleMix = 0.000001f;

// The highest rate the effect lines are sized for; a host that claims more gets lines for this rate.
constexpr double maxEffectSampleRate = 768000.0;

// Nothing louder than +120 dBFS enters an effect's filters and lines. Real signals never come near it, and it keeps
// every feedback loop, sum and fold far from float overflow, so finite input always gives finite output.
constexpr float effectInputLimit = 1.0e6f;

// A rate that is not a finite value above 0 is replaced by 48000 Hz, which the units assume before prepare.
inline double usableEffectSampleRate(double rate) noexcept
{
    return std::min(usableSampleRate(rate), maxEffectSampleRate);
}

// The sample as it may enter a filter state or a line: limited to the safe level, and 0 when it is not finite.
inline float limitEffectInput(float x) noexcept
{
    return clampFinite(x, -effectInputLimit, effectInputLimit, 0.0f);
}

// Channels 0 and 1 of a buffer as an effect unit sees them. A mono buffer is read as both sides and only channel 0
// is written; a buffer without channels or samples gives an empty block.
struct StereoBlock
{
    float* left = nullptr;
    float* right = nullptr; // null for a mono buffer
    const float* rightIn = nullptr;
    int numSamples = 0;

    explicit StereoBlock(juce::AudioBuffer<float>& buffer) noexcept
    {
        const int numChannels = buffer.getNumChannels();
        if (numChannels == 0 || buffer.getNumSamples() == 0)
            return;
        numSamples = buffer.getNumSamples();
        left = buffer.getWritePointer(0);
        right = numChannels > 1 ? buffer.getWritePointer(1) : nullptr;
        rightIn = right != nullptr ? right : left;
    }

    bool isEmpty() const noexcept { return numSamples == 0; }

    void write(int i, float outLeft, float outRight) const noexcept
    {
        left[i] = outLeft;
        if (right != nullptr)
            right[i] = outRight;
    }
};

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
    const int next = i + 1 < length ? i + 1 : 0;
    return line[(size_t)i] + (line[(size_t)next] - line[(size_t)i]) * frac;
}
} // namespace Qorv
