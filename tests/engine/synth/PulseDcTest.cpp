#include "support/VoiceTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VoiceTest;

// Two pulse waves at 25 % and 30 % width through an open filter: the patch must sound without a DC offset (each
// pulse's levels average to 2 width - 1 unless that is removed). Quiet, so that the filter's tanh stage, which
// bends the taller side of a narrow pulse more, stays close to linear.
TEST(VoicePlayback, NarrowPulsesCarryNoDC)
{
    Player player;
    player.sinePatch();
    player.set("osc1_waveform", 1.0f);
    player.set("osc1_pulse_width", 25.0f);
    player.set("osc1_level", 0.1f);
    player.set("osc2_level", 0.1f);
    player.set("osc2_waveform", 1.0f);
    player.set("osc2_pulse_width", 30.0f);
    player.set("osc2_unison_voices", 1.0f);
    player.set("osc2_drift", 0.0f);
    player.set("osc2_unison_phase", 1.0f);
    player.at(0, noteOn(57)); // 220 Hz: eleven cycles take 2400 samples
    const auto out = player.render(0.6);

    const int from = (int)(0.1 * rate), to = from + 10 * 2400;
    double sum = 0.0, sumSquares = 0.0;
    for (int i = from; i < to; ++i)
    {
        sum += out.left[(size_t)i];
        sumSquares += (double)out.left[(size_t)i] * out.left[(size_t)i];
    }
    const double mean = sum / (to - from);
    const double rms = std::sqrt(sumSquares / (to - from));
    ASSERT_GT(rms, 0.01);
    EXPECT_LT(std::abs(mean), 0.01 * rms) << "mean " << mean << " rms " << rms;
}
