/*
 * Checks that the vector layer agrees with plain floats. Each primitive and each law of the
 * foundation is run on groups of `width` inputs and must give, bit for bit, what the same law
 * gives on each lane as a float. `lanesOf` stores a vector to a buffer so its lanes can be read,
 * and `laneMismatches` counts the lanes that differ. The remaining tests cover the build's chosen
 * path, transposition, the paired sum, reading single lanes, masks, truncation, and Catmull-Rom
 * weights read as lanes.
 */
#include "foundation/Simd.h"
#include "foundation/FastTanh.h"
#include "foundation/Interpolation.h"
#include "foundation/Phase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
namespace simd = Qorv::simd;
using simd::Vec;

constexpr float quietNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

bool sameBits(float a, float b)
{
    // Bits are compared, not values: under == a NaN never equals itself and 0.0f equals -0.0f, so
    // either would hide a lane that differs.
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

std::vector<float> lanesOf(const Vec& v)
{
    alignas(16) float out[simd::width];
    simd::store(out, v);
    return {out, out + simd::width};
}

// Groups of `width` inputs: f on a vector must give, lane by lane and bit for bit, f on each lane's float.
template <typename F> int laneMismatches(const std::vector<float>& a, const std::vector<float>& b, F f)
{
    int mismatches = 0;
    // A trailing group shorter than `width` is skipped; with 16 inputs and a width of 4, g takes
    // 0, 4, 8 and 12.
    for (size_t g = 0; g + simd::width <= a.size(); g += simd::width)
    {
        // `loadUnaligned` is used because `&a[g]` inside a std::vector carries no alignment
        // promise.
        const auto out = lanesOf(f(simd::loadUnaligned(&a[g]), simd::loadUnaligned(&b[g])));
        for (int k = 0; k < simd::width; ++k)
            mismatches += !sameBits(out[(size_t)k], f(a[g + (size_t)k], b[g + (size_t)k]));
    }
    return mismatches;
}
} // namespace

TEST(Simd, TakesThePathTheBuildAsksFor)
{
#if defined(QORV_FORCE_SCALAR) && QORV_FORCE_SCALAR
    // On a build with neither macro set, the test asserts nothing.
    EXPECT_FALSE(simd::usesSse2);
#elif defined(__SSE2__)
    EXPECT_TRUE(simd::usesSse2);
#endif
}

// Every primitive and every law of the foundation gives on a vector what it gives on each lane as a float, NaN,
// infinities, signed zeros and large values included.
TEST(Simd, VectorLanesEqualTheScalarLaw)
{
    const std::vector<float> a = {0.0f, -0.0f,  1.0f,      -1.0f, quietNaN, 0.5f, 2.75f, -inf,
                                  inf,  1.0e6f, 0.999999f, 3.0f,  0.25f,    7.0f, -8.5f, 1.0e-30f};
    const std::vector<float> b = {-0.0f, 0.0f,    1.0f, quietNaN, 2.0f,   0.75f, -3.0f, 1.0f,
                                  inf,   1.0e-3f, 0.5f, -inf,     0.001f, 9.0f,  0.2f,  quietNaN};
    // The same generic law is called with Vec arguments for the vector result and with floats for
    // each lane, so one written law is checked against itself.
    const auto both = [](auto law) { return [law](auto x, auto y) { return law(x, y); }; };

    EXPECT_EQ(laneMismatches(a, b, both([](auto x, auto y) { return simd::min(x, y); })), 0);
    EXPECT_EQ(laneMismatches(a, b, both([](auto x, auto y) { return simd::max(x, y); })), 0);
    EXPECT_EQ(laneMismatches(a, b, both([](auto x, auto y) { return simd::select(x < y, x, y); })), 0);
    EXPECT_EQ(laneMismatches(a, b, both([](auto x, auto y) { return simd::selectOrZero(x >= y, x - y); })), 0);
    // `decltype(x)(3.0f)` makes the factor the argument's own type: a broadcast Vec on the vector
    // call, a float on the lane call.
    EXPECT_EQ(laneMismatches(a, b, both([](auto x, auto) { return Qorv::fastTanh(x * decltype(x)(3.0f)); })), 0);
    EXPECT_EQ(laneMismatches(a, b, both([](auto, auto t) { return Qorv::catmullRomWeight(1, t); })), 0);
    EXPECT_EQ(laneMismatches(a, b, both([](auto, auto t) { return Qorv::catmullRomWeight(2, t); })), 0);

    // Phases are never negative and stay far below 2^31.
    const std::vector<float> phases = {0.0f, 0.3f, 0.999f, 0.75f, 0.5f,  0.9f, 0.0f, 0.999999f,
                                       0.2f, 0.7f, 0.6f,   0.1f,  0.95f, 0.4f, 0.8f, 0.05f};
    const std::vector<float> steps = {0.01f, 0.7f, 0.001f, 0.25f, 2.5f,  0.1f, 1.0f, 1.0e-6f,
                                      0.0f,  0.3f, 17.25f, 0.9f,  0.05f, 0.6f, 0.2f, 123.5f};
    // Steps above 1 (2.5, 17.25, 123.5) make results that pass whole turns part of the comparison
    // too.
    EXPECT_EQ(laneMismatches(phases, steps, both([](auto p, auto dt) { return Qorv::advancePhase(p, dt); })), 0);
    // The phases lie in [0, 1), so x * 1000 stays non-negative, as floorNonNegative requires.
    EXPECT_EQ(laneMismatches(phases, steps, both([](auto x, auto) { return simd::floorNonNegative(x * 1000.0f); })), 0);
}

TEST(Simd, ShufflesAndSums)
{
    Vec r0 = simd::lanes(1.0f, 2.0f, 3.0f, 4.0f), r1 = simd::lanes(5.0f, 6.0f, 7.0f, 8.0f);
    Vec r2 = simd::lanes(9.0f, 10.0f, 11.0f, 12.0f), r3 = simd::lanes(13.0f, 14.0f, 15.0f, 16.0f);
    // The four vectors are the rows of a 4x4 matrix; afterwards r0 holds the first column 1, 5, 9,
    // 13 and r1 holds 2, 6, 10, 14.
    simd::transpose(r0, r1, r2, r3);
    EXPECT_EQ(lanesOf(r0), (std::vector<float>{1.0f, 5.0f, 9.0f, 13.0f}));
    EXPECT_EQ(lanesOf(r3), (std::vector<float>{4.0f, 8.0f, 12.0f, 16.0f}));
    // Paired as (0 + 2) + (1 + 3); summed in lane order, 1e8 would swallow the first 1.
    EXPECT_EQ(simd::pairwiseSum(simd::lanes(1.0e8f, 1.0f, -1.0e8f, 1.0f)), 2.0f);
    // Read from the transposed r1, so the first lane is 2 and the second is 6.
    EXPECT_EQ(simd::firstLane(r1), 2.0f);
    EXPECT_EQ(simd::secondLane(r1), 6.0f);
    EXPECT_EQ(lanesOf(simd::firstLaneOnly(3.0f)), (std::vector<float>{3.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(lanesOf(simd::firstTwoLanes(3.0f, 4.0f)), (std::vector<float>{3.0f, 4.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(simd::anyLane(simd::lanes(0.0f, 0.0f, 2.0f, 0.0f) > Vec(1.0f)));
    EXPECT_FALSE(simd::allLanes(simd::lanes(2.0f, 2.0f, 2.0f, 0.0f) > Vec(1.0f)));
    // Truncation goes toward zero: 1.9 gives 1, -1.9 gives -1, 0.5 gives 0, and 1e6 converts
    // exactly.
    const simd::Ints n = simd::truncate(simd::lanes(1.9f, -1.9f, 0.5f, 1.0e6f));
    EXPECT_EQ(lanesOf(simd::toFloat(n)), (std::vector<float>{1.0f, -1.0f, 0.0f, 1.0e6f}));
    EXPECT_TRUE(simd::allLanes((n > simd::Ints(-2)) & (n < simd::Ints(1000001))));

    // The four weights of one read as lanes are the four per-tap weights.
    for (float t : {0.0f, 0.3f, 0.5f, 0.999f})
    {
        float w[4];
        Qorv::catmullRomWeights(t, w);
        EXPECT_EQ(lanesOf(Qorv::catmullRomWeightLanes(t)), (std::vector<float>{w[0], w[1], w[2], w[3]})) << t;
        // FLOAT_EQ rather than EQ, because four rounded weights need not add to exactly 1.
        EXPECT_FLOAT_EQ(w[0] + w[1] + w[2] + w[3], 1.0f);
    }
}
