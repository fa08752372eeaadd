/*
 * Checks the comb-and-allpass reverb unit: line lengths at each sample rate, how size and damping
 * map onto every comb, pre-delay conversion, when the first output arrives, tail decay, width, the
 * mix-0 skip, and behaviour under hostile settings or with no prepare. Tests build units with
 * makeReverb and push impulses or noise through process or processInBlocks. They inspect the
 * output and its energy alongside the combs, allpasses and pre-delay state the unit exposes.
 */
#include "engine/effects/ReverbUnit.h"
#include "support/EffectTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

using Qorv::ReverbUnit;
using namespace QorvTest;

namespace
{
ReverbUnit makeReverb(double rate = 48000.0)
{
    return preparedUnit<ReverbUnit>(rate);
}

// Copies each comb's length in getCombs order; allpassLengths does the same for the allpasses.
std::vector<int> combLengths(const ReverbUnit& reverb)
{
    std::vector<int> lengths;
    for (const auto& comb : reverb.getCombs())
        lengths.push_back(comb.length);
    return lengths;
}

std::vector<int> allpassLengths(const ReverbUnit& reverb)
{
    std::vector<int> lengths;
    for (const auto& allpass : reverb.getAllpasses())
        lengths.push_back(allpass.length);
    return lengths;
}
} // namespace

TEST(ReverbUnit, LineLengthsScaleWithTheSampleRate)
{
    const auto at44 = makeReverb(44100.0);
    // At 44.1 kHz each right-side line is the matching left one plus 23 samples. At 48 kHz each
    // length is scaled by 48000/44100 and truncated, e.g. 1116 × 1.0884 = 1214.7 → 1214. The
    // pre-delay line holds half a second.
    EXPECT_EQ(combLengths(at44), (std::vector<int>{1116, 1188, 1277, 1356, 1139, 1211, 1300, 1379}));
    EXPECT_EQ(allpassLengths(at44), (std::vector<int>{225, 556, 248, 579}));
    EXPECT_EQ(at44.getPreDelayLength(), 22050);

    const auto at48 = makeReverb(48000.0);
    EXPECT_EQ(combLengths(at48), (std::vector<int>{1214, 1293, 1389, 1475, 1239, 1318, 1414, 1500}));
    EXPECT_EQ(allpassLengths(at48), (std::vector<int>{244, 605, 269, 630}));
    EXPECT_EQ(at48.getPreDelayLength(), 24000);
    EXPECT_EQ(at48.getPreDelayLeftLine().size(), (size_t)24000);
    // Every comb buffer is allocated to exactly its length.
    for (const auto& comb : at48.getCombs())
        EXPECT_EQ(comb.buffer.size(), (size_t)comb.length);
}

TEST(ReverbUnit, SizeAndDampingSetEveryComb)
{
    struct Case
    {
        float size, damping, loopGain, loopCoefficient;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Loop gain is 0.7 + 0.28 × size (0.84 at size 0.5), and the loop coefficient is 0.4 ×
    // damping. Out-of-range values clamp to [0, 1], and NaN falls back to 0.5 for both.
    for (const auto c : {Case{0.0f, 0.0f, 0.7f, 0.0f}, Case{1.0f, 1.0f, 0.98f, 0.4f}, Case{0.5f, 0.5f, 0.84f, 0.2f},
                         Case{7.0f, -3.0f, 0.98f, 0.0f}, Case{nan, nan, 0.84f, 0.2f}})
    {
        SCOPED_TRACE(c.size);
        auto reverb = makeReverb();
        reverb.setSize(c.size);
        reverb.setDamping(c.damping);
        for (const auto& comb : reverb.getCombs())
        {
            EXPECT_NEAR(comb.feedback, c.loopGain, 1.0e-6f);
            EXPECT_NEAR(comb.damping, c.loopCoefficient, 1.0e-6f);
        }
    }
}

TEST(ReverbUnit, PreDelayConvertsMilliseconds)
{
    struct Case
    {
        float ms;
        int samples;
    };
    // 48 samples per millisecond, so 250 ms gives 12000. Anything past the 24000-sample line is
    // held to its last index, 23999, and negative values and NaN give 0.
    for (const auto c : {Case{500.0f, 23999}, Case{250.0f, 12000}, Case{0.0f, 0}, Case{900.0f, 23999}, Case{-5.0f, 0},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0}})
    {
        SCOPED_TRACE(c.ms);
        auto reverb = makeReverb();
        reverb.setPreDelay(c.ms);
        EXPECT_EQ(reverb.getPreDelaySamples(), c.samples);
    }

    // With no line allocated, the pre-delay stays 0 whatever is asked for.
    ReverbUnit unprepared;
    unprepared.setPreDelay(100.0f);
    EXPECT_EQ(unprepared.getPreDelaySamples(), 0);
}

TEST(ReverbUnit, ShortestPathIsSilentUntilTheFirstComb)
{
    // An impulse reaches the output first through the shortest comb of each side (1214 and 1239 samples at 48 kHz)
    // plus the pre-delay; both allpasses pass it on as it is.
    for (const int preDelay : {0, 480})
    {
        SCOPED_TRACE(preDelay);
        auto reverb = makeReverb();
        reverb.setMix(1.0f);
        reverb.setWidth(1.0f);
        // At 48 kHz, ms = samples / 48, so 480 samples is 10 ms.
        reverb.setPreDelay((float)preDelay / 48.0f);
        ASSERT_EQ(reverb.getPreDelaySamples(), preDelay);

        auto buffer = makeImpulse(2, 4096, 0);
        processInBlocks(reverb, buffer);
        // Every earlier sample must be exactly zero: mix 1 adds no dry signal and no path is
        // shorter.
        EXPECT_EQ(buffer.getMagnitude(0, 0, preDelay + 1214), 0.0f);
        EXPECT_EQ(buffer.getSample(0, preDelay + 1214), 0.25f);
        EXPECT_EQ(buffer.getMagnitude(1, 0, preDelay + 1239), 0.0f);
        EXPECT_EQ(buffer.getSample(1, preDelay + 1239), 0.25f);
    }
}

TEST(ReverbUnit, TailDecays)
{
    auto reverb = makeReverb();
    reverb.setMix(1.0f);
    reverb.setSize(0.5f);
    reverb.setDamping(0.5f);

    auto buffer = makeImpulse(2, 4 * 48000, 0);
    processInBlocks(reverb, buffer);

    // Quarter-second windows over four seconds: each must hold less energy than the one before,
    // and the last less than a billionth of the first.
    constexpr int window = 12000;
    double previous = energy(buffer, 0, 0, window);
    EXPECT_GT(previous, 0.01);
    for (int start = window; start < 4 * 48000; start += window)
    {
        const double e = energy(buffer, 0, start, window);
        EXPECT_LT(e, previous) << start;
        previous = e;
    }
    EXPECT_LT(previous, 1.0e-9 * energy(buffer, 0, 0, window));
}

TEST(ReverbUnit, DampingZeroAfterPrepareLeavesNoLongTail)
{
    // The loop low-pass does not move at damping 0, so nothing recirculates: four echoes per side, then only the
    // allpasses ring out.
    const auto tailAfterHalfASecond = [](float damping)
    {
        auto reverb = makeReverb();
        reverb.setMix(1.0f);
        reverb.setSize(1.0f);
        reverb.setDamping(damping);
        auto buffer = makeImpulse(2, 48000, 0);
        processInBlocks(reverb, buffer);
        return energy(buffer, 0, 24000, 24000);
    };
    // At damping 0.5 the same setup still has clear energy in the second half-second, so the quiet
    // at damping 0 comes from the damping and not from the size.
    EXPECT_LT(tailAfterHalfASecond(0.0f), 1.0e-12);
    EXPECT_GT(tailAfterHalfASecond(0.5f), 1.0e-3);
}

TEST(ReverbUnit, WidthZeroGivesBothSidesTheMid)
{
    auto reverb = makeReverb();
    reverb.setMix(1.0f);
    // At width 0 both outputs must be bit-identical, not merely close.
    reverb.setWidth(0.0f);
    auto buffer = makeNoise(2, 8192, 0.5f);
    processInBlocks(reverb, buffer);
    for (int i = 0; i < 8192; ++i)
        ASSERT_EQ(buffer.getSample(0, i), buffer.getSample(1, i)) << i;
}

TEST(ReverbUnit, MixZeroSkipsTheBlockAndKeepsTheTail)
{
    auto reverb = makeReverb();
    reverb.setMix(0.5f);
    auto warmUp = makeNoise(2, 2000, 0.5f, 8);
    reverb.process(warmUp);
    const auto comb = reverb.getCombs()[0].buffer;
    const int combPosition = reverb.getCombs()[0].position;
    const int preDelayWrite = reverb.getPreDelayWrite();

    reverb.setMix(0.0f);
    // With mix 0, process returns early: comb contents, comb position and the pre-delay write
    // index stay as the warm-up left them.
    EXPECT_TRUE(leavesNoiseUntouched(reverb));
    EXPECT_EQ(reverb.getCombs()[0].buffer, comb);
    EXPECT_EQ(reverb.getCombs()[0].position, combPosition);
    EXPECT_EQ(reverb.getPreDelayWrite(), preDelayWrite);
}

TEST(ReverbUnit, MixOneLeavesNoDrySignal)
{
    auto reverb = makeReverb();
    reverb.setMix(1.0f);
    auto buffer = makeNoise(2, 1000, 0.5f);
    // 1000 samples is short of the 1214-sample comb, and mix 1 adds no dry signal.
    reverb.process(buffer);
    // Nothing reaches the output before the shortest comb.
    EXPECT_EQ(buffer.getMagnitude(0, 0, 1000), 0.0f);
}

TEST(ReverbUnit, MonoBufferReadsChannelZeroAsBothSides)
{
    EXPECT_TRUE(monoMatchesStereoLeft<ReverbUnit>(
        [](ReverbUnit& r)
        {
            r.setMix(0.4f);
            r.setWidth(0.6f);
            r.setPreDelay(2.5f);
        },
        6000));
}

TEST(ReverbUnit, HostileSettingsAndLoudInputStayFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto reverb = makeReverb();
    reverb.setMix(1.0f);
    reverb.setSize(nan);
    reverb.setDamping(std::numeric_limits<float>::infinity());
    reverb.setWidth(nan);
    // 1e9 ms is far past the pre-delay line and must be clamped; the later -7 ms setting is
    // applied to a unit that already holds signal.
    reverb.setPreDelay(1.0e9f);
    auto buffer = makeNoise(2, 48000, 1.0e30f);
    buffer.setSample(0, 3, std::numeric_limits<float>::max());
    buffer.setSample(1, 4, -std::numeric_limits<float>::max());
    processInBlocks(reverb, buffer);
    EXPECT_TRUE(allFinite(buffer));

    reverb.setPreDelay(-7.0f);
    auto more = makeNoise(2, 4800, 1.0f);
    processInBlocks(reverb, more);
    EXPECT_TRUE(allFinite(more));
}

TEST(ReverbUnit, UnpreparedOrBadlyPreparedUnitIsHarmless)
{
    ReverbUnit unprepared;
    unprepared.setMix(1.0f);
    unprepared.setSize(0.7f);
    EXPECT_TRUE(leavesNoiseUntouched(unprepared));

    // Default-constructed filters have no buffer and return 0 rather than reading one.
    ReverbUnit::CombFilter comb;
    EXPECT_EQ(comb.process(1.0f), 0.0f);
    ReverbUnit::AllpassFilter allpass;
    EXPECT_EQ(allpass.process(1.0f), 0.0f);

    // Rates of zero, negative and NaN fall back to the 48 kHz lengths.
    for (double rate : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
    {
        SCOPED_TRACE(rate);
        const auto reverb = makeReverb(rate);
        EXPECT_EQ(reverb.getPreDelayLength(), 24000);
        EXPECT_EQ(reverb.getCombs()[0].length, 1214);
    }
}

TEST(ReverbUnit, ResetClearsEveryLine)
{
    auto reverb = makeReverb();
    reverb.setMix(1.0f);
    reverb.setSize(1.0f);
    auto buffer = makeNoise(2, 9600, 0.5f);
    processInBlocks(reverb, buffer);
    // reset empties every line but keeps its length, so a second of silence comes back silent.
    reverb.reset();

    juce::AudioBuffer<float> silence(2, 48000);
    silence.clear();
    processInBlocks(reverb, silence);
    EXPECT_EQ(silence.getMagnitude(0, 48000), 0.0f);
    EXPECT_EQ(combLengths(reverb), (std::vector<int>{1214, 1293, 1389, 1475, 1239, 1318, 1414, 1500}));
}
