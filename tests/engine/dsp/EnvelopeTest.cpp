/*
 * Tests an ADSR envelope that advances one sample per getNextSample call and moves through the
 * Attack, Decay, Sustain, Release and Idle stages. A helper builds an envelope with its rate,
 * curve and times. Another counts the ticks spent in a stage, so stage lengths can be checked in
 * samples. The cases cover the curve law, exact stage lengths up to 192 kHz, velocity scaling,
 * retriggering during release, note-off during attack, sustain changes, a zero sustain, idle
 * behaviour, and input that is NaN or infinite.
 */
#include "engine/dsp/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Qorv::Envelope;

Envelope makeEnvelope(double rate, Envelope::Curve curve, float a, float d, float s, float r)
{
    Envelope env;
    // prepare runs before the times are set, so they are applied at the chosen rate.
    env.prepare(rate);
    env.setCurve(curve);
    env.setAttack(a);
    env.setDecay(d);
    env.setSustain(s);
    env.setRelease(r);
    return env;
}

// Ticks until the envelope leaves the given stage (the tick that ends it included).
long ticksInStage(Envelope& env, int stage, long limit = 100000000)
{
    // The limit ends the loop even if the stage never ends. In that case the count returned equals
    // the limit.
    long n = 0;
    while (env.getStage() == stage && n < limit)
    {
        env.getNextSample();
        ++n;
    }
    return n;
}

TEST(Envelope, CurveLawAtHalfProgress)
{
    struct Case
    {
        Envelope::Curve curve;
        float expected;
    } cases[] = {{Envelope::Curve::Linear, 0.5f},
                 {Envelope::Curve::Exp, 0.92414f},
                 {Envelope::Curve::Log, 0.07586f},
                 {static_cast<Envelope::Curve>(7), 0.5f}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR(Envelope::applyCurve(c.curve, 0.5f), c.expected, 1e-5f) << (int)c.curve;
        EXPECT_NEAR(Envelope::applyCurve(c.curve, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Envelope::applyCurve(c.curve, 1.0f), 1.0f, 1e-6f);
    }
}

// Every tick of a rising and a falling stage follows start + curve(progress) * (target - start).
TEST(Envelope, StagesFollowTheCurveLaw)
{
    for (auto curve : {Envelope::Curve::Linear, Envelope::Curve::Exp, Envelope::Curve::Log})
    {
        auto env = makeEnvelope(48000.0, curve, 0.0625f, 0.125f, 0.3f, 0.2f);
        env.noteOn(1.0f);
        // 0.0625 s at 48 kHz is 3000 ticks.
        const long attackTicks = 3000; // 0.0625 s, a time that float holds exactly
        for (long i = 1; i < attackTicks; ++i)
        {
            // Progress is computed in double, i / 3000.0, before being handed to the curve.
            const float expected = Envelope::applyCurve(curve, static_cast<float>(i / 3000.0));
            ASSERT_NEAR(env.getNextSample(), expected, 2e-6f) << "curve " << (int)curve << " attack tick " << i;
        }
        // The last attack tick lands exactly on 1 and moves the stage to Decay.
        EXPECT_EQ(env.getNextSample(), 1.0f);
        EXPECT_EQ(env.getStage(), Envelope::Decay);

        // The decay takes 0.125 s, which is 6000 ticks, falling from 1 to the sustain level of
        // 0.3.
        for (long i = 1; i < 6000; ++i)
        {
            const float expected = 1.0f + Envelope::applyCurve(curve, static_cast<float>(i / 6000.0)) * (0.3f - 1.0f);
            ASSERT_NEAR(env.getNextSample(), expected, 2e-6f) << "curve " << (int)curve << " decay tick " << i;
        }
        EXPECT_FLOAT_EQ(env.getNextSample(), 0.3f);
        EXPECT_EQ(env.getStage(), Envelope::Sustain);
    }
}

TEST(Envelope, StageLengthsInSamples)
{
    struct Case
    {
        double rate;
        float seconds;
        long expectedTicks;
    } cases[] = {
        {48000.0, 0.0f, 5},         // 0 s becomes 0.0001 s = 4.8 samples: ends on the fifth tick
        {8000.0, 0.0001f, 1},       // below one sample: exactly one
        {44100.0, 1.0f, 44100},     //
        {96000.0, 10.0f, 960000},   // long stages must not drift (float progress would be a percent off)
        {192000.0, 10.0f, 1920000}, //
    };
    for (const auto& c : cases)
    {
        // Attack and release use the same time and the decay is 1 s, so one expected count serves
        // both stages.
        auto env = makeEnvelope(c.rate, Envelope::Curve::Exp, c.seconds, 1.0f, 0.5f, c.seconds);
        env.noteOn(1.0f);
        EXPECT_EQ(ticksInStage(env, Envelope::Attack), c.expectedTicks) << c.rate << " Hz " << c.seconds << " s";

        // The release from sustain takes as long.
        ticksInStage(env, Envelope::Decay);
        env.noteOff();
        EXPECT_EQ(ticksInStage(env, Envelope::Release), c.expectedTicks) << c.rate << " Hz " << c.seconds << " s";
        // The release ends at exactly 0.
        EXPECT_EQ(env.getValue(), 0.0f);
    }
}

TEST(Envelope, VelocityScalesPeakAndSustain)
{
    auto env = makeEnvelope(48000.0, Envelope::Curve::Linear, 0.001f, 0.001f, 0.5f, 0.1f);
    env.setVelocityAmount(0.5f);
    env.noteOn(0.2f);
    // The peak is 1 - 0.5 * (1 - 0.2) = 0.6, and the sustain is 0.5 * 0.6 = 0.3.
    EXPECT_FLOAT_EQ(env.getPeak(), 0.6f);
    ticksInStage(env, Envelope::Attack);
    ticksInStage(env, Envelope::Decay);
    EXPECT_FLOAT_EQ(env.getNextSample(), 0.3f);

    env.setVelocityAmount(0.0f);
    env.noteOn(0.2f);
    // With amount 0 velocity has no effect. With amount 1 the peak equals the velocity: 1 - 1 *
    // 0.75 = 0.25.
    EXPECT_FLOAT_EQ(env.getPeak(), 1.0f);
    env.setVelocityAmount(1.0f);
    env.noteOn(0.25f);
    EXPECT_FLOAT_EQ(env.getPeak(), 0.25f);
}

TEST(Envelope, NoteOnDuringReleaseContinuesWithoutDrop)
{
    auto env = makeEnvelope(48000.0, Envelope::Curve::Exp, 0.01f, 0.05f, 0.7f, 0.5f);
    env.noteOn(1.0f);
    // 10000 ticks pass the 480-tick attack and the 2400-tick decay, so the envelope is holding.
    for (int i = 0; i < 10000; ++i)
        env.getNextSample();
    env.noteOff();
    // 2000 ticks are a small part of the 24000-tick release, so the value is still well above
    // zero.
    for (int i = 0; i < 2000; ++i)
        env.getNextSample();
    const float before = env.getValue();
    ASSERT_GT(before, 0.1f);

    env.noteOn(1.0f);
    EXPECT_EQ(env.getStage(), Envelope::Attack);
    float previous = before;
    for (int i = 0; i < 480; ++i)
    {
        const float v = env.getNextSample();
        ASSERT_GE(v, previous) << i; // rises from where the release was, never back through 0
        previous = v;
    }
    // Even from a raised start, the attack takes its full 480 ticks to reach 1.
    EXPECT_EQ(previous, 1.0f);
}

TEST(Envelope, NoteOffDuringAttackReleasesFromReachedValue)
{
    auto env = makeEnvelope(48000.0, Envelope::Curve::Linear, 0.1f, 0.1f, 0.5f, 0.1f);
    env.noteOn(1.0f);
    // 2400 of the 4800 linear attack ticks reach half, 0.5.
    for (int i = 0; i < 2400; ++i)
        env.getNextSample();
    const float reached = env.getValue();
    EXPECT_NEAR(reached, 0.5f, 1e-5f);
    env.noteOff();
    EXPECT_EQ(env.getStage(), Envelope::Release);
    // The linear release runs from the reached value over 4800 ticks, so its first tick lowers it
    // by one 4800th.
    EXPECT_NEAR(env.getNextSample(), reached * (1.0f - 1.0f / 4800.0f), 1e-5f);
}

TEST(Envelope, SustainChangesApplyOnlyWhileHolding)
{
    auto env = makeEnvelope(48000.0, Envelope::Curve::Linear, 0.001f, 0.01f, 0.5f, 0.1f);
    env.noteOn(1.0f);
    ticksInStage(env, Envelope::Attack);
    // A change during the decay keeps the decay's target.
    env.setSustain(0.2f);
    ticksInStage(env, Envelope::Decay);
    // The decay still ends on the earlier level, 0.5.
    EXPECT_FLOAT_EQ(env.getValue(), 0.5f);
    // While holding it applies at once.
    EXPECT_FLOAT_EQ(env.getNextSample(), 0.2f);
    env.setSustain(0.9f);
    EXPECT_FLOAT_EQ(env.getNextSample(), 0.9f);
}

TEST(Envelope, ZeroSustainHoldsZeroThenReleasesToIdle)
{
    auto env = makeEnvelope(48000.0, Envelope::Curve::Exp, 0.001f, 0.01f, 0.0f, 0.01f);
    env.noteOn(1.0f);
    ticksInStage(env, Envelope::Attack);
    ticksInStage(env, Envelope::Decay);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(env.getNextSample(), 0.0f);
    env.noteOff();
    // Even from zero, the release lasts its 0.01 s, 480 ticks within one.
    EXPECT_NEAR(ticksInStage(env, Envelope::Release), 480, 1);
    EXPECT_FALSE(env.isActive());
}

TEST(Envelope, IdleIgnoresNoteOffAndClearStops)
{
    Envelope env;
    // A note-off on an envelope that never started leaves it idle, with output 0.
    env.noteOff();
    EXPECT_EQ(env.getStage(), Envelope::Idle);
    EXPECT_EQ(env.getNextSample(), 0.0f);

    env.noteOn(1.0f);
    for (int i = 0; i < 100; ++i)
        env.getNextSample();
    // clear stops the envelope in the middle of the attack and drops its value to 0 at once.
    env.clear();
    EXPECT_EQ(env.getStage(), Envelope::Idle);
    EXPECT_EQ(env.getValue(), 0.0f);
    EXPECT_EQ(env.getNextSample(), 0.0f);
}

TEST(Envelope, UntrustedSettingsStayFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Envelope env;
    env.prepare(nan);
    // A NaN rate falls back to 48 kHz.
    EXPECT_EQ(env.getSampleRate(), 48000.0);
    env.setAttack(nan);
    env.setDecay(-inf);
    env.setRelease(inf);
    env.setSustain(nan);
    env.setVelocityAmount(nan);
    // A NaN attack time becomes the minimum time.
    EXPECT_EQ(env.attack, Envelope::minimumTime);
    // A NaN velocity, together with the other settings above, must still give finite samples
    // through the attack and the release.
    env.noteOn(nan);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(std::isfinite(env.getNextSample()));
    env.noteOff();
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(std::isfinite(env.getNextSample()));
}
} // namespace
