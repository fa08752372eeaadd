#include "foundation/FastTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Qorv::fastTanh;

// The drive stage's tanh: close to the library's over the whole range, saturating at exactly +-1 at most, odd.
TEST(FastTanh, FollowsTheLibraryEverywhere)
{
    double worst = 0.0;
    for (double x = -12.0; x <= 12.0; x += 1.0e-4)
    {
        const float xf = (float)x;
        const float y = fastTanh(xf);
        worst = std::max(worst, std::abs((double)y - std::tanh((double)xf)));
        ASSERT_LE(std::abs(y), 1.0f) << x;
        ASSERT_EQ(fastTanh(-xf), -y) << x;
    }
    EXPECT_LT(worst, 1.0e-6);
}

TEST(FastTanh, SaturatesAndKeepsNaN)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    EXPECT_NEAR(fastTanh(1.0e30f), 1.0f, 1.0e-6f);
    EXPECT_NEAR(fastTanh(-inf), -1.0f, 1.0e-6f);
    EXPECT_EQ(fastTanh(0.0f), 0.0f);
    EXPECT_NEAR(fastTanh(1.0e-20f), 1.0e-20f, 1.0e-26f);
    EXPECT_TRUE(std::isnan(fastTanh(std::numeric_limits<float>::quiet_NaN())));
}
