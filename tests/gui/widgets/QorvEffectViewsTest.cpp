/*
 * Checks the delay, reverb, chorus and drive views in two ways: their static helpers against
 * tables of inputs, and rendered snapshots of the views. Each view is built on
 * `std::atomic<float>` pointers, sized and asserted on its timer interval, then drawn through the
 * test support helpers. Any timer ticks are driven by hand. The last test renders each view from
 * non-finite values and from null pointers, and requires the result to match a render from its
 * default values.
 */
#include "gui/widgets/QorvEffectViews.h"

#include "gui/widgets/LiveWidgetTestSupport.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace QorvTest;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// One echo from `forEachTap`, as its delay in ms and its relative amplitude.
struct Tap
{
    float timeMs, amplitude;
};

// Collects the taps in the order `forEachTap` reports them, so the tables below can compare them
// index by index.
std::vector<Tap> tapsOf(float timeMs, float feedback)
{
    std::vector<Tap> taps;
    QorvDelayTaps::forEachTap(timeMs, feedback, [&](float t, float a) { taps.push_back({t, a}); });
    return taps;
}

} // namespace

// Tracing the first row: at 500 ms and feedback 0.5 the amplitudes halve from 1 to 0.5 to 0.25.
// The table expects no tap at 2000 ms, nor at any 2000 ms delay.
TEST(EffectViews, DelayTapsRepeatUntilTheEchoFadesOrTheAxisEnds)
{
    struct Case
    {
        float timeMs, feedback;
        std::vector<Tap> taps;
    };
    const std::vector<Case> cases{
        {500.0f, 0.5f, {{500.0f, 1.0f}, {1000.0f, 0.5f}, {1500.0f, 0.25f}}},    // no dot at 2000 ms
        {500.0f, 1.0f, {{500.0f, 1.0f}, {1000.0f, 0.98f}, {1500.0f, 0.9604f}}}, // feedback limited to 0.98
        {500.0f, 0.0f, {{500.0f, 1.0f}}},
        {700.0f, 0.05f, {{700.0f, 1.0f}, {1400.0f, 0.05f}}},
        {2000.0f, 0.5f, {}},
        {5000.0f, 0.5f, {}}, // limited to 2000 ms
        {notANumber, notANumber, {{250.0f, 1.0f}, {500.0f, 0.3f}, {750.0f, 0.09f}, {1000.0f, 0.027f}}}, // the defaults
        {-infinity, 0.0f, {{250.0f, 1.0f}}}, // not finite: the default time
        // At least 1 ms.
        {0.0f,
         0.5f,
         {{1.0f, 1.0f},
          {2.0f, 0.5f},
          {3.0f, 0.25f},
          {4.0f, 0.125f},
          {5.0f, 0.0625f},
          {6.0f, 0.03125f},
          {7.0f, 0.015625f}}},
    };
    for (const auto& c : cases)
    {
        const auto taps = tapsOf(c.timeMs, c.feedback);
        // ASSERT rather than EXPECT, so a count mismatch ends the case before the loop indexes
        // past the shorter vector.
        ASSERT_EQ(taps.size(), c.taps.size()) << c.timeMs << " ms at " << c.feedback;
        for (size_t i = 0; i < taps.size(); ++i)
        {
            EXPECT_NEAR(taps[i].timeMs, c.taps[i].timeMs, 1.0e-3f);
            EXPECT_NEAR(taps[i].amplitude, c.taps[i].amplitude, 1.0e-5f);
        }
    }
    // The three expected pairs lie on one line, diameter = 2 + 5 × amplitude; for example 0.5
    // gives 2 + 2.5 = 4.5.
    for (const auto& [amplitude, diameter] : {std::pair{1.0f, 7.0f}, std::pair{0.5f, 4.5f}, std::pair{0.25f, 3.25f}})
        EXPECT_EQ(QorvDelayTaps::dotDiameter(amplitude), diameter);

    // The shortest time at the highest feedback stays bounded by the fade.
    EXPECT_LE(tapsOf(1.0f, 1.0f).size(), 230u);
}

TEST(EffectViews, DelayTapDotsSitOnTheirLanesAtTheirTimes)
{
    std::atomic<float> left{500.0f}, right{1000.0f}, feedback{0.5f};
    // Left lane 500 ms, right lane 1000 ms, feedback 0.5; the view reads the atomics through the
    // pointers, so they must outlive it.
    QorvDelayTaps view(&left, &right, &feedback);
    view.setBounds(120, 603, 306, 69);
    EXPECT_EQ(view.getTimerInterval(), 66);
    const auto image = snapshot(view);

    // Axis 298 pixels wide from x = 4; lanes at y = 19.25 and 49.75. Each dot covers its centre pixel over the
    // guide line (alpha 0.25): alpha = a + 0.25 (1 - a).
    auto alphaAt = [&](float timeMs, float laneY)
    { return image.getPixelAt((int)(timeMs / 2000.0f * 298.0f + 4.0f), (int)laneY).getFloatAlpha(); };
    // An amplitude of 0 marks a spot where no dot may appear, leaving only the guide line's alpha
    // of 0.25.
    struct Dot
    {
        float timeMs, laneY, amplitude;
    };
    // For example, 1000 ms maps to x = 1000 / 2000 × 298 + 4 = 153, and amplitude 0.5 expects
    // alpha 0.5 + 0.25 × 0.5 = 0.625. The right lane has no dot at 1500 ms, and the left lane has
    // none at 1999 ms.
    for (const auto& d : {Dot{500.0f, 19.25f, 1.0f}, Dot{1000.0f, 19.25f, 0.5f}, Dot{1500.0f, 19.25f, 0.25f},
                          Dot{1000.0f, 49.75f, 1.0f}, Dot{1999.0f, 19.25f, 0.0f}, Dot{1500.0f, 49.75f, 0.0f}})
        EXPECT_NEAR(alphaAt(d.timeMs, d.laneY), d.amplitude + 0.25f * (1.0f - d.amplitude), 0.03f)
            << d.timeMs << " ms on the lane at " << d.laneY;
}

TEST(EffectViews, ReverbDecayRateSpansTheSettings)
{
    struct Case
    {
        float size, damping, rate;
    };
    // Out-of-range settings (2, -1) give the same rate as (1, 0), and NaN settings give the same
    // rate as (0.5, 0.5).
    for (const auto& c : {Case{1.0f, 0.0f, 0.675f}, Case{0.0f, 1.0f, 11.25f}, Case{0.5f, 0.5f, 4.528125f},
                          Case{2.0f, -1.0f, 0.675f}, Case{notANumber, notANumber, 4.528125f}})
        EXPECT_NEAR(QorvReverbDecay::decayRate(c.size, c.damping), c.rate, 1.0e-4f) << c.size << " " << c.damping;

    // A slow tail keeps the right half filled; a fast one has fallen to the floor there.
    std::atomic<float> size{1.0f}, damping{0.0f};
    QorvReverbDecay view(&size, &damping);
    view.setBounds(120, 266, 306, 69);
    EXPECT_EQ(view.getTimerInterval(), 100);
    // Covers x 160 to 303 and y 2 to 61 of the 306 × 69 view.
    const juce::Rectangle<int> rightHalf{160, 2, 144, 60};
    const int slow = countOpaque(snapshot(view), rightHalf);
    // The atomics are changed after construction, so the second snapshot shows the new settings
    // only if painting reads them through the pointers.
    size = 0.0f;
    damping = 1.0f;
    EXPECT_GT(slow, 4 * countOpaque(snapshot(view), rightHalf));
}

TEST(EffectViews, ChorusWaveScrollsWithTheRateAndKeepsTickingWhileHidden)
{
    std::atomic<float> rate{3.0f}, depth{0.0f};
    QorvChorusLFOVis view(&rate, &depth);
    view.setBounds(750, 265, 306, 69);
    EXPECT_EQ(view.getTimerInterval(), 33);
    // Hidden, so the phase check shows that ticks still advance the phase: three ticks at rate 3
    // reach 0.3.
    view.setVisible(false);
    for (int i = 0; i < 3; ++i)
        view.timerCallback();
    EXPECT_NEAR(view.getPhase(), 0.3f, 1.0e-6f);

    // The phase stays a fraction whatever the rate reads.
    for (float r : {notANumber, infinity, 1.0e9f, -5.0f})
    {
        // Each bad rate is ticked 40 times, and ASSERT stops at the first phase outside 0 to 1.
        rate = r;
        for (int i = 0; i < 40; ++i)
        {
            view.timerCallback();
            ASSERT_TRUE(view.getPhase() >= 0.0f && view.getPhase() <= 1.0f) << r;
        }
    }

    // Depth 0 still draws the wave at 0.15: peaks about 0.4 * 0.15 * 65 = 3.9 pixels from the middle (y = 34.5).
    view.setVisible(true);
    const auto image = snapshot(view);
    // The wave must fill the band around the middle, rows 30 to 39, while rows 0 to 27 and 41 to
    // 68 stay empty.
    EXPECT_GT(countOpaque(image, {0, 30, 306, 10}), 200);
    EXPECT_EQ(countOpaque(image, {0, 0, 306, 28}), 0);
    EXPECT_EQ(countOpaque(image, {0, 41, 306, 28}), 0);
}

TEST(EffectViews, DriveCurveShapesByType)
{
    struct Case
    {
        int type;
        float amount, x, y;
    };
    // Type 7 returns x unchanged, and type -1 at amount 1 matches type 1 at amount 1. A NaN amount
    // with type 1 matches amount 0.
    for (const auto& c :
         {Case{1, 0.0f, -1.0f, -1.0f}, Case{1, 0.0f, 0.5f, 0.5f}, Case{1, 1.0f, 0.05f, 0.5f}, Case{1, 1.0f, 0.5f, 1.0f},
          Case{0, 0.0f, 0.5f, std::tanh(0.5f)}, Case{0, 1.0f, 0.1f, std::tanh(1.0f)},
          Case{2, 0.0f, 0.5f, std::tanh(0.35f) + 0.06f * std::sin(2.0f)}, Case{3, 0.0f, 0.5f, 1.0f},
          Case{3, 0.0f, 0.25f, std::sin(juce::MathConstants<float>::pi / 4.0f)}, Case{7, 0.0f, 0.3f, 0.3f},
          Case{-1, 1.0f, 0.5f, 1.0f}, Case{1, notANumber, 0.5f, 0.5f}})
        EXPECT_NEAR(QorvDriveCurve::curve(c.type, c.amount, c.x), c.y, 1.0e-5f)
            << c.type << " " << c.amount << " " << c.x;
}

TEST(EffectViews, NonFiniteAndMissingValuesDrawAsTheViewsDefaults)
{
    using Raw = std::vector<const std::atomic<float>*>;
    struct Fixture
    {
        std::vector<float> defaults;
        std::function<std::unique_ptr<juce::Component>(const Raw&)> make;
    };
    const std::vector<Fixture> fixtures{
        {{0.5f, 0.5f}, [](const Raw& v) { return std::make_unique<QorvReverbDecay>(v[0], v[1]); }},
        {{0.5f, 0.3f}, [](const Raw& v) { return std::make_unique<QorvChorusLFOVis>(v[0], v[1]); }},
        {{250.0f, 250.0f, 0.3f}, [](const Raw& v) { return std::make_unique<QorvDelayTaps>(v[0], v[1], v[2]); }},
        {{0.0f, 0.0f}, [](const Raw& v) { return std::make_unique<QorvDriveCurve>(v[0], v[1]); }},
    };
    // One tick (the chorus moves its phase), then the picture.
    auto render = [](juce::Component& view)
    {
        view.setBounds(0, 0, 306, 69);
        // A reference `dynamic_cast` throws `std::bad_cast` if the view is not a `juce::Timer`, so
        // every fixture's view must derive from it.
        dynamic_cast<juce::Timer&>(view).timerCallback();
        return snapshot(view);
    };

    const float bad[] = {notANumber, infinity, -infinity};
    for (const auto& f : fixtures)
    {
        const size_t n = f.defaults.size();
        // `std::atomic` cannot be copied or moved, so the vectors are sized once and never grow.
        // That keeps the pointers taken below valid.
        std::vector<std::atomic<float>> good(n), broken(n);
        Raw goodPointers, brokenPointers;
        for (size_t i = 0; i < n; ++i)
        {
            good[i] = f.defaults[i];
            // Cycles NaN, +inf and -inf, so the three delay inputs each get a different non-finite
            // value.
            broken[i] = bad[i % 3];
            goodPointers.push_back(&good[i]);
            brokenPointers.push_back(&broken[i]);
        }
        auto reference = f.make(goodPointers);
        const auto expected = render(*reference);
        // A blank reference would let blank renders match trivially, so the defaults must draw
        // something.
        EXPECT_GT(countOpaque(expected, reference->getLocalBounds()), 0);

        auto fromBroken = f.make(brokenPointers);
        EXPECT_TRUE(samePixels(render(*fromBroken), expected)) << typeid(*reference).name();
        // Every pointer null: the view must fall back to the same defaults as for non-finite
        // values.
        auto fromMissing = f.make(Raw(n, nullptr));
        EXPECT_TRUE(samePixels(render(*fromMissing), expected)) << typeid(*reference).name();
    }
}
