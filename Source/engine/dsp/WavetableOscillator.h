#pragma once

#include "parameters/ParameterChoices.h"

#include "engine/dsp/UnisonEnsemble.h"
#include "engine/wavetable/Wavetable.h"
#include "foundation/Interpolation.h"
#include "foundation/SafeMath.h"
#include "foundation/Simd.h"

#include <array>

namespace Qorv
{
// Wavetable oscillator of a voice slot: plays one table of the bank at a frame position through up to eight unison
// voices, bending each voice's read phase with a warp (Bend, Sync, Mirror). Every unison voice picks its own mip
// level from its playing increment widened by the warp, so that the partials it reads stay below Nyquist; a voice
// whose fundamental reaches Nyquist is muted (its phase still runs). The table belongs to the bank and is only read.
//
// The read is the table's own (Hermite along the samples and across the frames, a linear blend between two mip
// levels), rearranged for speed: all unison voices share the frame position, so the four frames around it and
// their Hermite weights are found once per sample, and each voice blends the four frames' samples with those
// weights before one Hermite along the samples. The voice renders steps of up to maxBlockSize samples one unison
// voice at a time, and picks each unison voice's mip level once per step from the highest increment the voice can
// reach in it (so a pitch rising within the step never aliases).
class WavetableOscillator : public UnisonEnsemble
{
public:
    static constexpr int maxBlockSize = 64;

    // Per-sample modulation of one step; a null pointer keeps the oscillator's own setting for the whole step.
    struct Modulation
    {
        const float* pitchSemitones = nullptr;
        const float* position = nullptr;   // 0..1, clamped like setPosition
        const float* warpAmount = nullptr; // -1..1, clamped like setWarpAmount
    };

    // Frame position 0 (first frame) to 1 (last frame); a value that is not finite reads as 0.
    void setPosition(float newPosition) noexcept { position = clampFinite(newPosition, 0.0f, 1.0f); }
    // Warp amount -1 to 1; a value that is not finite reads as 0.
    void setWarpAmount(float amount) noexcept { warpAmount = clampFinite(amount, -1.0f, 1.0f, 0.0f); }

    bool hasPlayableTable() const noexcept { return table != nullptr && table->getNumMipLevels() > 0; }

    // One stereo sample: the sum of the sounding unison voices, each weighted by its gain and pan. Silence, with no
    // phase or drift moving, while there is no playable table.
    void renderSample(float& left, float& right) noexcept;
    // numSamples (at most maxBlockSize) stereo samples into left and right, which it overwrites; the settings the
    // modulation leaves out stay as they are. After the step, pitchModSemitones, position and warpAmount hold the
    // step's last values.
    void renderBlock(float* left, float* right, int numSamples, const Modulation& modulation) noexcept;

    // How one sample's warp reads the table; the same for every unison voice of the sample.
    struct WarpShape
    {
        WarpMode mode = WarpMode::Off;
        float knee = 0.5f;            // Bend: where the first half of the cycle ends
        float firstHalfScale = 1.0f;  // Bend: 0.5 / knee
        float secondHalfScale = 1.0f; // Bend: 0.5 / (1 - knee)
        float amount = 0.0f;          // Sync and Mirror: the amount held to 0..1
        float syncRatio = 1.0f;       // Sync: table cycles per oscillator cycle
        float bandwidth = 1.0f;       // widening of the spectrum, for the mip level
    };
    static inline WarpShape makeWarpShape(WarpMode mode, float amount) noexcept;
    // The read phase of a warp of the given mode (Off, Bend or Mirror) for the unwarped phase p; Sync reads its
    // own second phase instead. T is float or simd::Vec (several unison voices).
    template <WarpMode mode, typename T> static inline T warpedPhase(const WarpShape& warp, T p) noexcept;

    // The table at the current position, read at a phase in [0, 1] and a fractional mip level: the same value as
    // the table's own read.
    float readTable(float phase, float mipLevel) noexcept;

    const Wavetable* table = nullptr;
    float position = 0.0f;
    WarpMode warpMode = WarpMode::Off;
    float warpAmount = 0.0f;

private:
    // The four frames around a frame position and their weights across the frames.
    struct FramePick
    {
        int frames[4] = {0, 0, 0, 0};
        float weights[4] = {0.0f, 1.0f, 0.0f, 0.0f};
        bool single = true;
        // Each weight in every lane, so that the reads of every unison voice blend without broadcasting.
        simd::Vec lanes[4] = {simd::Vec(0.0f), simd::Vec(1.0f), simd::Vec(0.0f), simd::Vec(0.0f)};
    };

    // Where a level's frames lie: frame f starts at base + f * stride (base null: ask the table per frame).
    struct LevelLayout
    {
        const float* base = nullptr;
        int stride = 0;
        int length = 0;
    };

    // A level's four frames around the position.
    struct FrameSet
    {
        const float* frames[4] = {};
    };

    static void pickFrames(int numFrames, float position, FramePick& pick) noexcept;
    void refreshLayout() noexcept;
    inline void frameSet(int level, const FramePick& pick, FrameSet& set) const noexcept;
    // One level read: the four frames blended with the pick's weights (just frames[1] on a frame), then the
    // Hermite along the samples.
    static inline float readLevel(const FrameSet& set, const FramePick& pick, int length, float phase) noexcept;
    // The same read as four products whose sum, paired (0 + 2) + (1 + 3), is the value; around the cycle's ends
    // the value itself in lane 0.
    static inline simd::Vec readLevelLanes(const FrameSet& set, const FramePick& pick, int length,
                                           float phase) noexcept;
    // The four products of a read whose samples lie inside the cycle (start = the first sample's index).
    static inline simd::Vec innerProducts(const FrameSet& set, const FramePick& pick, int start, float u) noexcept;
    template <bool positionVaries, bool warpVaries>
    void renderVoices(float* left, float* right, int numSamples, float maxRatio, float maxBandwidth,
                      bool framesVary) noexcept;
    // The read phases of every sounding unison voice for the step (and the phases moved on past it).
    template <WarpMode mode, bool warpVaries> void advancePhases(int numSamples, int numVoices) noexcept;

    // While the position holds still, the four frames around it are blended once per mip level into a cache, and
    // reads take the blended cycle alone: the same values the per-read blend gives, without its loads and
    // multiplies. Levels longer than blendCapacity are blended per read as before.
    static constexpr int blendCapacity = 4096;
    static constexpr int numBlendSlots = 3;
    struct BlendSlot
    {
        const Wavetable* table = nullptr;
        int level = -1;
        int frames[4] = {};
        float weights[4] = {};
        std::array<float, blendCapacity> samples{};
    };
    static bool samePick(const FramePick& a, const int (&frames)[4], const float (&weights)[4]) noexcept;
    // The blended cycle of a level for picks[0], or nullptr when it cannot be cached now.
    const float* blendedFrame(int level) noexcept;
    std::array<BlendSlot, numBlendSlots> blendSlots{};
    const FramePick onFrame{};
    // The pick of the last step rendered without position modulation, and for how many steps in a row it held.
    int heldFrames[4] = {};
    float heldWeights[4] = {};
    int heldSteps = 0;

    std::array<LevelLayout, Wavetable::maxMipLevels> layout{};
    const Wavetable* layoutTable = nullptr;
    int numLevels = 0;

    // Per-sample values of the step being rendered.
    float pitchRatios[maxBlockSize] = {};
    FramePick picks[maxBlockSize];
    WarpShape warps[maxBlockSize];
    alignas(16) float readPhases[maxBlockSize][maxVoices] = {}; // -1: muted
    alignas(16) float driftStart[maxVoices] = {};
    alignas(16) float driftSlope[maxVoices] = {};
};

inline WavetableOscillator::WarpShape WavetableOscillator::makeWarpShape(WarpMode mode, float amount) noexcept
{
    WarpShape w;
    const float a = clampFinite(amount, -1.0f, 1.0f, 0.0f);
    switch (mode)
    {
        case WarpMode::Bend:
        {
            const float b = a < -0.99f ? -0.99f : (a > 0.99f ? 0.99f : a);
            w.mode = WarpMode::Bend;
            w.knee = 0.5f - 0.45f * b;
            w.firstHalfScale = 0.5f / std::max(w.knee, 0.001f);
            w.secondHalfScale = 0.5f / std::max(1.0f - w.knee, 0.001f);
            w.bandwidth = 1.0f / std::max(1.0f - std::abs(b), 0.05f);
            break;
        }
        case WarpMode::Sync:
            w.mode = WarpMode::Sync;
            w.amount = std::max(a, 0.0f);
            w.syncRatio = 1.0f + 3.0f * w.amount;
            w.bandwidth = w.syncRatio;
            break;
        case WarpMode::Mirror:
            w.mode = WarpMode::Mirror;
            w.amount = std::max(a, 0.0f);
            w.bandwidth = 1.0f + w.amount;
            break;
        default:
            break;
    }
    return w;
}

template <WarpMode mode, typename T> inline T WavetableOscillator::warpedPhase(const WarpShape& warp, T p) noexcept
{
    if constexpr (mode == WarpMode::Bend)
    {
        // The first half of the cycle is squeezed into 0..knee, the second into knee..1.
        const T knee(warp.knee);
        return simd::select(p < knee, p * T(warp.firstHalfScale), (p - knee) * T(warp.secondHalfScale) + T(0.5f));
    }
    else if constexpr (mode == WarpMode::Mirror)
    {
        // At full amount the first half of the table plays forward at double speed, then backward.
        const T twice = p + p;
        const T folded = simd::select(p < T(0.5f), twice, T(2.0f) - twice);
        return p + (folded - p) * T(warp.amount);
    }
    else
    {
        return p;
    }
}

inline void WavetableOscillator::frameSet(int level, const FramePick& pick, FrameSet& set) const noexcept
{
    const auto& l = layout[(size_t)level];
    for (int k = 0; k < 4; ++k)
        set.frames[k] = l.base != nullptr ? l.base + (size_t)pick.frames[k] * (size_t)l.stride
                                          : table->getLevelFrame(level, pick.frames[k]);
}

inline float WavetableOscillator::readLevel(const FrameSet& set, const FramePick& pick, int length,
                                            float phase) noexcept
{
    const float x = phase * (float)length;
    int i = (int)x;
    const float u = x - (float)i;
    if (i >= 1 && i + 2 < length)
        return simd::pairwiseSum(innerProducts(set, pick, i - 1, u));

    // Around the cycle's ends the four samples wrap.
    float hw[4];
    catmullRomWeights(u, hw);
    const int mask = length - 1;
    i &= mask;
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k)
    {
        const int index = (i - 1 + k) & mask;
        float y = set.frames[1][index];
        if (!pick.single)
            y = y * pick.weights[1] + set.frames[0][index] * pick.weights[0] + set.frames[2][index] * pick.weights[2] +
                set.frames[3][index] * pick.weights[3];
        sum += y * hw[k];
    }
    return sum;
}

inline simd::Vec WavetableOscillator::innerProducts(const FrameSet& set, const FramePick& pick, int start,
                                                    float u) noexcept
{
    simd::Vec y = simd::loadUnaligned(set.frames[1] + start);
    if (!pick.single)
    {
        y = y * pick.lanes[1];
        y = y + simd::loadUnaligned(set.frames[0] + start) * pick.lanes[0];
        y = y + simd::loadUnaligned(set.frames[2] + start) * pick.lanes[2];
        y = y + simd::loadUnaligned(set.frames[3] + start) * pick.lanes[3];
    }
    return y * catmullRomWeightLanes(u);
}

inline simd::Vec WavetableOscillator::readLevelLanes(const FrameSet& set, const FramePick& pick, int length,
                                                     float phase) noexcept
{
    const float x = phase * (float)length;
    const int i = (int)x;
    if (i >= 1 && i + 2 < length)
        return innerProducts(set, pick, i - 1, x - (float)i);
    return simd::firstLaneOnly(readLevel(set, pick, length, phase));
}
} // namespace Qorv
