#pragma once

#include "core/SafeMath.h"
#include "engine/UnisonVoice.h"
#include "engine/Wavetable.h"

#include <array>

#if defined(__SSE2__) || defined(_M_X64)
#include <xmmintrin.h>
#define QORV_WAVETABLE_SSE 1
#else
#define QORV_WAVETABLE_SSE 0
#endif

namespace Qorv
{
// Wavetable oscillator of a voice slot: plays one table of the bank at a frame position through up to eight unison
// voices, bending each voice's read phase with a warp (Bend, Sync, Mirror). Every unison voice picks its own mip
// level from its playing increment widened by the warp, so that the partials it reads stay below Nyquist; a voice
// whose fundamental reaches Nyquist is muted (its phase still runs). The table belongs to the bank and is only read.
//
// The read is the table's own (Hermite along the samples and across the frames, a linear blend between two mip
// levels), rearranged for the unison loop: all unison voices share the frame position, so the four frames and
// their Hermite weights are found once per sample, and each voice blends the four frames' samples with those
// weights before one Hermite along the samples.
class WavetableOscillator : public UnisonEnsemble
{
public:
    enum WarpMode
    {
        WarpOff = 0,
        WarpBend,
        WarpSync,
        WarpMirror
    };

    // Frame position 0 (first frame) to 1 (last frame); a value that is not finite reads as 0.
    void setPosition(float newPosition) noexcept { position = clampFinite(newPosition, 0.0f, 1.0f); }
    // Warp amount -1 to 1; a value that is not finite reads as 0.
    void setWarpAmount(float amount) noexcept { warpAmount = clampFinite(amount, -1.0f, 1.0f, 0.0f); }

    bool hasPlayableTable() const noexcept { return table != nullptr && table->getNumMipLevels() > 0; }

    // One stereo sample: the sum of the sounding unison voices, each weighted by its gain and pan. Silence, with no
    // phase or drift moving, while there is no playable table.
    inline void renderSample(float& left, float& right) noexcept;

    // How one sample's warp reads the table; the same for every unison voice of the sample.
    struct WarpShape
    {
        int mode = WarpOff;
        float knee = 0.5f;            // Bend: where the first half of the cycle ends
        float firstHalfScale = 1.0f;  // Bend: 0.5 / knee
        float secondHalfScale = 1.0f; // Bend: 0.5 / (1 - knee)
        float amount = 0.0f;          // Sync and Mirror: the amount held to 0..1
        float syncRatio = 1.0f;       // Sync: table cycles per oscillator cycle
        float bandwidth = 1.0f;       // widening of the spectrum, for the mip level
    };
    static inline WarpShape makeWarpShape(int mode, float amount) noexcept;

    // The read phase of a warp for the unwarped phase p; Sync reads its own second phase instead.
    static inline float warpedPhase(const WarpShape& warp, float p) noexcept;

    // Finds the four frames around the current position and their weights; renderSample does this every sample.
    void prepareRead() noexcept;
    // Advances one unison voice by `increment` and returns its warped read (before gain and pan). Needs
    // prepareRead for the current table and position.
    inline float readVoice(UnisonVoice& voice, float increment, const WarpShape& warp) noexcept;
    // The table at the prepared position, read at a phase in [0, 1] and a fractional mip level.
    inline float readTable(float phase, float mipLevel) const noexcept;

    // Catmull-Rom weights of y0..y3 for a fraction t between y1 and y2.
    static inline void hermiteWeights(float t, float (&w)[4]) noexcept;

    const Wavetable* table = nullptr;
    float position = 0.0f;
    int warpMode = WarpOff;
    float warpAmount = 0.0f;

private:
    struct LevelFrames
    {
        const float* frames[4] = {};
        int length = 0;
    };

    inline float readLevel(const LevelFrames& level, float phase) const noexcept;
    void cacheLevelFrames(int frameIndex) noexcept;

    // The four frames around the position in every mip level, refreshed when the table or frame index changes.
    std::array<LevelFrames, Wavetable::maxMipLevels> levelFrames{};
    const Wavetable* cachedTable = nullptr;
    int cachedFrameIndex = -1;
    int cachedNumLevels = 0;
    float frameWeights[4] = {0.0f, 1.0f, 0.0f, 0.0f};
#if QORV_WAVETABLE_SSE
    __m128 frameWeightVectors[4] = {};
#endif
    bool singleFrame = true;
};

inline void WavetableOscillator::hermiteWeights(float t, float (&w)[4]) noexcept
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    w[0] = -0.5f * t + t2 - 0.5f * t3;
    w[1] = 1.0f - 2.5f * t2 + 1.5f * t3;
    w[2] = 0.5f * t + 2.0f * t2 - 1.5f * t3;
    w[3] = -0.5f * t2 + 0.5f * t3;
}

inline WavetableOscillator::WarpShape WavetableOscillator::makeWarpShape(int mode, float amount) noexcept
{
    WarpShape w;
    const float a = clampFinite(amount, -1.0f, 1.0f, 0.0f);
    switch (mode)
    {
        case WarpBend:
        {
            const float b = a < -0.99f ? -0.99f : (a > 0.99f ? 0.99f : a);
            w.mode = WarpBend;
            w.knee = 0.5f - 0.45f * b;
            w.firstHalfScale = 0.5f / std::max(w.knee, 0.001f);
            w.secondHalfScale = 0.5f / std::max(1.0f - w.knee, 0.001f);
            w.bandwidth = 1.0f / std::max(1.0f - std::abs(b), 0.05f);
            break;
        }
        case WarpSync:
            w.mode = WarpSync;
            w.amount = std::max(a, 0.0f);
            w.syncRatio = 1.0f + 3.0f * w.amount;
            w.bandwidth = w.syncRatio;
            break;
        case WarpMirror:
            w.mode = WarpMirror;
            w.amount = std::max(a, 0.0f);
            w.bandwidth = 1.0f + w.amount;
            break;
        default:
            break;
    }
    return w;
}

inline float WavetableOscillator::warpedPhase(const WarpShape& warp, float p) noexcept
{
    switch (warp.mode)
    {
        case WarpBend:
            // The first half of the cycle is squeezed into 0..knee, the second into knee..1.
            return p < warp.knee ? p * warp.firstHalfScale : (p - warp.knee) * warp.secondHalfScale + 0.5f;
        case WarpMirror:
        {
            // At full amount the first half of the table plays forward at double speed, then backward.
            const float folded = p < 0.5f ? 2.0f * p : 2.0f - 2.0f * p;
            return p + (folded - p) * warp.amount;
        }
        default:
            return p;
    }
}

inline float WavetableOscillator::readLevel(const LevelFrames& level, float phase) const noexcept
{
    const int length = level.length;
    const float x = phase * (float)length;
    int i = (int)x;
    const float u = x - (float)i;

#if QORV_WAVETABLE_SSE
    if (i >= 1 && i + 2 < length)
    {
        const int start = i - 1;
        __m128 y = _mm_loadu_ps(level.frames[1] + start);
        if (!singleFrame)
        {
            y = _mm_mul_ps(y, frameWeightVectors[1]);
            y = _mm_add_ps(y, _mm_mul_ps(_mm_loadu_ps(level.frames[0] + start), frameWeightVectors[0]));
            y = _mm_add_ps(y, _mm_mul_ps(_mm_loadu_ps(level.frames[2] + start), frameWeightVectors[2]));
            y = _mm_add_ps(y, _mm_mul_ps(_mm_loadu_ps(level.frames[3] + start), frameWeightVectors[3]));
        }
        // The Catmull-Rom weights of the four samples as one cubic in u per lane.
        const __m128 uu = _mm_set1_ps(u);
        __m128 w =
            _mm_add_ps(_mm_mul_ps(_mm_setr_ps(-0.5f, 1.5f, -1.5f, 0.5f), uu), _mm_setr_ps(1.0f, -2.5f, 2.0f, -0.5f));
        w = _mm_add_ps(_mm_mul_ps(w, uu), _mm_setr_ps(-0.5f, 0.0f, 0.5f, 0.0f));
        w = _mm_add_ps(_mm_mul_ps(w, uu), _mm_setr_ps(0.0f, 1.0f, 0.0f, 0.0f));
        __m128 products = _mm_mul_ps(y, w);
        products = _mm_add_ps(products, _mm_movehl_ps(products, products));
        products = _mm_add_ss(products, _mm_shuffle_ps(products, products, 1));
        return _mm_cvtss_f32(products);
    }
#endif

    // Around the cycle's ends the four samples wrap (and without SSE every read takes this path).
    float hw[4];
    hermiteWeights(u, hw);
    const int mask = length - 1;
    i &= mask;
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k)
    {
        const int index = (i - 1 + k) & mask;
        float y = level.frames[1][index];
        if (!singleFrame)
            y = y * frameWeights[1] + level.frames[0][index] * frameWeights[0] +
                level.frames[2][index] * frameWeights[2] + level.frames[3][index] * frameWeights[3];
        sum += y * hw[k];
    }
    return sum;
}

inline float WavetableOscillator::readTable(float phase, float mipLevel) const noexcept
{
    const int top = cachedNumLevels - 1;
    if (top < 0)
        return 0.0f;
    // Written so that NaN lands on level 0 and phase 0.
    const float d = mipLevel > 0.0f ? (mipLevel < (float)top ? mipLevel : (float)top) : 0.0f;
    const int l0 = (int)d;
    const float blend = d - (float)l0;
    // The warps keep the phase within [0, 1]; 1 itself is the start of the next cycle. NaN reads at 0.
    float ph = phase < 1.0f ? phase : phase - 1.0f;
    if (!(ph >= 0.0f && ph < 1.0f))
        ph = 0.0f;

    const float r0 = readLevel(levelFrames[(size_t)l0], ph);
    if (l0 < top && blend >= 1.0e-4f)
        return r0 + (readLevel(levelFrames[(size_t)l0 + 1], ph) - r0) * blend;
    return r0;
}

inline float WavetableOscillator::readVoice(UnisonVoice& voice, float increment, const WarpShape& warp) noexcept
{
    const float p = voice.phase;
    float next = p + increment;
    const bool wrapped = next >= 1.0f;
    if (wrapped)
        next -= std::floor(next); // a step of a whole cycle or more (extreme pitch) still lands in [0, 1)
    voice.phase = next;

    float r;
    if (warp.mode == WarpSync)
    {
        // Hard sync: the table runs syncRatio times as fast and restarts with every cycle of the oscillator.
        r = voice.syncPhase;
        float s = voice.syncPhase + warp.syncRatio * increment;
        if (s >= 1.0f)
            s -= std::floor(s);
        voice.syncPhase = wrapped ? 0.0f : s;
    }
    else
    {
        r = warpedPhase(warp, p);
    }

    // Nothing of a voice at or above Nyquist can be reproduced: mute it rather than fold it back.
    if (!(increment < 0.5f))
        return 0.0f;
    return readTable(r, table->getMipLevelForIncrement(increment * warp.bandwidth));
}

inline void WavetableOscillator::renderSample(float& left, float& right) noexcept
{
    left = 0.0f;
    right = 0.0f;
    if (!hasPlayableTable())
        return;

    prepareRead();
    const WarpShape warp = makeWarpShape(warpMode, warpAmount);
    const float pitch = pitchRatio();
    const float depth = driftDepth();
    const int n = activeVoiceCount();
    for (int i = 0; i < n; ++i)
    {
        auto& voice = voices[i];
        const float increment = voice.increment * advanceDrift(voice, depth) * pitch;
        const float s = readVoice(voice, increment, warp) * voice.gain;
        left += s * voice.panLeft;
        right += s * voice.panRight;
    }
}
} // namespace Qorv
