/*
 * Checks `fastExp2` against `std::exp2`: exact at ±16, the library's result outside that range and
 * for non-finite input, and under 6e-6 relative error inside it. Its lookup table must be a single
 * shared instance and strictly increasing. `sinTwoPi` is checked against `std::sin` over six
 * cycles.
 */
#include "foundation/FastExp.h"
#include "foundation/FastSine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Qorv::fastExp2;

struct ExactCase
{
    float x;
    double expected;
};

TEST(FastExp2, ExactAtTableEndsAndLibraryOutsideRange)
{
    const ExactCase cases[] = {
        {-16.0f, std::ldexp(1.0, -16)}, {16.0f, 65536.0},
        {16.5f, std::exp2(16.5f)},      {-20.0f, std::exp2(-20.0f)},
        {100.0f, std::exp2(100.0f)},    {-150.0f, std::exp2(-150.0f)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fastExp2(c.x), static_cast<float>(c.expected)) << "x = " << c.x;
}

TEST(FastExp2, NonFiniteInputsTakeTheLibraryPath)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(std::isnan(fastExp2(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(fastExp2(-std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(fastExp2(inf), inf);
    EXPECT_EQ(fastExp2(-inf), 0.0f);
}

TEST(FastExp2, RelativeErrorBelowBoundAcrossTheRange)
{
    double worst = 0.0;
    float worstX = 0.0f;
    constexpr int steps = 2000000;
    for (int i = 0; i <= steps; ++i)
    {
        // 2,000,001 evenly spaced points, with a step of 1.6e-5.
        const float x = -16.0f + 32.0f * static_cast<float>(i) / steps;
        const double exact = std::exp2(static_cast<double>(x));
        const double error = std::abs(fastExp2(x) - exact) / exact;
        if (error > worst)
        {
            worst = error;
            worstX = x;
        }
    }
    EXPECT_LT(worst, 6e-6) << "at x = " << worstX;
    EXPECT_NEAR(fastExp2(0.0f), 1.0f, 6e-6f);
    EXPECT_NEAR(fastExp2(1.0f), 2.0f, 2.0f * 6e-6f);
}

TEST(FastExp2, TableIsSharedAndMonotonic)
{
    const auto& table = Qorv::getFastExp2Table();
    // The same address on each call shows that one table is shared.
    EXPECT_EQ(&table, &Qorv::getFastExp2Table());
    for (size_t i = 1; i < table.size(); ++i)
        ASSERT_GT(table[i], table[i - 1]) << i;
}

TEST(SinTwoPi, MatchesLibrarySineOverSeveralCycles)
{
    double worst = 0.0;
    for (int i = -200000; i <= 400000; ++i)
    {
        // p runs from -2 to 4 in steps of 1e-5, so both negative and multi-cycle phases are
        // covered.
        const float p = static_cast<float>(i) / 100000.0f;
        const double exact = std::sin(2.0 * 3.14159265358979323846 * static_cast<double>(p));
        worst = std::max(worst, std::abs(Qorv::sinTwoPi(p) - exact));
    }
    EXPECT_LT(worst, 5e-7);
    EXPECT_EQ(Qorv::sinTwoPi(0.0f), 0.0f);
    EXPECT_NEAR(Qorv::sinTwoPi(0.25f), 1.0f, 2e-7f);
    EXPECT_NEAR(Qorv::sinTwoPi(0.75f), -1.0f, 2e-7f);
}
} // namespace
