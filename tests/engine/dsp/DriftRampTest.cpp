#include "engine/dsp/UnisonEnsemble.h"

#include <gtest/gtest.h>

#include <cmath>

using Qorv::UnisonEnsemble;

// The block renders' drift line must stay on the per-sample drift: same ratios within float resolution, and the
// drift phases and sines where the per-sample path leaves them.
TEST(UnisonDrift, StepRampFollowsThePerSampleDrift)
{
    for (int length : {1, 17, 64})
    {
        UnisonEnsemble block;
        block.prepare(44100.0);
        block.drift = 1.0f;
        block.setNumVoices(6);
        UnisonEnsemble reference = block;

        float worst = 0.0f;
        for (int step = 0; step < 3000; ++step)
        {
            float start[UnisonEnsemble::maxVoices], slope[UnisonEnsemble::maxVoices];
            block.advanceDriftRamp(length, start, slope);
            for (int i = 0; i < length; ++i)
                for (int v = 0; v < 6; ++v)
                {
                    const float expected = UnisonEnsemble::advanceDrift(reference.voices[v], reference.driftDepth());
                    worst = std::max(worst, std::abs(start[v] + slope[v] * (float)i - expected));
                }
            EXPECT_EQ(start[6], 1.0f);
            EXPECT_EQ(slope[7], 0.0f);
        }
        EXPECT_LT(worst, 1.0e-6f) << length; // 0.002 cent
        for (int v = 0; v < 6; ++v)
        {
            EXPECT_NEAR(block.voices[v].driftPhaseSlow, reference.voices[v].driftPhaseSlow, 1.0e-9) << length;
            EXPECT_NEAR(block.voices[v].driftSinFast, reference.voices[v].driftSinFast, 2.0e-5f) << length;
            EXPECT_NEAR(block.voices[v].driftSinSlow, reference.voices[v].driftSinSlow, 2.0e-5f) << length;
            EXPECT_NEAR(block.voices[v].driftCosSlow, reference.voices[v].driftCosSlow, 2.0e-5f) << length;
        }
    }
}

// Steps of the usual length rotate the drift sines instead of evaluating them: over minutes they must keep
// following sin and cos of the drift phases, at any rate.
TEST(UnisonDrift, RotatedStepsKeepFollowingTheDriftPhases)
{
    for (double rate : {44100.0, 96000.0})
    {
        UnisonEnsemble u;
        u.prepare(rate);
        u.setNumVoices(8);
        u.drift = 1.0f;
        float worst = 0.0f;
        float start[UnisonEnsemble::maxVoices], slope[UnisonEnsemble::maxVoices];
        for (int step = 0; step < (int)(rate * 120.0) / UnisonEnsemble::driftStepLength; ++step)
        {
            u.advanceDriftRamp(UnisonEnsemble::driftStepLength, start, slope);
            for (const auto& v : u.voices)
            {
                const double slow = 6.283185307179586 * v.driftPhaseSlow;
                const double fast = 6.283185307179586 * v.driftPhaseFast;
                worst = std::max({worst, (float)std::abs(v.driftSinSlow - std::sin(slow)),
                                  (float)std::abs(v.driftCosSlow - std::cos(slow)),
                                  (float)std::abs(v.driftSinFast - std::sin(fast)),
                                  (float)std::abs(v.driftCosFast - std::cos(fast))});
            }
        }
        EXPECT_LT(worst, 2.0e-5f) << rate;
    }
}
