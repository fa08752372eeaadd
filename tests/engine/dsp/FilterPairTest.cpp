#include "engine/dsp/FilterPair.h"

#include <gtest/gtest.h>

#include <cmath>

using Qorv::FilterPair;
using Qorv::VoiceFilter;

// The voice runs its stereo pair a step at a time; that must be exactly the per-sample filter on each channel, in
// every mode (and an unknown one), with cutoff, resonance and drive moving within the step and loud input driving
// the saturation.
TEST(FilterPair, StepEqualsPerSampleFilters)
{
    for (int mode = (int)VoiceFilter::Mode::LowPass12; mode <= (int)VoiceFilter::Mode::Notch + 1; ++mode)
    {
        FilterPair pair;
        VoiceFilter left, right;
        pair.prepare(48000.0);
        pair.setMode(static_cast<VoiceFilter::Mode>(mode));
        for (auto* f : {&left, &right})
        {
            f->prepare(48000.0);
            f->setMode(static_cast<VoiceFilter::Mode>(mode));
        }
        constexpr int length = 48;
        float l[length], r[length], expectedLeft[length], expectedRight[length];
        int mismatches = 0;
        for (int step = 0; step < 50; ++step)
        {
            for (int i = 0; i < length; ++i)
            {
                const float t = (float)(step * length + i);
                const float cutoff = 1000.0f * std::exp2(3.0f * std::sin(0.01f * t));
                const float resonance = 0.5f + 0.45f * std::sin(0.003f * t);
                const float drive = 0.5f + 0.5f * std::sin(0.007f * t);
                l[i] = 3.0f * std::sin(0.05f * t);
                r[i] = 2.0f * std::sin(0.031f * t + 1.0f);

                pair.setCutoffAndResonance(cutoff, resonance);
                pair.setDrive(drive);
                pair.setRow(i);

                left.copyCoefficientsFrom(pair.getLeft());
                right.copyCoefficientsFrom(pair.getLeft());
                left.drive = right.drive = drive;
                expectedLeft[i] = left.processSample(l[i]);
                expectedRight[i] = right.processSample(r[i]);
            }
            pair.process(l, r, length);
            for (int i = 0; i < length; ++i)
                mismatches += (l[i] != expectedLeft[i]) + (r[i] != expectedRight[i]);
        }
        EXPECT_EQ(mismatches, 0) << "mode " << mode;
        EXPECT_EQ(pair.getLeft().ic2, left.ic2);
        EXPECT_EQ(pair.getRight().ic4, right.ic4);
        if (mode <= (int)VoiceFilter::Mode::Notch)
        {
            EXPECT_EQ(pair.getRight().getDriveGain(), right.getDriveGain());
        }
    }
}

// The pair follows a moving cutoff or resonance only once it has moved by 1/1024, but at once at the ends of their
// ranges; the right filter always carries the left one's coefficients.
TEST(FilterPair, FollowsCutoffAndResonanceInSteps)
{
    struct Case
    {
        float cutoff, resonance;
        float expectedCutoff, expectedResonance;
    } cases[] = {
        {1000.5f, 0.5f, 1000.0f, 0.5f},                                   // under 1/1024 of the cutoff: held
        {1001.0f, 0.5f, 1001.0f, 0.5f},                                   // 1/1000: followed
        {1000.0f, 0.5009f, 1000.0f, 0.5f},                                // under 1/1024 of the resonance range: held
        {1000.0f, 0.5015f, 1000.0f, 0.5015f}, {20.0f, 0.5f, 20.0f, 0.5f}, // the range ends are reached exactly
        {20000.0f, 1.0f, 20000.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        FilterPair pair;
        pair.prepare(48000.0);
        const float start = c.cutoff == 20.0f ? 20.01f : (c.cutoff == 20000.0f ? 19990.0f : 1000.0f);
        pair.setCutoffAndResonance(start, c.resonance == 1.0f ? 0.9995f : 0.5f);
        pair.setCutoffAndResonance(c.cutoff, c.resonance);
        const float expectedCutoff = c.expectedCutoff == 1000.0f ? start : c.expectedCutoff;
        EXPECT_EQ(pair.getCutoff(), expectedCutoff) << c.cutoff << " " << c.resonance;
        EXPECT_EQ(pair.getLeft().resonance, c.expectedResonance) << c.cutoff << " " << c.resonance;
        EXPECT_EQ(pair.getRight().cutoff, pair.getLeft().cutoff);
        EXPECT_EQ(pair.getRight().a1, pair.getLeft().a1);
        EXPECT_EQ(pair.getRight().k, pair.getLeft().k);
    }
}
