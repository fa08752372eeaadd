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
        catmullRomWeights(fraction, pick.weights);
    }
    for (int k = 0; k < 4; ++k)
        pick.lanes[k] = simd::Vec(pick.weights[k]);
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
    // Every voice's phase carries from sample to sample; the voices are independent, so they advance a vector of
    // voices at a time. The warp mode is fixed for the step, only its amount may move.
    using simd::Vec;
    static_assert(maxVoices % simd::width == 0, "the voices fill whole vectors");
    alignas(16) float phase[maxVoices], sync[maxVoices], increment[maxVoices];
    for (int v = 0; v < maxVoices; ++v)
    {
        phase[v] = voices[v].phase;
        sync[v] = voices[v].syncPhase;
        increment[v] = v < numVoices ? voices[v].increment : 0.0f;
    }
    // A local copy of a held warp: the stores into readPhases could otherwise alias its members, and its
    // broadcasts would be redone every sample.
    const WarpShape held = warps[0];
    for (int g = 0; g < numVoices; g += simd::width)
    {
        Vec p = simd::load(phase + g);
        Vec sp = simd::load(sync + g);
        const Vec base = simd::load(increment + g);
        const Vec drift0 = simd::load(driftStart + g);
        const Vec driftStep = simd::load(driftSlope + g);
        for (int i = 0; i < numSamples; ++i)
        {
            const WarpShape& warp = warpVaries ? warps[i] : held;
            const Vec inc = blockStep(base, drift0, driftStep, i, pitchRatios[i]);
            const Vec next = advancePhase(p, inc);

            Vec r;
            if constexpr (mode == WarpMode::Sync)
            {
                // Hard sync: the table runs syncRatio times as fast and restarts with every cycle of the
                // oscillator.
                r = sp;
                sp = simd::select(p + inc >= Vec(1.0f), Vec(0.0f), advancePhase(sp, Vec(warp.syncRatio) * inc));
            }
            else
            {
                r = warpedPhase<mode>(warp, p);
            }
            p = next;

            // The warps keep the read phase within [0, 1]; 1 itself is the start of the next cycle. Nothing of a
            // voice at or above Nyquist can be reproduced: it is muted (marked -1) rather than folded back.
            r = simd::select(r < Vec(1.0f), r, r - Vec(1.0f));
            const auto audible = (inc < Vec(0.5f)) & (r >= Vec(0.0f));
            simd::store(&readPhases[i][g], simd::select(audible, r, Vec(-1.0f)));
        }
        simd::store(phase + g, p);
        simd::store(sync + g, sp);
    }
    for (int v = 0; v < numVoices; ++v)
    {
        voices[v].phase = phase[v];
        voices[v].syncPhase = sync[v];
    }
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
    bool multiFrame = !picks[0].single;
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
        bool blendFrames = multiFrame;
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
        // A vector of samples at a time while the frames stay put: the reads' products are summed by one
        // transpose instead of a horizontal sum each, and the samples go out as one vector. A muted sample reads
        // phase 0 and is masked to silence. The sums pair the products as the single read does, so the result is
        // the same.
        if (!(positionVaries && framesVary))
        {
            using simd::Vec;
            static_assert(simd::width == 4, "a read has four taps, transposed against four samples");
            const Vec gl(gainLeft), gr(gainRight);
            const Vec blendLanes(blend);
            for (; i + simd::width <= numSamples; i += simd::width)
            {
                const Vec phases =
                    simd::lanes(readPhases[i][v], readPhases[i + 1][v], readPhases[i + 2][v], readPhases[i + 3][v]);
                const auto audible = phases >= Vec(0.0f);
                if (!simd::anyLane(audible))
                    continue;
                // A muted sample reads mid-cycle, so that the group stays on the fast path; it is masked below.
                const Vec readAt = simd::select(audible, phases, Vec(0.5f));
                const auto sumOfReads = [&](const FrameSet& set, int length) QORV_ALWAYS_INLINE
                {
                    const Vec x = readAt * Vec((float)length);
                    const simd::Ints index = simd::truncate(x);
                    if (!simd::allLanes((index > simd::Ints(0)) & (index < simd::Ints(length - 2))))
                    {
                        // Some read wraps around the cycle's end: one read at a time.
                        alignas(16) float r[simd::width];
                        simd::store(r, readAt);
                        Vec p0 = readLevelLanes(set, positionVaries ? picks[i] : *held, length, r[0]);
                        Vec p1 = readLevelLanes(set, positionVaries ? picks[i + 1] : *held, length, r[1]);
                        Vec p2 = readLevelLanes(set, positionVaries ? picks[i + 2] : *held, length, r[2]);
                        Vec p3 = readLevelLanes(set, positionVaries ? picks[i + 3] : *held, length, r[3]);
                        simd::transpose(p0, p1, p2, p3);
                        return (p0 + p2) + (p1 + p3);
                    }
                    // All four inside: the samples of each read (blended across the frames), transposed so that
                    // each vector holds one tap of the four reads, times the taps' Catmull-Rom weights computed
                    // for the four reads at once. The same arithmetic as readLevel, lane by lane.
                    alignas(16) std::int32_t start[simd::width];
                    simd::store(start, index);
                    const auto taps = [&](int k) -> Vec
                    {
                        const FramePick& pick = positionVaries ? picks[i + k] : *held;
                        const int at = start[k] - 1;
                        Vec y = simd::loadUnaligned(set.frames[1] + at);
                        if (blendFrames)
                        {
                            y = y * pick.lanes[1];
                            y = y + simd::loadUnaligned(set.frames[0] + at) * pick.lanes[0];
                            y = y + simd::loadUnaligned(set.frames[2] + at) * pick.lanes[2];
                            y = y + simd::loadUnaligned(set.frames[3] + at) * pick.lanes[3];
                        }
                        return y;
                    };
                    Vec y0 = taps(0), y1 = taps(1), y2 = taps(2), y3 = taps(3);
                    simd::transpose(y0, y1, y2, y3);
                    const Vec u = x - simd::toFloat(index);
                    const Vec p0 = y0 * catmullRomWeight(0, u);
                    const Vec p1 = y1 * catmullRomWeight(1, u);
                    const Vec p2 = y2 * catmullRomWeight(2, u);
                    const Vec p3 = y3 * catmullRomWeight(3, u);
                    return (p0 + p2) + (p1 + p3);
                };
                Vec sum = sumOfReads(set0, length0);
                if (twoLevels)
                    sum = sum + (sumOfReads(set1, length1) - sum) * blendLanes;
                sum = simd::selectOrZero(audible, sum);
                simd::storeUnaligned(left + i, simd::loadUnaligned(left + i) + sum * gl);
                simd::storeUnaligned(right + i, simd::loadUnaligned(right + i) + sum * gr);
            }
        }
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
