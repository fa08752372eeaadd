#pragma once

#include "foundation/Interpolation.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Qorv
{
// A named sequence of single-cycle frames of one power-of-two length, with band-limited copies (mip levels) of
// every frame for playing at higher pitches. Built once by one thread (setFrames, then buildMipLevels) before anyone
// else sees it, and read-only afterwards, so the audio thread, the editor and the banks of other processors can
// read it at the same time without locks.
//
// Level j holds the harmonics 1 to getHighestHarmonic(j) of every frame (plus DC): half the band of the level
// before, the top level only the fundamental. The levels are rebuilt from the frames' spectra, so the cut-off is
// exact. Each level is stored oversampled (at least 16 samples per cycle of its highest harmonic), which keeps the
// images of the four-point interpolation more than 60 dB down; the original frame samples are the level-0 samples
// at every (getLevelLength(0) / frameSize)-th index.
class Wavetable
{
public:
    using Frame = std::vector<float>;

    static constexpr int minFrameSize = 64;
    static constexpr int maxFrameSize = 8192;
    static constexpr int maxMipLevels = 11;

    Wavetable() = default;

    // Installs the frames: at least one, all of one power-of-two length from 64 to 8192, every sample usable.
    // Anything else returns false and leaves the table unchanged (the frames are then not moved from).
    bool setFrames(std::vector<Frame>&& newFrames, const juce::String& newName);

    // Computes every mip level from the frames passed to setFrames and releases those frames (level 0 holds them).
    // Does nothing when there are no frames.
    void buildMipLevels();

    const juce::String& getName() const noexcept { return name; }
    int getFrameSize() const noexcept { return frameSize; }
    int getNumFrames() const noexcept { return numFrames; }
    int getNumMipLevels() const noexcept { return numMipLevels; }

    // Highest harmonic number kept in a level; 0 for a level that does not exist.
    int getHighestHarmonic(int level) const noexcept;
    // Samples stored per cycle in a level; 0 for a level that does not exist.
    int getLevelLength(int level) const noexcept;
    // Bytes of sample memory the table holds, all levels together.
    size_t getMemoryBytes() const noexcept { return samples.size() * sizeof(float); }
    // What getMemoryBytes returns once the mip levels of the frames passed to setFrames are built: known before the
    // work of building them.
    size_t getBuiltMemoryBytes() const noexcept;
    // The stored cycle of one frame in one level (getLevelLength samples), or nullptr when out of range.
    const float* getLevelFrame(int level, int frame) const noexcept;

    // One sample at a frame position (0 = first frame, 1 = last), a phase in cycles (any value; only its fraction
    // counts) and a fractional mip level (blends the two neighbouring levels). Hermite interpolation along the
    // samples and across the frames. Silence before the mip levels are built. No allocation, no locks.
    inline float read(float position, float phase, float mipLevel) const noexcept;

    // The mip level for a read that advances the phase by `increment` cycles per output sample (for warped reads,
    // multiply the increment by the warp's widening of the spectrum first). Never selects a level whose partials
    // reach above the Nyquist frequency; within each octave the top octave of partials is kept in full for the
    // first three quarters and faded towards the next level over the last quarter, so the sound has no steps.
    inline float getMipLevelForIncrement(float increment) const noexcept;

    // The same for a playing frequency at a sample rate.
    float getMipLevelForFrequency(float frequency, double sampleRate) const noexcept;

    static bool isPowerOfTwo(int n) noexcept { return n >= 1 && (n & (n - 1)) == 0; }

    // Finite and within +/-maxSampleMagnitude (60 dB above full scale): anything beyond is a corrupt file, and
    // would overflow into infinities on its way through the mip levels and the voices.
    static constexpr float maxSampleMagnitude = 1000.0f;
    static bool isUsableSample(float s) noexcept { return s >= -maxSampleMagnitude && s <= maxSampleMagnitude; }

    // Fraction of each octave of pitch over which the chosen level fades into the next one.
    static constexpr float levelFadeWidth = 0.25f;

private:
    struct Level
    {
        size_t offset = 0; // into samples
        int length = 0;    // samples per stored cycle, a power of two
        int highestHarmonic = 0;
    };

    // The Catmull-Rom weights on y0..y3, computed once and shared by every row they apply to.
    struct Weights
    {
        float w[4];
    };
    static Weights hermiteWeights(float t) noexcept
    {
        Weights weights;
        catmullRomWeights(t, weights.w);
        return weights;
    }
    inline float readLevel(const Level& level, int frameIndex, const Weights& across, float phase) const noexcept;

    // Where each level of a table of these dimensions lives in `samples`; returns how many levels there are.
    static int layOutLevels(int frameSize, int numFrames, std::array<Level, maxMipLevels>& levels,
                            size_t& totalSamples) noexcept;

    std::vector<float> samples; // every level, frame after frame
    std::array<Level, maxMipLevels> levels{};
    std::vector<Frame> frames; // only between setFrames and buildMipLevels
    juce::String name;
    int frameSize = 0;
    int numFrames = 0;
    int numMipLevels = 0;
};

inline float Wavetable::readLevel(const Level& level, int frameIndex, const Weights& across, float phase) const noexcept
{
    const float x = phase * (float)level.length;
    const int i = (int)x;
    const auto along = hermiteWeights(x - (float)i);
    const int mask = level.length - 1;
    const int i0 = (i - 1) & mask;
    const int i1 = i & mask;
    const int i2 = (i + 1) & mask;
    const int i3 = (i + 2) & mask;
    const float* base = samples.data() + level.offset;

    const auto alongFrame = [&](int f) noexcept
    {
        const float* p = base + (size_t)f * (size_t)level.length;
        return p[i0] * along.w[0] + p[i1] * along.w[1] + p[i2] * along.w[2] + p[i3] * along.w[3];
    };

    // On a frame (always so for one-frame tables) the cross-frame weights are 0, 1, 0, 0.
    if (across.w[1] == 1.0f)
        return alongFrame(frameIndex);

    const int last = numFrames - 1;
    const int fPrev = frameIndex > 0 ? frameIndex - 1 : 0;
    const int fNext = frameIndex < last ? frameIndex + 1 : last;
    const int fNext2 = frameIndex + 2 < last ? frameIndex + 2 : last;
    return alongFrame(fPrev) * across.w[0] + alongFrame(frameIndex) * across.w[1] + alongFrame(fNext) * across.w[2] +
           alongFrame(fNext2) * across.w[3];
}

inline float Wavetable::read(float position, float phase, float mipLevel) const noexcept
{
    if (numMipLevels <= 0)
        return 0.0f;

    const int top = numMipLevels - 1;
    // Written so that NaN lands on level 0, frame 0 and phase 0.
    const float d = mipLevel > 0.0f ? (mipLevel < (float)top ? mipLevel : (float)top) : 0.0f;
    const int l0 = (int)d;
    const float blend = d - (float)l0;

    float ph = phase - std::floor(phase);
    if (!(ph >= 0.0f && ph < 1.0f))
        ph = 0.0f;

    int frameIndex = 0;
    float frameFraction = 0.0f;
    if (numFrames > 1)
    {
        const float pos = position > 0.0f ? (position < 1.0f ? position : 1.0f) : 0.0f;
        const float fp = (float)(numFrames - 1) * pos;
        frameIndex = (int)fp;
        frameFraction = fp - (float)frameIndex;
    }

    const auto across = hermiteWeights(frameFraction);
    const float r0 = readLevel(levels[(size_t)l0], frameIndex, across, ph);
    if (l0 < top && blend >= 1.0e-4f)
    {
        const float r1 = readLevel(levels[(size_t)l0 + 1], frameIndex, across, ph);
        return r0 + (r1 - r0) * blend;
    }
    return r0;
}

inline float Wavetable::getMipLevelForIncrement(float increment) const noexcept
{
    if (numMipLevels < 2)
        return 0.0f;

    const float top = (float)(numMipLevels - 1);
    // Output samples per table sample at the frame's own rate: level j plays without aliasing while x <= 2^j.
    const float x = std::fabs(increment) * (float)frameSize;
    if (!(x > 0.0f))
        return 0.0f;
    if (!(x < 1.0e30f))
        return top;

    // floor(log2 x) exactly from the exponent bits, the fraction from a quadratic fit of log2 on [1, 2). Only the
    // fade within an octave depends on the fit; the level that must not alias comes from the exact exponent.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof(bits));
    const int exponent = (int)((bits >> 23) & 0xffu) - 127;
    const std::uint32_t mantissaBits = (bits & 0x007fffffu) | 0x3f800000u;
    float mantissa = 1.0f;
    std::memcpy(&mantissa, &mantissaBits, sizeof(mantissa));
    const float t = mantissa - 1.0f;
    const float octaveFraction = t * (1.3465736f - 0.3465736f * t);

    const float fadeStart = 1.0f - levelFadeWidth;
    const float fade = octaveFraction > fadeStart ? (octaveFraction - fadeStart) / levelFadeWidth : 0.0f;
    const float level = (float)(exponent + 1) + fade;
    return level > 0.0f ? (level < top ? level : top) : 0.0f;
}
} // namespace Qorv
