#include "engine/dsp/WavetableOscillator.h"
#include "engine/wavetable/GeneratedTables.h"

#include <gtest/gtest.h>

#include <cmath>

using Qorv::WavetableOscillator;

// The oscillator reads four samples per vector in whole steps and one by one in a step's remainder. Without drift
// a step rendered at once must equal the same samples rendered one at a time, for every warp, with the position
// held or modulated, at pitches that blend two mip levels and at pitches whose outer voices are muted. (Pitch and
// warp modulation pick the mip level from the step's widest band, so they are left out here.)
TEST(WavetableOscillator, StepEqualsSampleBySampleRender)
{
    const auto* table = Qorv::GeneratedTables::getShared()[0].get();
    ASSERT_GT(table->getNumFrames(), 1);
    for (int warp = (int)Qorv::WarpMode::Off; warp <= (int)Qorv::WarpMode::Mirror; ++warp)
        for (float hz : {97.0f, 1480.0f, 22000.0f})
            for (bool modulated : {false, true})
            {
                WavetableOscillator step;
                step.prepare(48000.0);
                step.table = table;
                step.drift = 0.0f;
                step.warpMode = static_cast<Qorv::WarpMode>(warp);
                step.setWarpAmount(0.35f);
                step.setPosition(0.3f);
                step.setNumVoices(8);
                step.setDetune(0.8f);
                step.setFrequency(hz);
                WavetableOscillator single = step;

                constexpr int length = WavetableOscillator::maxBlockSize;
                float position[length];
                float worst = 0.0f;
                for (int block = 0; block < 20; ++block)
                {
                    for (int i = 0; i < length; ++i)
                    {
                        const float t = (float)(block * length + i);
                        position[i] = 0.5f + 0.45f * std::sin(0.002f * t);
                    }
                    WavetableOscillator::Modulation m;
                    if (modulated)
                        m.position = position;
                    float left[length], right[length];
                    step.renderBlock(left, right, length, m);
                    for (int i = 0; i < length; ++i)
                    {
                        WavetableOscillator::Modulation one;
                        if (modulated)
                            one.position = position + i;
                        float l, r;
                        single.renderBlock(&l, &r, 1, one);
                        worst = std::max({worst, std::abs(l - left[i]), std::abs(r - right[i])});
                    }
                }
                EXPECT_LT(worst, 1.0e-6f) << warp << " " << hz << " " << modulated;
            }
}

// A held position reads a cached blend of its four frames; that must sound exactly like blending per read (which a
// position modulation that repeats one value does), for short and long mip levels and across a table change.
TEST(WavetableOscillator, HeldPositionBlendCacheSoundsLikeThePerReadBlend)
{
    const auto& tables = Qorv::GeneratedTables::getShared();
    for (float hz : {41.0f, 330.0f, 2900.0f})
    {
        WavetableOscillator held;
        held.prepare(48000.0);
        held.table = tables[0].get();
        held.drift = 0.0f;
        held.setPosition(0.37f);
        held.setNumVoices(5);
        held.setDetune(0.5f);
        held.setFrequency(hz);
        WavetableOscillator moving = held;

        constexpr int length = WavetableOscillator::maxBlockSize;
        float position[length];
        std::fill(position, position + length, 0.37f);
        float worst = 0.0f;
        for (int block = 0; block < 30; ++block)
        {
            if (block == 15)
                held.table = moving.table = tables[3].get();
            float l1[length], r1[length], l2[length], r2[length];
            held.renderBlock(l1, r1, length, {});
            WavetableOscillator::Modulation m;
            m.position = position;
            moving.renderBlock(l2, r2, length, m);
            for (int i = 0; i < length; ++i)
                worst = std::max({worst, std::abs(l1[i] - l2[i]), std::abs(r1[i] - r2[i])});
        }
        EXPECT_EQ(worst, 0.0f) << hz;
    }
}
