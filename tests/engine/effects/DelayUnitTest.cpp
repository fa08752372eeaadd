/*
 * Checks the stereo delay unit, at 48 kHz unless a test says otherwise: line sizing, how time and
 * tone settings are converted, where echoes land, ping-pong, feedback decay, and that hostile
 * input or a missing prepare still gives finite output. Each test gets a prepared unit from
 * makeDelay and sets its parameters. It then runs impulse or noise buffers through process or
 * processInBlocks and checks the output against the lines, write index and tone states that the
 * unit exposes. Every case builds a fresh unit, so no test depends on state left by another.
 */
#include "engine/effects/DelayUnit.h"
#include "support/EffectTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

using Qorv::DelayUnit;
using namespace QorvTest;

namespace
{
// Only prepares the unit at the given rate, so every other setting stays at its default; the first
// test checks those defaults (250 ms, 4 kHz tone).
DelayUnit makeDelay(double rate = 48000.0)
{
    return preparedUnit<DelayUnit>(rate);
}

// A delay with both sides at the same time.
DelayUnit makeDelay(float mix, float feedback, float ms)
{
    auto delay = preparedUnit<DelayUnit>();
    delay.setMix(mix);
    delay.setFeedback(feedback);
    delay.setTimeLeft(ms);
    delay.setTimeRight(ms);
    return delay;
}

// The largest absolute sample of a channel within [start, start + length).
float peak(const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    return buffer.getMagnitude(channel, start, length);
}
} // namespace

TEST(DelayUnit, PrepareSizesLinesForTwoSeconds)
{
    struct Case
    {
        double rate;
        int length;
    };
    // Each line holds two seconds of samples plus two: 2 × 44100 + 2 = 88202 and 2 × 48000 + 2 =
    // 96002.
    for (const auto c : {Case{44100.0, 88202}, Case{48000.0, 96002}})
    {
        SCOPED_TRACE(c.rate);
        auto delay = makeDelay(c.rate);
        EXPECT_EQ(delay.getBufferLength(), c.length);
        EXPECT_EQ(delay.getLeftLine().size(), (size_t)c.length);
        EXPECT_EQ(delay.getRightLine().size(), (size_t)c.length);
    }

    // The default time of 12000 samples is 250 ms at 48 kHz, and the default tone coefficient is
    // the one-pole value for a 4 kHz cutoff.
    auto delay = makeDelay();
    EXPECT_EQ(delay.getDelayLeftSamples(), 12000.0f);
    EXPECT_EQ(delay.getDelayRightSamples(), 12000.0f);
    EXPECT_NEAR(delay.getToneCoefficient(), 1.0f - std::exp(-juce::MathConstants<float>::twoPi * 4000.0f / 48000.0f),
                1.0e-6f);
}

TEST(DelayUnit, ToneSetsTheFeedbackLowPass)
{
    struct Case
    {
        float tone, coefficient;
    };
    // 1, 4 and 16 kHz at 48 kHz: 1 - exp(-2 pi fc / 48000).
    for (const auto c : {Case{-1.0f, 0.12269f}, Case{0.0f, 0.40762f}, Case{1.0f, 0.87686f}, Case{-7.0f, 0.12269f},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0.40762f}})
    {
        // Tone -7 is held to -1 (1 kHz), and NaN falls back to the centre value 0 (4 kHz), so
        // neither value reaches the exponent.
        SCOPED_TRACE(c.tone);
        auto delay = makeDelay();
        delay.setTone(c.tone);
        EXPECT_NEAR(delay.getToneCoefficient(), c.coefficient, 1.0e-5f);
    }
}

TEST(DelayUnit, TimesConvertToSamplesWithinOneToTwoThousandMs)
{
    struct Case
    {
        float ms, samples;
    };
    // At 48 kHz there are 48 samples per millisecond, so 250 ms gives 12000. 8000 ms is held to
    // the 2000 ms top (96000) and 0 ms to the 1 ms floor (48). NaN and infinity are not clamped;
    // they are replaced by the 250 ms default.
    for (const auto c : {Case{250.0f, 12000.0f}, Case{2000.0f, 96000.0f}, Case{8000.0f, 96000.0f}, Case{0.0f, 48.0f},
                         Case{std::numeric_limits<float>::quiet_NaN(), 12000.0f},
                         Case{std::numeric_limits<float>::infinity(), 12000.0f}})
    {
        SCOPED_TRACE(c.ms);
        auto delay = makeDelay();
        delay.setTimeLeft(c.ms);
        delay.setTimeRight(c.ms);
        EXPECT_EQ(delay.getDelayLeftSamples(), c.samples);
        EXPECT_EQ(delay.getDelayRightSamples(), c.samples);
    }
}

TEST(DelayUnit, EchoLagsByTheDelayTime)
{
    struct Case
    {
        float ms;
        int lag;
    };
    // Mix 1 with feedback 0 leaves only the wet signal, so the impulse at sample 0 is gone and
    // must come back exactly once, at full level, at the lag. The 1 ms case tests the shortest
    // time; the 2000 ms case tests the longest, which needs the whole two-second line.
    for (const auto c : {Case{250.0f, 12000}, Case{2000.0f, 96000}, Case{1.0f, 48}})
    {
        SCOPED_TRACE(c.ms);
        auto delay = makeDelay(1.0f, 0.0f, c.ms);

        // The 1024 samples after the echo leave room to show that no second echo follows.
        auto buffer = makeImpulse(2, c.lag + 1024, 0);
        processInBlocks(delay, buffer);
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ(buffer.getSample(ch, c.lag), 1.0f);
            EXPECT_EQ(peak(buffer, ch, 0, c.lag), 0.0f);
            EXPECT_EQ(peak(buffer, ch, c.lag + 1, 1023), 0.0f);
        }
    }
}

TEST(DelayUnit, PingPongAlternatesSides)
{
    // 100 ms at 48 kHz.
    constexpr int lag = 4800;
    for (const bool pingPong : {true, false})
    {
        SCOPED_TRACE(pingPong);
        auto delay = makeDelay(1.0f, 0.5f, 100.0f);
        // Tone 1 opens the feedback low-pass to 16 kHz, so later echoes keep most of their level.
        delay.setTone(1.0f);
        delay.setPingPong(pingPong);

        // The right channel must start silent, because without ping-pong its output is expected to
        // stay zero throughout.
        auto buffer = makeImpulse(2, 4 * lag, 0, 1.0f, 0);
        processInBlocks(delay, buffer);

        // The n-th echo sits just after n * lag (the feedback low-pass smears it by a few samples).
        const auto echo = [&](int channel, int n) { return peak(buffer, channel, n * lag, 64); };
        // The first echo arrives at full level on the left. With ping-pong each further pass
        // through the loop swaps sides, so the second echo is on the right and the third back on
        // the left, each cut roughly in half by feedback 0.5.
        EXPECT_EQ(echo(0, 1), 1.0f);
        EXPECT_EQ(echo(1, 1), 0.0f);
        if (pingPong)
        {
            EXPECT_EQ(echo(0, 2), 0.0f);
            EXPECT_GT(echo(1, 2), 0.2f);
            EXPECT_GT(echo(0, 3), 0.1f);
            EXPECT_EQ(echo(1, 3), 0.0f);
        }
        else
        {
            EXPECT_GT(echo(0, 2), 0.2f);
            EXPECT_GT(echo(0, 3), 0.1f);
            EXPECT_EQ(peak(buffer, 1, 0, 4 * lag), 0.0f);
        }
    }
}

TEST(DelayUnit, MaximumFeedbackStillDecays)
{
    // 10 ms is 480 samples. Feedback 0.98 with tone 1 leaves the loop at its least damped, so this
    // is the slowest decay the unit allows.
    auto delay = makeDelay(1.0f, 0.98f, 10.0f);
    delay.setTone(1.0f);

    constexpr int lag = 480;
    auto buffer = makeImpulse(2, 200 * lag, 0);
    processInBlocks(delay, buffer);
    // Starting above any possible echo level makes the first comparison pass. After that, every
    // twentieth echo (1, 21, ..., 181) must be quieter than the one before, and the last must fall
    // below 0.2.
    float previous = 2.0f;
    for (int n = 1; n < 200; n += 20)
    {
        const float echo = peak(buffer, 0, n * lag, lag);
        EXPECT_LT(echo, previous) << n;
        previous = echo;
    }
    EXPECT_LT(previous, 0.2f);
}

TEST(DelayUnit, MixZeroWithFeedbackKeepsFillingTheLines)
{
    auto delay = makeDelay(0.0f, 0.5f, 10.0f);

    auto buffer = makeImpulse(2, 256, 0);
    const auto input = buffer;
    // At mix 0 the block comes back bit for bit, yet the impulse is still written into the lines.
    delay.process(buffer);
    EXPECT_TRUE(sameBits(buffer, input));

    // Raising the mix makes the stored echo audible at once.
    delay.setMix(1.0f);
    juce::AudioBuffer<float> next(2, 512);
    next.clear();
    delay.process(next);
    // The echo of sample 0 is due 480 samples later. The first block already covered 256 of them,
    // so it lands at index 224 of this block, at full level now that mix is 1.
    EXPECT_EQ(next.getSample(0, 480 - 256), 1.0f);
}

TEST(DelayUnit, SilentSettingsSkipTheBlockAndKeepState)
{
    auto delay = makeDelay();
    delay.setMix(0.5f);
    auto warmUp = makeNoise(2, 1000, 0.5f, 5);
    delay.process(warmUp);
    const auto lineLeft = delay.getLeftLine();
    const int writeIndex = delay.getWriteIndex();
    const float state = delay.getToneStateLeft();

    // With mix and feedback both zero, nothing can be heard or stored, so process must leave the
    // block untouched. Write position, left tone state and left line stay as the warm-up left
    // them. Contrast the mix-0, feedback-0.5 test, where the lines keep filling.
    delay.setMix(0.0f);
    delay.setFeedback(0.0f);
    EXPECT_TRUE(leavesNoiseUntouched(delay));
    EXPECT_EQ(delay.getWriteIndex(), writeIndex);
    EXPECT_EQ(delay.getToneStateLeft(), state);
    EXPECT_EQ(delay.getLeftLine(), lineLeft);
}

TEST(DelayUnit, MonoBufferCarriesTheLeftLineEchoes)
{
    auto delay = makeDelay(1.0f, 0.0f, 10.0f); // 480 samples
    delay.setTimeRight(20.0f);                 // 960 samples
    // A one-channel buffer only carries the left line's echo, at 480, and nothing at the right
    // line's 960.
    auto buffer = makeImpulse(1, 2048, 0);
    processInBlocks(delay, buffer);
    EXPECT_EQ(buffer.getSample(0, 480), 1.0f);
    EXPECT_EQ(buffer.getSample(0, 960), 0.0f);
    // Both lines received the input.
    EXPECT_EQ(peak(buffer, 0, 0, 2048), 1.0f);
    // 2048 samples after the impulse was written, reading 2048 samples back from the right line
    // finds it, which shows the right line was fed too.
    EXPECT_EQ(delay.readInterpolated(delay.getRightLine(), 2048.0f), 1.0f);
}

TEST(DelayUnit, AbsurdTimesAreClampedIntoTheLine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each value here is passed as milliseconds and must be clamped or replaced before use. Under
    // feedback 0.9, processing has to return with finite output, and reading a line with the raw
    // value must also stay finite.
    for (const float samples : {nan, inf, -inf, -100.0f, 0.0f, 1.0e12f})
    {
        SCOPED_TRACE(samples);
        auto delay = makeDelay();
        delay.setMix(1.0f);
        delay.setFeedback(0.9f);
        delay.setTimeLeft(samples);
        delay.setTimeRight(samples);
        auto buffer = makeNoise(2, 2048, 0.5f);
        delay.process(buffer); // must return: no position search that never ends
        EXPECT_TRUE(allFinite(buffer));
        EXPECT_TRUE(std::isfinite(delay.readInterpolated(delay.getLeftLine(), samples)));
    }

    // A time beyond the line reads its oldest sample.
    auto delay = makeDelay();
    delay.setMix(1.0f);
    delay.setFeedback(0.0f);
    delay.setTimeLeft(1.0e12f);
    // After 96001 writes into the 96002-sample line, the impulse from sample 0 is the oldest
    // stored sample, which is where the clamped 1e12 read lands.
    auto buffer = makeImpulse(2, 96001, 0);
    processInBlocks(delay, buffer);
    EXPECT_EQ(delay.readInterpolated(delay.getLeftLine(), 1.0e12f), 1.0f);
}

TEST(DelayUnit, FiniteInputStaysFiniteAndOneBadSampleDoesNotPoisonTheLoop)
{
    auto delay = makeDelay();
    delay.setMix(1.0f);
    delay.setFeedback(std::numeric_limits<float>::infinity()); // limited to the largest feedback
    delay.setPingPong(true);
    delay.setTimeLeft(5.0f);
    delay.setTimeRight(7.0f);

    // Noise at 1e30, plus float max on two samples, with ping-pong and short unequal times, must
    // not overflow to infinity inside the loop.
    auto loud = makeNoise(2, 48000, 1.0e30f);
    loud.setSample(0, 10, std::numeric_limits<float>::max());
    loud.setSample(1, 11, -std::numeric_limits<float>::max());
    processInBlocks(delay, loud);
    EXPECT_TRUE(allFinite(loud));

    // NaN and infinity appear at sample 0 only. Every later sample and both tone states must stay
    // finite, so a non-finite input is not carried around the feedback loop.
    auto poisoned = makeNoise(2, 4800, 0.5f);
    poisoned.setSample(0, 0, std::numeric_limits<float>::quiet_NaN());
    poisoned.setSample(1, 0, std::numeric_limits<float>::infinity());
    processInBlocks(delay, poisoned);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 1; i < 4800; ++i)
            ASSERT_TRUE(std::isfinite(poisoned.getSample(ch, i))) << ch << " " << i;
    EXPECT_TRUE(std::isfinite(delay.getToneStateLeft()));
    EXPECT_TRUE(std::isfinite(delay.getToneStateRight()));
}

TEST(DelayUnit, UnpreparedOrBadlyPreparedUnitIsHarmless)
{
    // This unit was never prepared, so its lines are empty: process leaves the block alone and a
    // read returns 0.
    DelayUnit unprepared;
    unprepared.setMix(1.0f);
    unprepared.setTimeLeft(2.0f);
    EXPECT_TRUE(leavesNoiseUntouched(unprepared));
    EXPECT_EQ(unprepared.readInterpolated(unprepared.getLeftLine(), 10.0f), 0.0f);
    unprepared.setTone(1.0f);
    EXPECT_TRUE(std::isfinite(unprepared.getToneCoefficient()));

    // A rate of 0, a negative rate or an infinite rate falls back to 48 kHz, as the 96002-sample
    // line and the 12000-sample default time show.
    for (double rate : {0.0, -48000.0, std::numeric_limits<double>::infinity()})
    {
        SCOPED_TRACE(rate);
        auto delay = makeDelay(rate);
        EXPECT_EQ(delay.getBufferLength(), 96002);
        EXPECT_EQ(delay.getDelayLeftSamples(), 12000.0f);
        delay.setTone(0.0f);
        delay.setTimeLeft(100.0f);
        EXPECT_TRUE(std::isfinite(delay.getToneCoefficient()));
        EXPECT_TRUE(std::isfinite(delay.getDelayLeftSamples()));
    }
}

TEST(DelayUnit, ResetSilencesTheTail)
{
    auto delay = makeDelay();
    delay.setMix(1.0f);
    delay.setFeedback(0.9f);
    auto buffer = makeNoise(2, 4096, 0.5f);
    processInBlocks(delay, buffer);
    // reset returns the write position to 0 and must also empty the lines. Otherwise 30000 silent
    // samples, longer than the 250 ms default time, would still carry echoes of the noise.
    delay.reset();
    EXPECT_EQ(delay.getWriteIndex(), 0);

    juce::AudioBuffer<float> silence(2, 30000);
    silence.clear();
    processInBlocks(delay, silence);
    EXPECT_EQ(silence.getMagnitude(0, 30000), 0.0f);
}
