#include "foundation/PanLaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

// The one pan law of the voice, the unison spread and the master stage: cos and sin of (pan + 1) pi / 4 across the
// range, held at its ends, NaN to the left.
TEST(PanLaw, ConstantPowerAcrossTheRange)
{
    double worst = 0.0;
    for (int i = -1000; i <= 1000; ++i)
    {
        const float pan = (float)i / 1000.0f;
        float left = 0.0f, right = 0.0f;
        Qorv::constantPowerPan(pan, left, right);
        const double angle = ((double)pan + 1.0) * 0.78539816339744831;
        worst = std::max({worst, std::abs(left - std::cos(angle)), std::abs(right - std::sin(angle))});
    }
    EXPECT_LT(worst, 2.0e-7);

    const struct
    {
        float pan, left, right;
    } cases[] = {{0.0f, 0.70710678f, 0.70710678f},
                 {-1.0f, 1.0f, 0.0f},
                 {1.0f, 0.0f, 1.0f},
                 {-7.0f, 1.0f, 0.0f},
                 {3.0f, 0.0f, 1.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f}};
    for (const auto& c : cases)
    {
        float left = -1.0f, right = -1.0f;
        Qorv::constantPowerPan(c.pan, left, right);
        EXPECT_NEAR(left, c.left, 2.0e-7f) << c.pan;
        EXPECT_NEAR(right, c.right, 2.0e-7f) << c.pan;
    }
}
