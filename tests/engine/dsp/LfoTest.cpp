/*
 * Checks the Lfo's parameter handling and its per-sample output. This covers start phase from
 * degrees, shape values at fixed phases, rate clamping with a 1 Hz fallback, tempo-synced division
 * rates, fade-in, retrigger, the sample-and-hold and random shapes, amount scaling and phase
 * wrapping. makeLfo sets up the usual order of prepare, setShape, setAmount and setRate. Tests
 * then either set phase and call getValue, or call noteOn and getNextSample, and they read the
 * public fields phase, startPhase, increment, heldRandom and smoothFrom directly.
 */
#include "engine/dsp/Lfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Qorv::Lfo;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

Lfo makeLfo(Lfo::Shape shape, float rateHz, double sampleRate = 48000.0)
{
    Lfo lfo;
    lfo.prepare(sampleRate);
    lfo.setShape(shape);
    // With amount 1, getNextSample returns the raw shape value unless a test changes the amount.
    lfo.setAmount(1.0f);
    lfo.setRate(rateHz);
    return lfo;
}

// Degrees fold into [0, 1): -90 gives 0.75, 450 gives 0.25, and NaN or infinity gives 0.
TEST(Lfo, StartPhaseFromDegrees)
{
    struct Case
    {
        float degrees;
        float phase;
    } cases[] = {{-90.0f, 0.75f}, {180.0f, 0.5f},  {-180.0f, 0.5f}, {0.0f, 0.0f}, {360.0f, 0.0f},
                 {450.0f, 0.25f}, {-720.0f, 0.0f}, {-1e-6f, 0.0f},  {nan, 0.0f},  {inf, 0.0f}};
    for (const auto& c : cases)
    {
        Lfo lfo;
        lfo.setPhaseDegrees(c.degrees);
        EXPECT_NEAR(lfo.startPhase, c.phase, 1e-6f) << c.degrees;
        // -1e-6 degrees is -2.8e-9 of a cycle, and adding 1 to it rounds to exactly 1.0f. This
        // bound checks that such a value lands on 0 instead.
        EXPECT_LT(lfo.startPhase, 1.0f);
    }
}

TEST(Lfo, ShapeValues)
{
    struct Case
    {
        Lfo::Shape shape;
        double phase;
        float value;
    } cases[] = {
        {Lfo::Shape::Sine, 0.25, 1.0f},    {Lfo::Shape::Sine, 0.75, -1.0f},         {Lfo::Shape::Triangle, 0.0, -1.0f},
        {Lfo::Shape::Triangle, 0.5, 1.0f}, {Lfo::Shape::Triangle, 0.25, 0.0f},      {Lfo::Shape::SawUp, 0.0, -1.0f},
        {Lfo::Shape::SawUp, 0.75, 0.5f},   {Lfo::Shape::SawDown, 0.75, -0.5f},      {Lfo::Shape::Square, 0.49, 1.0f},
        {Lfo::Shape::Square, 0.5, -1.0f},  {static_cast<Lfo::Shape>(9), 0.3, 0.0f},
    };
    for (const auto& c : cases)
    {
        auto lfo = makeLfo(c.shape, 1.0f);
        // getValue reads the shape at the phase just set without advancing it.
        lfo.phase = c.phase;
        EXPECT_NEAR(lfo.getValue(), c.value, 1e-6f) << "shape " << (int)c.shape << " phase " << c.phase;
    }
}

// Rates are held between 0.001 and 200 Hz, while zero, negative and non-finite rates fall back to
// 1 Hz.
TEST(Lfo, RateLimitsAndFallback)
{
    struct Case
    {
        float hz;
        double expectedHz;
    } cases[] = {{0.01f, 0.01}, {0.0001f, 0.001}, {500.0f, 200.0}, {0.0f, 1.0},
                 {-3.0f, 1.0},  {nan, 1.0},       {inf, 1.0},      {-inf, 1.0}};
    for (const auto& c : cases)
    {
        auto lfo = makeLfo(Lfo::Shape::Sine, c.hz);
        // The increment is cycles per sample, so multiplying by the 48 kHz rate recovers Hz.
        EXPECT_NEAR(lfo.increment * 48000.0, c.expectedHz, c.expectedHz * 1e-6) << c.hz;
    }
}

// A float phase would freeze at 0.001 Hz and run 8 % slow at 0.01 Hz; the cycle length must be exact.
TEST(Lfo, SlowRatesKeepTime)
{
    for (float hz : {0.01f, 0.001f})
    {
        auto lfo = makeLfo(Lfo::Shape::SawUp, hz);
        // The float 0.01f is widened to double before dividing, so the period matches the rate the
        // Lfo actually received: about 4.8 million samples at 0.01 Hz and 48 million at 0.001 Hz.
        const long expectedPeriod = std::lround(48000.0 / static_cast<double>(hz));
        const long samples = expectedPeriod / 4;
        for (long i = 0; i < samples; ++i)
            lfo.getNextSample();
        EXPECT_NEAR(lfo.phase, 0.25, 1e-5) << hz;

        // Count on to the wrap: one full cycle from the start.
        long n = samples;
        double previous = lfo.phase;
        // The loop stops at the first wrap, seen as the phase falling, or after two periods if no
        // wrap comes.
        while (n < 2 * expectedPeriod)
        {
            lfo.getNextSample();
            ++n;
            if (lfo.phase < previous)
                break;
            previous = lfo.phase;
        }
        // The tolerance is 1e-5 of the period: 48 samples at 0.01 Hz and 480 at 0.001 Hz.
        EXPECT_NEAR(static_cast<double>(n), static_cast<double>(expectedPeriod), expectedPeriod * 1e-5) << hz;
    }
}

// Index 12 at 120 BPM is 2 Hz, and rates scale with tempo: index 1 is 48 Hz at 120 BPM and 48 ×
// 999/120 = 399.6 Hz at 999 BPM. Fractional indices truncate (12.9 acts as 12), indices are held
// between 0 and 24 with NaN taken as 0, and a tempo that is not positive or finite gives 1 Hz.
TEST(Lfo, TempoSyncedRates)
{
    struct Case
    {
        float index;
        double bpm;
        float hz;
    } cases[] = {
        {0.0f, 120.0, 32.0f},    {1.0f, 120.0, 48.0f},        {2.0f, 120.0, 64.0f / 3.0f}, {12.0f, 120.0, 2.0f},
        {13.0f, 120.0, 3.0f},    {14.0f, 120.0, 4.0f / 3.0f}, {21.0f, 120.0, 0.25f},       {23.0f, 120.0, 1.0f / 6.0f},
        {24.0f, 120.0, 0.125f},  {12.9f, 120.0, 2.0f},        {-4.0f, 120.0, 32.0f},       {99.0f, 120.0, 0.125f},
        {nan, 120.0, 32.0f},     {12.0f, 0.0, 1.0f},          {12.0f, -60.0, 1.0f},        {12.0f, std::nan(""), 1.0f},
        {12.0f, HUGE_VAL, 1.0f}, {1.0f, 999.0, 399.6f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Lfo::tempoSyncedRateHz(c.index, c.bpm), c.hz, c.hz * 1e-5f) << c.index << " @ " << c.bpm;

    // Every division at tempo 0 runs at the fallback rate.
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(Lfo::tempoSyncedRateHz(static_cast<float>(i), 0.0), 1.0f);

    // "1/64T" at 999 BPM is held at the LFO's maximum.
    auto lfo = makeLfo(Lfo::Shape::Sine, Lfo::tempoSyncedRateHz(1.0f, 999.0));
    EXPECT_NEAR(lfo.increment * 48000.0, 200.0, 1e-4);
}

TEST(Lfo, FadeInRisesLinearlyFromZero)
{
    // At 0.001 Hz the square stays at +1 for 500 s, so each output here is the fade gain alone.
    auto lfo = makeLfo(Lfo::Shape::Square, 0.001f);
    lfo.setFadeIn(1.0f);
    lfo.noteOn();
    EXPECT_EQ(lfo.getNextSample(), 0.0f);
    for (int i = 1; i < 48000; ++i)
    {
        const float v = lfo.getNextSample();
        if (i == 24000 || i == 47999)
        {
            // A one-second fade at 48 kHz gives sample i the gain i/48000, so sample 24000 gives
            // 0.5.
            EXPECT_FLOAT_EQ(v, static_cast<float>(i) / 48000.0f);
        }
    }
    EXPECT_EQ(lfo.getNextSample(), 1.0f);

    // The fade restarts at every note start, with or without retrigger.
    lfo.noteOn();
    EXPECT_EQ(lfo.getNextSample(), 0.0f);
}

// At 100 Hz a cycle is 480 samples. Retrigger with a 90° start puts the phase back to 0.25 on
// noteOn, and noteOn also draws a new held value and sets smoothFrom to it.
TEST(Lfo, RetriggerRestartsPhaseAndDrawsFreshValues)
{
    auto lfo = makeLfo(Lfo::Shape::SampleAndHold, 100.0f);
    lfo.setPhaseDegrees(90.0f);
    lfo.setRetrigger(true);
    for (int i = 0; i < 100; ++i)
        lfo.getNextSample();
    const float heldBefore = lfo.heldRandom;
    lfo.noteOn();
    EXPECT_DOUBLE_EQ(lfo.phase, 0.25);
    EXPECT_NE(lfo.heldRandom, heldBefore);
    EXPECT_EQ(lfo.smoothFrom, lfo.heldRandom);

    // S&H holds its value through the cycle and changes at the wrap.
    const float held = lfo.getNextSample();
    EXPECT_EQ(held, lfo.heldRandom);
    int changes = 0;
    float last = held;
    // Starting from phase 0.25, four cycles cross exactly four wraps, and the held value changes
    // only at a wrap.
    for (int i = 0; i < 480 * 4; ++i) // four cycles at 100 Hz
    {
        const float v = lfo.getNextSample();
        changes += v != last ? 1 : 0;
        last = v;
        ASSERT_GE(v, -1.0f);
        ASSERT_LT(v, 1.0f);
    }
    EXPECT_EQ(changes, 4);

    // Without retrigger the phase runs on.
    lfo.setRetrigger(false);
    const double phaseBefore = lfo.phase;
    // Without retrigger, noteOn leaves the phase where it was.
    lfo.noteOn();
    EXPECT_EQ(lfo.phase, phaseBefore);
}

TEST(Lfo, RandomShapeIsContinuousAcrossWraps)
{
    // At 50 Hz a cycle is 960 samples, and the random shape glides across at most the full span of
    // 2 in that time.
    auto lfo = makeLfo(Lfo::Shape::Random, 50.0f);
    float previous = lfo.getNextSample();
    for (int i = 0; i < 48000; ++i)
    {
        const float v = lfo.getNextSample();
        // A segment spans at most 2 in 960 samples.
        ASSERT_LT(std::abs(v - previous), 2.0f / 960.0f + 1e-4f) << i;
        previous = v;
    }
}

TEST(Lfo, AmountScalesOutput)
{
    auto lfo = makeLfo(Lfo::Shape::Square, 1.0f);
    lfo.setAmount(0.0f);
    EXPECT_EQ(lfo.getNextSample(), 0.0f);
    lfo.setAmount(0.5f);
    // The square at phase 0 is +1, and the first advance of 1/48000 keeps it there, so the output
    // equals the amount.
    EXPECT_EQ(lfo.getNextSample(), 0.5f);
    // A NaN amount silences the output instead of passing the NaN on.
    lfo.setAmount(nan);
    EXPECT_EQ(lfo.getNextSample(), 0.0f);
}

TEST(Lfo, PhaseStaysInRangeAtExtremeRates)
{
    // A very low sample rate makes even the maximum rate step past a whole cycle.
    auto lfo = makeLfo(Lfo::Shape::SawUp, 200.0f, 150.0);
    for (int i = 0; i < 1000; ++i)
    {
        const float v = lfo.getNextSample();
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_GE(lfo.phase, 0.0);
        ASSERT_LT(lfo.phase, 1.0);
    }
}
} // namespace
