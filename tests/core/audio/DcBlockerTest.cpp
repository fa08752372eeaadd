/*
 * Tests the DC blocker: a constant offset decays to nothing while its leading step passes, a 30 Hz
 * tone loses less than a third of a decibel, prepare and reset both clear the filter's memory,
 * unusable sample rates give the 48 kHz pole, and a decaying tail is cut to exact zero. Each test
 * calls prepare, then process, and reads samples or getPole back.
 */
#include "core/audio/DcBlocker.h"
#include "support/EffectTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Qorv::DcBlocker;

namespace
{
// Root mean square in double over one channel's range; the gain test divides one RMS by another,
// so the window length cancels out.
double rms(const juce::AudioBuffer<float>& buffer, int channel, int start, int numSamples)
{
    double sum = 0.0;
    for (int i = start; i < start + numSamples; ++i)
        sum += (double)buffer.getSample(channel, i) * buffer.getSample(channel, i);
    return std::sqrt(sum / numSamples);
}
} // namespace

TEST(DcBlocker, ConstantOffsetDecaysToNothing)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        DcBlocker blocker;
        blocker.prepare(rate);
        auto buffer = QorvTest::makeConstant(2, (int)rate, 0.5f); // one second
        // Fed in 512-sample views of the same buffer, so the filter state has to carry across
        // block boundaries.
        for (int start = 0; start < buffer.getNumSamples(); start += 512)
        {
            juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), 2, start,
                                           juce::jmin(512, buffer.getNumSamples() - start));
            blocker.process(block);
        }
        // Exact equality: the first output sample is the input itself, before the filter has
        // anything to subtract.
        EXPECT_EQ(buffer.getSample(0, 0), 0.5f); // a step passes at once
        const int quarter = (int)(rate * 0.25);
        // After a quarter second the offset must be more than 60 dB down, below 0.1 % of 0.5.
        EXPECT_LT(std::abs(buffer.getSample(0, quarter)), 0.5f * 0.001f);
        // Checks the second channel too, at the very end of the second.
        EXPECT_LT(std::abs(buffer.getSample(1, buffer.getNumSamples() - 1)), 1.0e-6f);
    }
}

TEST(DcBlocker, ThirtyHertzPassesWithinAThirdOfADecibel)
{
    for (const double rate : {44100.0, 48000.0})
    {
        SCOPED_TRACE(rate);
        DcBlocker blocker;
        blocker.prepare(rate);
        const int n = (int)(rate * 2.0);
        juce::AudioBuffer<float> buffer(1, n), input(1, n);
        for (int i = 0; i < n; ++i)
            input.setSample(0, i, 0.5f * (float)std::sin(juce::MathConstants<double>::twoPi * 30.0 * i / rate));
        buffer.makeCopyOf(input);
        blocker.process(buffer);

        // Whole cycles of the second second, once the start has settled.
        const int start = (int)rate, length = (int)(rate / 30.0 * 29.0);
        const double gainDb = 20.0 * std::log10(rms(buffer, 0, start, length) / rms(input, 0, start, length));
        EXPECT_GT(gainDb, -0.3);
        // The upper bound also rules out any boost of the tone.
        EXPECT_LT(gainDb, 0.01);
    }
}

TEST(DcBlocker, PrepareAndResetClearTheState)
{
    DcBlocker blocker;
    blocker.prepare(48000.0);
    auto loud = QorvTest::makeConstant(2, 256, 0.8f);
    blocker.process(loud);

    // Both ways of clearing are tried, each after the filter has just been charged with a 0.8
    // offset.
    for (const bool byPrepare : {false, true})
    {
        SCOPED_TRACE(byPrepare);
        auto again = QorvTest::makeConstant(2, 256, 0.8f);
        blocker.process(again);
        byPrepare ? blocker.prepare(44100.0) : blocker.reset();
        auto silence = QorvTest::makeConstant(2, 256, 0.0f);
        blocker.process(silence);
        // A filter still holding that charge would send a decaying tail into the silence, which
        // would give a magnitude above zero.
        EXPECT_EQ(silence.getMagnitude(0, 256), 0.0f);
    }
}

TEST(DcBlocker, UnusableRatesGiveTheDefaultRatePole)
{
    DcBlocker reference;
    reference.prepare(48000.0);
    for (const double rate : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
    {
        DcBlocker blocker;
        blocker.prepare(rate);
        EXPECT_EQ(blocker.getPole(), reference.getPole()) << rate;
    }
    // A pole this close to 1 is what keeps the cutoff low enough for 30 Hz to pass.
    EXPECT_GT(reference.getPole(), 0.999f);
    EXPECT_LT(reference.getPole(), 1.0f);
}

TEST(DcBlocker, SilenceAfterAnInaudibleTailIsExactlyZero)
{
    DcBlocker blocker;
    blocker.prepare(48000.0);
    auto buffer = QorvTest::makeConstant(2, 48000, 0.0f);
    // 4800 samples are a tenth of a second at 48 kHz.
    for (int i = 0; i < 4800; ++i) // a tenth of a second of offset, then silence
        buffer.setSample(0, i, 0.5f), buffer.setSample(1, i, 0.5f);
    blocker.process(buffer);

    // The tail decays as it would, and once it is below -100 dBFS the output is 0, not a tail that never ends.
    EXPECT_LT(buffer.getSample(0, 4801), -0.4f);
    int firstZero = -1;
    for (int i = 4800; i < 48000 && firstZero < 0; ++i)
        if (buffer.getSample(0, i) == 0.0f)
            firstZero = i;
    ASSERT_GT(firstZero, 4800);
    // The last nonzero sample lies within one pole step of the floor: one more multiply by the
    // pole would have taken it below silenceFloor.
    EXPECT_LT(std::abs(buffer.getSample(0, firstZero - 1)), DcBlocker::silenceFloor / blocker.getPole());
    EXPECT_EQ(buffer.getMagnitude(0, firstZero, 48000 - firstZero), 0.0f);
    EXPECT_EQ(buffer.getMagnitude(1, firstZero, 48000 - firstZero), 0.0f);
}
