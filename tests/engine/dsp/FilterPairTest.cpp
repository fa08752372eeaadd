#include "engine/dsp/VoiceFilter.h"

#include <gtest/gtest.h>

#include <cmath>

using Qorv::VoiceFilter;

// The voice runs its stereo pair a step at a time; that must be exactly the per-sample filter on each channel, in
// every mode (and an unknown one), with cutoff, resonance and drive moving within the step and loud input driving
// the saturation.
TEST(VoiceFilter, PairStepEqualsPerSampleFilters)
{
    for (int mode = (int)VoiceFilter::Mode::LowPass12; mode <= (int)VoiceFilter::Mode::Notch + 1; ++mode)
    {
        VoiceFilter pairLeft, pairRight, left, right;
        for (auto* f : {&pairLeft, &pairRight, &left, &right})
        {
            f->prepare(48000.0);
            f->setMode(static_cast<VoiceFilter::Mode>(mode));
        }
        constexpr int length = 48;
        float l[length], r[length], expectedLeft[length], expectedRight[length];
        float a1[length], a2[length], a3[length], k[length], gain[length], correction[length];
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

                pairLeft.setCutoffAndResonance(cutoff, resonance);
                pairLeft.drive = drive;
                pairLeft.applyDrive();
                a1[i] = pairLeft.a1;
                a2[i] = pairLeft.a2;
                a3[i] = pairLeft.a3;
                k[i] = pairLeft.k;
                gain[i] = pairLeft.getDriveGain();
                correction[i] = pairLeft.getDriveCorrection();

                left.setCutoffAndResonance(cutoff, resonance);
                right.copyCoefficientsFrom(left);
                left.drive = right.drive = drive;
                expectedLeft[i] = left.processSample(l[i]);
                expectedRight[i] = right.processSample(r[i]);
            }
            VoiceFilter::processPair(pairLeft, pairRight, l, r, length, {a1, a2, a3, k, gain, correction});
            for (int i = 0; i < length; ++i)
                mismatches += (l[i] != expectedLeft[i]) + (r[i] != expectedRight[i]);
        }
        EXPECT_EQ(mismatches, 0) << "mode " << mode;
        EXPECT_EQ(pairLeft.ic2, left.ic2);
        EXPECT_EQ(pairRight.ic4, right.ic4);
    }
}
