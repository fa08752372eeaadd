/*
 * Checks ChorusUnit through shared helpers: line lengths and delays at several sample rates, the
 * exact delays at depth 0, how voice delays split between the sides, spread, mix, handling of
 * extreme settings, the unprepared unit and reset. makeChorus returns a unit already prepared at
 * the given rate, 48 kHz by default.
 */
#include "engine/effects/ChorusUnit.h"
#include "support/EffectTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

using Qorv::ChorusUnit;
using namespace QorvTest;

namespace
{
ChorusUnit makeChorus(double rate = 48000.0)
{
    return preparedUnit<ChorusUnit>(rate);
}
} // namespace

// At 48 kHz the centre delay is 576 samples (12 ms) and the depth is 288 samples. The four LFOs
// start a quarter cycle apart and advance 0.5 Hz / rate per sample.
TEST(ChorusUnit, PrepareSizesLinesAndDelays)
{
    struct Case
    {
        double rate;
        int length;
    };
    for (const auto c : {Case{44100.0, 972}, Case{48000.0, 1057}, Case{96000.0, 2113}})
    {
        SCOPED_TRACE(c.rate);
        auto chorus = makeChorus(c.rate);
        EXPECT_EQ(chorus.getBufferLength(), c.length);
        EXPECT_EQ(chorus.getLeftLine().size(), (size_t)c.length);
        EXPECT_EQ(chorus.getRightLine().size(), (size_t)c.length);
    }

    auto chorus = makeChorus();
    EXPECT_EQ(chorus.getBaseDelaySamples(), 576.0f);
    EXPECT_EQ(chorus.getDepthSamples(), 288.0f);
    EXPECT_EQ(chorus.getPhases()[0], 0.0f);
    EXPECT_EQ(chorus.getPhases()[1], 0.25f);
    EXPECT_EQ(chorus.getPhases()[2], 0.5f);
    EXPECT_EQ(chorus.getPhases()[3], 0.75f);
    EXPECT_FLOAT_EQ(chorus.getPhaseIncrement(), 0.5f / 48000.0f);
}

// With depth 0 every voice reads 576 samples back and mix 1 removes the dry signal, so each
// impulse must come out alone, exactly 576 samples later, on its own side.
TEST(ChorusUnit, DepthZeroDelaysEachSideByTheCentreDelay)
{
    auto chorus = makeChorus();
    chorus.setDepth(0.0f);
    chorus.setSpread(1.0f);
    chorus.setMix(1.0f);

    auto buffer = makeImpulse(2, 2048, 10, 1.0f, 0);
    buffer.setSample(1, 100, -0.5f);
    processInBlocks(chorus, buffer, 256);

    for (int i = 0; i < 2048; ++i)
    {
        ASSERT_EQ(buffer.getSample(0, i), i == 10 + 576 ? 1.0f : 0.0f) << i;
        ASSERT_EQ(buffer.getSample(1, i), i == 100 + 576 ? -0.5f : 0.0f) << i;
    }
}

TEST(ChorusUnit, VoicesSplitBetweenTheSides)
{
    // Frozen LFOs at chosen phases: voice delays 864, 576, 576 and 288 samples. A ramp delayed by several voices and
    // averaged is the ramp delayed by the mean delay.
    struct Case
    {
        int voices;
        float leftDelay, rightDelay;
    };
    // The delays fit 576 + 288 * sin(2 pi * phase). For example, with four voices the left side
    // averages 864 and 576 to 720, and the right side averages 576 and 288 to 432.
    for (const auto c : {Case{2, 864.0f, 576.0f}, Case{3, 720.0f, 576.0f}, Case{4, 720.0f, 432.0f}})
    {
        SCOPED_TRACE(c.voices);
        auto chorus = makeChorus();
        chorus.setDepth(1.0f);
        chorus.setSpread(1.0f);
        chorus.setMix(1.0f);
        chorus.setNumVoices(c.voices);

        juce::AudioBuffer<float> buffer(2, 1000);
        for (int i = 0; i < 1000; ++i)
            buffer.setSample(0, i, (float)i / 1024.0f), buffer.setSample(1, i, (float)i / 1024.0f);
        // One sample at a time, the LFOs put back before each.
        for (int i = 0; i < 1000; ++i)
        {
            // Putting the phases back before each sample freezes the LFOs, so the delays stay
            // exact for the whole ramp.
            chorus.setPhases({0.25f, 0.0f, 0.0f, 0.75f});
            // Refers to one frame of the buffer in place, so the processed sample is written back
            // into it.
            juce::AudioBuffer<float> one(buffer.getArrayOfWritePointers(), 2, i, 1);
            chorus.process(one);
        }

        EXPECT_NEAR(buffer.getSample(0, 999), (999.0f - c.leftDelay) / 1024.0f, 1.0e-4f);
        EXPECT_NEAR(buffer.getSample(1, 999), (999.0f - c.rightDelay) / 1024.0f, 1.0e-4f);
    }
}

// Spread 0 must make the two sides identical sample for sample; the energy check proves they are
// not simply silent.
TEST(ChorusUnit, SpreadZeroGivesBothSidesTheMean)
{
    auto chorus = makeChorus();
    chorus.setDepth(0.8f);
    chorus.setSpread(0.0f);
    chorus.setMix(1.0f);
    chorus.setNumVoices(4);
    auto buffer = makeNoise(2, 4096, 0.5f);
    processInBlocks(chorus, buffer);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(buffer.getSample(0, i), buffer.getSample(1, i)) << i;
    EXPECT_GT(energy(buffer, 0, 2048, 2048), 1.0);
}

// The 700-sample warm-up fills part of the line so a later change would show. At mix 0 the audio,
// LFO phases, write index and line must all stay as they were.
TEST(ChorusUnit, MixZeroSkipsTheBlockAndFreezesTheLfos)
{
    auto chorus = makeChorus();
    chorus.setMix(0.5f);
    auto warmUp = makeNoise(2, 700, 0.5f, 2);
    chorus.process(warmUp);
    const auto phases = chorus.getPhases();
    const auto lineLeft = chorus.getLeftLine();
    const int writeIndex = chorus.getWriteIndex();

    chorus.setMix(0.0f);
    EXPECT_TRUE(leavesNoiseUntouched(chorus));
    EXPECT_EQ(chorus.getPhases(), phases);
    EXPECT_EQ(chorus.getWriteIndex(), writeIndex);
    EXPECT_EQ(chorus.getLeftLine(), lineLeft);
}

// After dropping to two voices, only voices 0 and 1 advance; voices 2 and 3 keep their phases
// exactly.
TEST(ChorusUnit, UnusedVoicesKeepTheirPhases)
{
    auto chorus = makeChorus();
    chorus.setMix(1.0f);
    chorus.setNumVoices(4);
    chorus.setRate(3.0f);
    auto first = makeNoise(2, 512, 0.5f);
    chorus.process(first);
    const auto phasesAfterFour = chorus.getPhases();

    chorus.setNumVoices(2);
    auto second = makeNoise(2, 512, 0.5f);
    chorus.process(second);
    EXPECT_NE(chorus.getPhases()[0], phasesAfterFour[0]);
    EXPECT_NE(chorus.getPhases()[1], phasesAfterFour[1]);
    EXPECT_EQ(chorus.getPhases()[2], phasesAfterFour[2]);
    EXPECT_EQ(chorus.getPhases()[3], phasesAfterFour[3]);
}

// With three voices and partial spread, a mono buffer must give what the left side of a stereo run
// gives.
TEST(ChorusUnit, MonoBufferReadsChannelZeroAsBothSides)
{
    EXPECT_TRUE(monoMatchesStereoLeft<ChorusUnit>(
        [](ChorusUnit& c)
        {
            c.setMix(0.6f);
            c.setDepth(0.9f);
            c.setSpread(0.7f);
            c.setNumVoices(3);
        },
        3000));
}

// Infinite depth and rate, NaN spread, 100 voices and samples near the float limit must still give
// finite output and phases in [0, 1). A NaN rate falls back to 0.5 Hz and 1000 Hz is clamped to 20
// Hz, and the increment follows the clamped rate.
TEST(ChorusUnit, HostileSettingsStayFiniteAndInsideTheLine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    auto chorus = makeChorus();
    chorus.setMix(1.0f);
    chorus.setDepth(inf);
    chorus.setSpread(nan);
    chorus.setNumVoices(100);
    chorus.setRate(inf);
    auto buffer = makeNoise(2, 2048, 1.0e30f);
    buffer.setSample(0, 5, std::numeric_limits<float>::max());
    buffer.setSample(1, 6, -std::numeric_limits<float>::max());
    processInBlocks(chorus, buffer);
    EXPECT_TRUE(allFinite(buffer));
    for (const float phase : chorus.getPhases())
    {
        EXPECT_GE(phase, 0.0f);
        EXPECT_LT(phase, 1.0f);
    }

    chorus.setRate(nan);
    EXPECT_EQ(chorus.getRate(), 0.5f);
    chorus.setRate(1000.0f);
    EXPECT_EQ(chorus.getRate(), 20.0f);
    EXPECT_FLOAT_EQ(chorus.getPhaseIncrement(), 20.0f / 48000.0f);

    // Reads far outside the line are clamped into it.
    for (const float d : {nan, inf, -inf, -5.0f, 1.0e9f})
        EXPECT_TRUE(std::isfinite(chorus.readInterpolated(chorus.getLeftLine(), d)));
}

// Without prepare there are no lines: processing leaves the input as it was and any read returns
// 0.
TEST(ChorusUnit, UnpreparedUnitDoesNothing)
{
    ChorusUnit chorus;
    chorus.setMix(1.0f);
    EXPECT_TRUE(leavesNoiseUntouched(chorus));
    EXPECT_EQ(chorus.readInterpolated(chorus.getLeftLine(), 10.0f), 0.0f);
}

// Zero, negative and NaN rates size the lines as at 48 kHz (1057), and a huge rate is kept under
// 20000 samples.
TEST(ChorusUnit, UnusableSampleRatesFallBackToTheDefaultRate)
{
    for (double rate : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
    {
        SCOPED_TRACE(rate);
        auto chorus = makeChorus(rate);
        EXPECT_EQ(chorus.getBufferLength(), 1057);
        EXPECT_TRUE(std::isfinite(chorus.getPhaseIncrement()));
    }
    // An absurd rate does not size absurd lines.
    EXPECT_LT(makeChorus(1.0e12).getBufferLength(), 20000);
}

// Reset zeroes the write index and the lines but keeps the LFO phases. The 1200 samples of silence
// afterwards are longer than the 1057-sample line, so any noise left in it would show up.
TEST(ChorusUnit, ResetClearsLinesButKeepsPhases)
{
    auto chorus = makeChorus();
    chorus.setMix(1.0f);
    auto buffer = makeNoise(2, 600, 0.5f);
    chorus.process(buffer);
    const auto phases = chorus.getPhases();
    chorus.reset();
    EXPECT_EQ(chorus.getWriteIndex(), 0);
    EXPECT_EQ(chorus.getPhases(), phases);

    juce::AudioBuffer<float> silence(2, 1200);
    silence.clear();
    chorus.process(silence);
    EXPECT_EQ(silence.getMagnitude(0, 1200), 0.0f);
}
