#include "engine/dsp/WavetableOscillator.h"

#include <algorithm>

#if defined(__GNUC__)
#define QORV_ALWAYS_INLINE __attribute__((always_inline))
#else
#define QORV_ALWAYS_INLINE
#endif

namespace Qorv
{
void WavetableOscillator::pickFrames(int numFrames, float framePosition, FramePick& pick) noexcept
{
    // Written in place, every field, since the voice picks for every sample of a moving position.
    if (numFrames <= 1)
    {
        pick = FramePick{};
        return;
    }

    // The frame axis is clamped at both ends (the sample axis wraps).
    const int last = numFrames - 1;
    const float fp = (float)last * framePosition;
    const int index = std::min((int)fp, last);
    const float fraction = fp - (float)index;
    pick.frames[0] = std::max(index - 1, 0);
    pick.frames[1] = index;
    pick.frames[2] = std::min(index + 1, last);
    pick.frames[3] = std::min(index + 2, last);
    // On a frame the frame's own samples are the result.
    pick.single = fraction == 0.0f;
    if (pick.single)
    {
        pick.weights[0] = pick.weights[2] = pick.weights[3] = 0.0f;
        pick.weights[1] = 1.0f;
    }
    else
    {
        hermiteWeights(fraction, pick.weights);
    }
#if QORV_WAVETABLE_SSE
    for (int k = 0; k < 4; ++k)
        pick.lanes[k] = _mm_set1_ps(pick.weights[k]);
#endif
}

bool WavetableOscillator::samePick(const FramePick& a, const int (&frames)[4], const float (&weights)[4]) noexcept
{
    return std::equal(a.frames, a.frames + 4, frames) && std::equal(a.weights, a.weights + 4, weights);
}

const float* WavetableOscillator::blendedFrame(int level) noexcept
{
    const auto& l = layout[(size_t)level];
    if (l.length > blendCapacity)
        return nullptr;
    const FramePick& pick = picks[0];
    auto& slot = blendSlots[(size_t)(level % numBlendSlots)];
    if (slot.table == table && slot.level == level && samePick(pick, slot.frames, slot.weights))
        return slot.samples.data();
    // Blend only a position that has held for a step already: a position that moves from step to step would cost
    // a whole cycle's blend per step.
    if (heldSteps < 1)
        return nullptr;

    FrameSet set;
    frameSet(level, pick, set);
    // In the order of the per-read blend, so that every blended sample is the value that read would compute.
    for (int j = 0; j < l.length; ++j)
    {
        float y = set.frames[1][j] * pick.weights[1];
        y = y + set.frames[0][j] * pick.weights[0];
        y = y + set.frames[2][j] * pick.weights[2];
        y = y + set.frames[3][j] * pick.weights[3];
        slot.samples[(size_t)j] = y;
    }
    slot.table = table;
    slot.level = level;
    std::copy(pick.frames, pick.frames + 4, slot.frames);
    std::copy(pick.weights, pick.weights + 4, slot.weights);
    return slot.samples.data();
}

void WavetableOscillator::refreshLayout() noexcept
{
    layoutTable = table;
    numLevels = table != nullptr ? table->getNumMipLevels() : 0;
    const int numFrames = table != nullptr ? table->getNumFrames() : 0;
    for (int level = 0; level < numLevels; ++level)
    {
        auto& l = layout[(size_t)level];
        l.base = table->getLevelFrame(level, 0);
        l.length = table->getLevelLength(level);
        l.stride = numFrames > 1 ? (int)(table->getLevelFrame(level, 1) - l.base) : 0;
        // The frames of a level lie one after the other; should a table ever store them otherwise, its frames are
        // looked up one by one instead.
        for (int f = 0; f < numFrames && l.base != nullptr; ++f)
            if (table->getLevelFrame(level, f) != l.base + (size_t)f * (size_t)l.stride)
                l.base = nullptr;
    }
}

void WavetableOscillator::renderSample(float& left, float& right) noexcept
{
    renderBlock(&left, &right, 1, {});
}

void WavetableOscillator::renderBlock(float* left, float* right, int numSamples, const Modulation& modulation) noexcept
{
    numSamples = juce::jlimit(0, maxBlockSize, numSamples);
    std::fill(left, left + numSamples, 0.0f);
    std::fill(right, right + numSamples, 0.0f);
    if (numSamples == 0)
        return;

    const bool playable = hasPlayableTable();
    if (playable && table != layoutTable)
        refreshLayout();
    const int numFrames = playable ? table->getNumFrames() : 1;

    float maxRatio = 0.0f;
    if (modulation.pitchSemitones != nullptr)
    {
        // A held modulation (a controller, a stopped envelope) repeats its value: its ratio is reused.
        for (int i = 0; i < numSamples; ++i)
        {
            const float semitones = modulation.pitchSemitones[i];
            if (i == 0 || !(semitones == pitchModSemitones))
            {
                pitchModSemitones = semitones;
                maxRatio = std::max(maxRatio, pitchRatios[i] = pitchRatio());
            }
            else
            {
                pitchRatios[i] = pitchRatios[i - 1];
            }
        }
    }
    else
    {
        maxRatio = pitchRatio();
        std::fill(pitchRatios, pitchRatios + numSamples, maxRatio);
    }

    if (modulation.position != nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            setPosition(modulation.position[i]);
            pickFrames(numFrames, position, picks[i]);
        }
        heldSteps = 0;
    }
    else
    {
        pickFrames(numFrames, position, picks[0]);
        heldSteps = samePick(picks[0], heldFrames, heldWeights) ? heldSteps + 1 : 0;
        std::copy(picks[0].frames, picks[0].frames + 4, heldFrames);
        std::copy(picks[0].weights, picks[0].weights + 4, heldWeights);
    }

    float maxBandwidth = 1.0f;
    if (modulation.warpAmount != nullptr)
        for (int i = 0; i < numSamples; ++i)
        {
            setWarpAmount(modulation.warpAmount[i]);
            warps[i] = makeWarpShape(warpMode, warpAmount);
            maxBandwidth = std::max(maxBandwidth, warps[i].bandwidth);
        }
    else
    {
        warps[0] = makeWarpShape(warpMode, warpAmount);
        maxBandwidth = warps[0].bandwidth;
    }

    // Without a table nothing sounds and no phase or drift moves.
    if (!playable)
        return;

    // A moving position usually stays between the same four frames for a whole step; then only the weights
    // change from sample to sample.
    bool framesVary = false;
    if (modulation.position != nullptr)
        for (int i = 1; i < numSamples && !framesVary; ++i)
            framesVary = !std::equal(picks[i].frames, picks[i].frames + 4, picks[0].frames);
    const bool positionVaries = modulation.position != nullptr;
    const bool warpVaries = modulation.warpAmount != nullptr;
    if (positionVaries)
    {
        if (warpVaries)
            renderVoices<true, true>(left, right, numSamples, maxRatio, maxBandwidth, framesVary);
        else
            renderVoices<true, false>(left, right, numSamples, maxRatio, maxBandwidth, framesVary);
    }
    else
    {
        if (warpVaries)
            renderVoices<false, true>(left, right, numSamples, maxRatio, maxBandwidth, false);
        else
            renderVoices<false, false>(left, right, numSamples, maxRatio, maxBandwidth, false);
    }
}

template <WarpMode mode, bool warpVaries>
void WavetableOscillator::advancePhases(int numSamples, int numVoices) noexcept
{
    // Every voice's phase carries from sample to sample; the voices are independent, so four advance side by side
    // in one vector. The warp mode is fixed for the step, only its amount may move.
#if QORV_WAVETABLE_SSE
    alignas(16) float phase[maxVoices], sync[maxVoices], increment[maxVoices];
    for (int v = 0; v < maxVoices; ++v)
    {
        phase[v] = voices[v].phase;
        sync[v] = voices[v].syncPhase;
        increment[v] = v < numVoices ? voices[v].increment : 0.0f;
    }
    const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f), minusOne = _mm_set1_ps(-1.0f);
    const __m128 zero = _mm_setzero_ps();
    // x - floor(x) for x >= 0 (phases and steps are never negative, and far below 2^31).
    const auto fraction = [](__m128 x) { return _mm_sub_ps(x, _mm_cvtepi32_ps(_mm_cvttps_epi32(x))); };
    const auto select = [](__m128 mask, __m128 a, __m128 b)
    { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); };
    // A local copy of a held warp: the stores into readPhases could otherwise alias its members, and its
    // broadcasts would be redone every sample.
    const WarpShape held = warps[0];
    for (int g = 0; g < numVoices; g += 4)
    {
        __m128 p = _mm_load_ps(phase + g);
        __m128 sp = _mm_load_ps(sync + g);
        const __m128 base = _mm_load_ps(increment + g);
        const __m128 drift0 = _mm_load_ps(driftStart + g);
        const __m128 driftStep = _mm_load_ps(driftSlope + g);
        for (int i = 0; i < numSamples; ++i)
        {
            const WarpShape& warp = warpVaries ? warps[i] : held;
            const __m128 drift = _mm_add_ps(drift0, _mm_mul_ps(driftStep, _mm_set1_ps((float)i)));
            const __m128 inc = _mm_mul_ps(_mm_mul_ps(base, drift), _mm_set1_ps(pitchRatios[i]));
            __m128 next = _mm_add_ps(p, inc);
            const __m128 wrapped = _mm_cmpge_ps(next, one);
            next = fraction(next);

            __m128 r;
            if constexpr (mode == WarpMode::Bend)
            {
                const __m128 knee = _mm_set1_ps(warp.knee);
                const __m128 first = _mm_mul_ps(p, _mm_set1_ps(warp.firstHalfScale));
                const __m128 second =
                    _mm_add_ps(_mm_mul_ps(_mm_sub_ps(p, knee), _mm_set1_ps(warp.secondHalfScale)), half);
                r = select(_mm_cmplt_ps(p, knee), first, second);
            }
            else if constexpr (mode == WarpMode::Mirror)
            {
                const __m128 twice = _mm_add_ps(p, p);
                const __m128 folded = select(_mm_cmplt_ps(p, half), twice, _mm_sub_ps(_mm_add_ps(one, one), twice));
                r = _mm_add_ps(p, _mm_mul_ps(_mm_sub_ps(folded, p), _mm_set1_ps(warp.amount)));
            }
            else if constexpr (mode == WarpMode::Sync)
            {
                // Hard sync: the table runs syncRatio times as fast and restarts with every cycle of the
                // oscillator.
                r = sp;
                const __m128 s = fraction(_mm_add_ps(sp, _mm_mul_ps(_mm_set1_ps(warp.syncRatio), inc)));
                sp = _mm_andnot_ps(wrapped, s);
            }
            else
            {
                r = p;
            }
            p = next;

            // The warps keep the read phase within [0, 1]; 1 itself is the start of the next cycle. Nothing of a
            // voice at or above Nyquist can be reproduced: it is muted (marked -1) rather than folded back.
            r = select(_mm_cmplt_ps(r, one), r, _mm_sub_ps(r, one));
            const __m128 audible = _mm_and_ps(_mm_cmplt_ps(inc, half), _mm_cmpge_ps(r, zero));
            _mm_store_ps(&readPhases[i][g], select(audible, r, minusOne));
        }
        _mm_store_ps(phase + g, p);
        _mm_store_ps(sync + g, sp);
    }
    for (int v = 0; v < numVoices; ++v)
    {
        voices[v].phase = phase[v];
        voices[v].syncPhase = sync[v];
    }
#else
    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = voices[v];
        for (int i = 0; i < numSamples; ++i)
        {
            const WarpShape& warp = warpVaries ? warps[i] : warps[0];
            const float increment = voice.increment * (driftStart[v] + driftSlope[v] * (float)i) * pitchRatios[i];
            const float p = voice.phase;
            float next = p + increment;
            const bool wrapped = next >= 1.0f;
            wrapPhase(next);
            voice.phase = next;

            float r;
            if constexpr (mode == WarpMode::Sync)
            {
                r = voice.syncPhase;
                float s = voice.syncPhase + warp.syncRatio * increment;
                wrapPhase(s);
                voice.syncPhase = wrapped ? 0.0f : s;
            }
            else
            {
                r = warpedPhase(warp, p);
            }
            r = r < 1.0f ? r : r - 1.0f;
            readPhases[i][v] = increment < 0.5f && r >= 0.0f ? r : -1.0f;
        }
    }
#endif
}

template <bool positionVaries, bool warpVaries>
void WavetableOscillator::renderVoices(float* left, float* right, int numSamples, float maxRatio, float maxBandwidth,
                                       bool framesVary) noexcept
{
    const float depth = driftDepth();
    const int n = activeVoiceCount();

    // First the read phases of every unison voice, sample by sample.
    advanceDriftRamp(numSamples, driftStart, driftSlope);
    switch (warps[0].mode)
    {
        case WarpMode::Bend:
            advancePhases<WarpMode::Bend, warpVaries>(numSamples, n);
            break;
        case WarpMode::Sync:
            advancePhases<WarpMode::Sync, warpVaries>(numSamples, n);
            break;
        case WarpMode::Mirror:
            advancePhases<WarpMode::Mirror, warpVaries>(numSamples, n);
            break;
        default:
            advancePhases<WarpMode::Off, warpVaries>(numSamples, n);
            break;
    }

    // Then the reads, one unison voice at a time; they do not depend on one another.
    // The largest drift ratio: the drift sines sum to at most 1.5 times the depth in octaves.
    const float driftOctaves = 1.5f * depth * 0.693147181f;
    const float maxDrift = 1.0f + driftOctaves * (1.0f + 0.5f * driftOctaves);
    const int top = numLevels - 1;
    // A pick on a frame carries the weights 0, 1, 0, 0, so a blend that includes one gives its frame exactly; the
    // blend is skipped only when every pick of the step sits on a frame.
    [[maybe_unused]] bool multiFrame = !picks[0].single;
    if (positionVaries)
        for (int i = 1; i < numSamples; ++i)
            multiFrame = multiFrame || !picks[i].single;
    for (int v = 0; v < n; ++v)
    {
        const auto& voice = voices[v];

        // One mip level (or blend of two) for the whole step, from the highest increment the voice reaches in it.
        const float highest = voice.increment * maxDrift * maxRatio * maxBandwidth;
        const float level = table->getMipLevelForIncrement(highest);
        const float d = level > 0.0f ? (level < (float)top ? level : (float)top) : 0.0f;
        const int l0 = (int)d;
        const float blend = d - (float)l0;
        const bool twoLevels = l0 < top && blend >= 1.0e-4f;
        const int length0 = layout[(size_t)l0].length;
        const int length1 = twoLevels ? layout[(size_t)l0 + 1].length : 0;

        FrameSet set0, set1;
        frameSet(l0, picks[0], set0);
        if (twoLevels)
            frameSet(l0 + 1, picks[0], set1);
        // A held position reads the cached blend of its frames where it can, as if on a single frame.
        const FramePick* held = &picks[0];
        [[maybe_unused]] bool blendFrames = multiFrame;
        if (!positionVaries && multiFrame)
        {
            const float* blended0 = blendedFrame(l0);
            const float* blended1 = twoLevels && blended0 != nullptr ? blendedFrame(l0 + 1) : nullptr;
            if (blended0 != nullptr && (!twoLevels || blended1 != nullptr))
            {
                for (int k = 0; k < 4; ++k)
                {
                    set0.frames[k] = blended0;
                    set1.frames[k] = blended1;
                }
                held = &onFrame;
                blendFrames = false;
            }
        }
        const float gainLeft = voice.gain * voice.panLeft;
        const float gainRight = voice.gain * voice.panRight;
        int i = 0;
#if QORV_WAVETABLE_SSE
        // Four samples at a time while the frames stay put: the four reads' products are summed by one transpose
        // instead of four horizontal sums, and the samples go out as one vector. A muted sample reads phase 0 and
        // is masked to silence. The sums pair the products as the single read does, so the result is the same.
        if (!(positionVaries && framesVary))
        {
            const __m128 gl = _mm_set1_ps(gainLeft), gr = _mm_set1_ps(gainRight), zero = _mm_setzero_ps();
            const __m128 half = _mm_set1_ps(0.5f);
            const auto select = [](__m128 mask, __m128 a, __m128 b)
            { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); };
            const __m128 blendLanes = _mm_set1_ps(blend);
            for (; i + 4 <= numSamples; i += 4)
            {
                const __m128 phases =
                    _mm_setr_ps(readPhases[i][v], readPhases[i + 1][v], readPhases[i + 2][v], readPhases[i + 3][v]);
                const __m128 audible = _mm_cmpge_ps(phases, zero);
                if (_mm_movemask_ps(audible) == 0)
                    continue;
                // A muted sample reads mid-cycle, so that the group stays on the fast path; it is masked below.
                const __m128 readAt = select(audible, phases, half);
                const auto sumOfReads = [&](const FrameSet& set, int length) QORV_ALWAYS_INLINE
                {
                    const __m128 x = _mm_mul_ps(readAt, _mm_set1_ps((float)length));
                    const __m128i index = _mm_cvttps_epi32(x);
                    const __m128i inside = _mm_and_si128(_mm_cmpgt_epi32(index, _mm_setzero_si128()),
                                                         _mm_cmplt_epi32(index, _mm_set1_epi32(length - 2)));
                    if (_mm_movemask_ps(_mm_castsi128_ps(inside)) != 0xf)
                    {
                        // Some read wraps around the cycle's end: one read at a time.
                        alignas(16) float r[4];
                        _mm_store_ps(r, readAt);
                        __m128 p0 = readLevelLanes(set, positionVaries ? picks[i] : *held, length, r[0]);
                        __m128 p1 = readLevelLanes(set, positionVaries ? picks[i + 1] : *held, length, r[1]);
                        __m128 p2 = readLevelLanes(set, positionVaries ? picks[i + 2] : *held, length, r[2]);
                        __m128 p3 = readLevelLanes(set, positionVaries ? picks[i + 3] : *held, length, r[3]);
                        _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
                        return _mm_add_ps(_mm_add_ps(p0, p2), _mm_add_ps(p1, p3));
                    }
                    // All four inside: the samples of each read (blended across the frames), transposed so that
                    // each vector holds one tap of the four reads, times the taps' Catmull-Rom weights computed
                    // for the four reads at once. The same arithmetic as readLevel, lane by lane.
                    alignas(16) int start[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(start), index);
                    const auto taps = [&](int k) -> __m128
                    {
                        const FramePick& pick = positionVaries ? picks[i + k] : *held;
                        const int at = start[k] - 1;
                        __m128 y = _mm_loadu_ps(set.frames[1] + at);
                        if (blendFrames)
                        {
                            y = _mm_mul_ps(y, pick.lanes[1]);
                            y = _mm_add_ps(y, _mm_mul_ps(_mm_loadu_ps(set.frames[0] + at), pick.lanes[0]));
                            y = _mm_add_ps(y, _mm_mul_ps(_mm_loadu_ps(set.frames[2] + at), pick.lanes[2]));
                            y = _mm_add_ps(y, _mm_mul_ps(_mm_loadu_ps(set.frames[3] + at), pick.lanes[3]));
                        }
                        return y;
                    };
                    __m128 y0 = taps(0), y1 = taps(1), y2 = taps(2), y3 = taps(3);
                    _MM_TRANSPOSE4_PS(y0, y1, y2, y3);
                    const __m128 u = _mm_sub_ps(x, _mm_cvtepi32_ps(index));
                    const auto weight = [&u](float a, float b, float c, float d)
                    {
                        __m128 w = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(a), u), _mm_set1_ps(b));
                        w = _mm_add_ps(_mm_mul_ps(w, u), _mm_set1_ps(c));
                        return _mm_add_ps(_mm_mul_ps(w, u), _mm_set1_ps(d));
                    };
                    const __m128 p0 = _mm_mul_ps(y0, weight(-0.5f, 1.0f, -0.5f, 0.0f));
                    const __m128 p1 = _mm_mul_ps(y1, weight(1.5f, -2.5f, 0.0f, 1.0f));
                    const __m128 p2 = _mm_mul_ps(y2, weight(-1.5f, 2.0f, 0.5f, 0.0f));
                    const __m128 p3 = _mm_mul_ps(y3, weight(0.5f, -0.5f, 0.0f, 0.0f));
                    return _mm_add_ps(_mm_add_ps(p0, p2), _mm_add_ps(p1, p3));
                };
                __m128 sum = sumOfReads(set0, length0);
                if (twoLevels)
                    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_sub_ps(sumOfReads(set1, length1), sum), blendLanes));
                sum = _mm_and_ps(audible, sum);
                _mm_storeu_ps(left + i, _mm_add_ps(_mm_loadu_ps(left + i), _mm_mul_ps(sum, gl)));
                _mm_storeu_ps(right + i, _mm_add_ps(_mm_loadu_ps(right + i), _mm_mul_ps(sum, gr)));
            }
        }
#endif
        for (; i < numSamples; ++i)
        {
            const float r = readPhases[i][v];
            if (r < 0.0f)
                continue;
            const FramePick& pick = positionVaries ? picks[i] : *held;
            if (positionVaries && framesVary)
            {
                frameSet(l0, pick, set0);
                if (twoLevels)
                    frameSet(l0 + 1, pick, set1);
            }
            float s = readLevel(set0, pick, length0, r);
            if (twoLevels)
                s += (readLevel(set1, pick, length1, r) - s) * blend;
            left[i] += s * gainLeft;
            right[i] += s * gainRight;
        }
    }
}

float WavetableOscillator::readTable(float phase, float mipLevel) noexcept
{
    if (!hasPlayableTable())
        return 0.0f;
    if (table != layoutTable)
        refreshLayout();

    const int top = numLevels - 1;
    // Written so that NaN lands on level 0 and phase 0.
    const float d = mipLevel > 0.0f ? (mipLevel < (float)top ? mipLevel : (float)top) : 0.0f;
    const int l0 = (int)d;
    const float blend = d - (float)l0;
    float ph = phase < 1.0f ? phase : phase - 1.0f;
    if (!(ph >= 0.0f && ph < 1.0f))
        ph = 0.0f;

    FramePick pick;
    pickFrames(table->getNumFrames(), position, pick);
    FrameSet set;
    frameSet(l0, pick, set);
    const float r0 = readLevel(set, pick, layout[(size_t)l0].length, ph);
    if (l0 < top && blend >= 1.0e-4f)
    {
        frameSet(l0 + 1, pick, set);
        return r0 + (readLevel(set, pick, layout[(size_t)l0 + 1].length, ph) - r0) * blend;
    }
    return r0;
}
} // namespace Qorv
