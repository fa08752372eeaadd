#include "gui/widgets/QorvIndicators.h"

#include "gui/widgets/LiveWidgetTestSupport.h"
#include "support/OffscreenWindow.h"

#include <cmath>
#include <limits>

using namespace QorvTest;

namespace
{
const juce::Colour red{0xffff0000};
const juce::Colour green{0xff17e906};
const juce::Colour yellow{0xfffff200};
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

float levelOfDb(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

// Where the pink circle of the heartbeat's split shows: more red than green, however faint.
bool reddish(juce::Colour p)
{
    return p.getAlpha() > 0 && p.getRed() > p.getGreen() + 40;
}

class Indicators : public ::testing::Test
{
};
} // namespace

TEST_F(Indicators, TextDisplayPollsAtItsRateAndRepaintsOnlyOnChange)
{
    struct Case
    {
        int rate, periodMs;
    };
    for (const auto& c : {Case{15, 66}, Case{5, 200}, Case{10, 100}, Case{1, 1000}, Case{0, 0}, Case{-3, 0}})
    {
        QorvTextDisplay display([] { return juce::String("x"); }, red, 12.0f, c.rate);
        EXPECT_EQ(display.getTimerInterval(), c.periodMs) << "rate " << c.rate;
        EXPECT_EQ(display.isTimerRunning(), c.periodMs > 0);
    }

    juce::String source = "120";
    QorvTextDisplay display([&] { return source; }, green, 12.0f, 5);
    display.setBounds(0, 0, 40, 20);
    EXPECT_EQ(display.getShownText(), "120"); // read at construction, before the first tick
    EXPECT_GT(countPixels(snapshot(display), {0, 0, 40, 20}, green), 5);

    // In a window, as the editor shows it: ticks that read the same text ask for no frame, a new text for one.
    OffscreenWindow window(display);
    auto& peer = window.peer();
    peer.paintPendingAreas();
    for (int i = 0; i < 3; ++i)
        display.timerCallback();
    EXPECT_FALSE(peer.paintPendingAreas());
    EXPECT_EQ(peer.frames, 1);
    source = "99";
    EXPECT_EQ(display.getShownText(), "120");
    display.timerCallback();
    EXPECT_EQ(display.getShownText(), "99");
    EXPECT_TRUE(peer.paintPendingAreas());
    EXPECT_EQ(peer.frames, 2);
    display.timerCallback();
    EXPECT_FALSE(peer.paintPendingAreas());

    QorvTextDisplay empty(nullptr, red, 12.0f, 10);
    empty.setBounds(0, 0, 40, 20);
    empty.timerCallback();
    EXPECT_EQ(empty.getShownText(), "");
    EXPECT_EQ(countOpaque(snapshot(empty), {0, 0, 40, 20}), 0);
}

TEST_F(Indicators, TextDisplayOpensOnTheLeftButtonOnly)
{
    QorvTextDisplay display([] { return juce::String("INIT"); }, red, 17.0f, 10);
    display.setBounds(0, 0, 250, 29);
    int clicks = 0;
    display.onClick = [&] { ++clicks; };

    click(display, {20, 10}, rightButton);
    click(display, {20, 10}, juce::ModifierKeys(juce::ModifierKeys::middleButtonModifier));
    EXPECT_EQ(clicks, 0);
    click(display, {20, 10});
    EXPECT_EQ(clicks, 1);

    display.onClick = nullptr;
    click(display, {20, 10}); // no callback: nothing happens
}

TEST_F(Indicators, ABMarkerUnderlinesTheActiveHalfInsideItsBounds)
{
    bool a = true;
    QorvABIndicator marker([&] { return a; });
    marker.setBounds(731, 41, 30, 14);
    bool clicks = true, childClicks = true;
    marker.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks); // the swap button under it takes the clicks

    struct Case
    {
        bool snapshotA;
        juce::Rectangle<int> lit;   // the underline, fully red
        juce::Rectangle<int> clear; // nothing drawn
    };
    for (const auto& c : {Case{true, {0, 12, 15, 2}, {15, 0, 15, 14}}, Case{false, {17, 12, 13, 2}, {0, 0, 17, 14}}})
    {
        a = c.snapshotA;
        marker.timerCallback();
        const auto image = snapshot(marker);
        EXPECT_EQ(countPixels(image, c.lit, red, 0), c.lit.getWidth() * c.lit.getHeight()) << c.snapshotA;
        EXPECT_EQ(countOpaque(image, c.clear), 0) << c.snapshotA;
        EXPECT_EQ(countOpaque(image, {0, 0, 30, 12}), 0) << c.snapshotA;
        // Unclipped, the bar for B would reach two pixels past the right edge.
        EXPECT_EQ(pixelsOutside(paintWithMargin(marker, 6), 6, marker.getLocalBounds()), 0) << c.snapshotA;
    }

    QorvABIndicator noFeed(nullptr);
    noFeed.setBounds(0, 0, 30, 14);
    noFeed.timerCallback();
    EXPECT_EQ(countPixels(snapshot(noFeed), {0, 12, 15, 2}, red, 0), 30); // stays on A
}

TEST_F(Indicators, MidiLedLightsWhileTheFeedSaysSo)
{
    bool active = false;
    QorvMidiLed led([&] { return active; });
    led.setBounds(0, 0, 21, 19);
    EXPECT_EQ(led.getTimerInterval(), 66);
    led.timerCallback();
    EXPECT_EQ(countOpaque(snapshot(led), led.getLocalBounds()), 0);

    active = true;
    led.timerCallback();
    const auto image = snapshot(led);
    EXPECT_TRUE(led.isLit());
    EXPECT_EQ(image.getPixelAt(10, 9).getARGB(), green.getARGB()); // the solid core
    EXPECT_GT(image.getPixelAt(2, 9).getAlpha(), 0);               // the halo
    EXPECT_LT(image.getPixelAt(2, 9).getAlpha(), 0xff);

    QorvMidiLed noFeed(nullptr);
    noFeed.timerCallback();
    EXPECT_FALSE(noFeed.isLit());
}

TEST_F(Indicators, CpuBarSmoothsAndColoursByLoad)
{
    float load = 1.0f;
    QorvCpuBar bar([&] { return load; });
    bar.setBounds(0, 0, 23, 20);
    EXPECT_EQ(bar.getTimerInterval(), 100);
    for (float expected : {0.3f, 0.51f, 0.657f})
    {
        bar.timerCallback();
        EXPECT_NEAR(bar.getSmoothedLoad(), expected, 1.0e-6f);
    }

    struct Band
    {
        float load;
        juce::Colour colour;
    };
    for (const auto& b : {Band{0.0f, green}, Band{0.49f, green}, Band{0.5f, yellow}, Band{0.79f, yellow},
                          Band{0.8f, red}, Band{1.0f, red}})
        EXPECT_EQ(QorvCpuBar::colourFor(b.load), b.colour.withAlpha((juce::uint8)0xd9)) << b.load;

    // A load of 2 fills the whole width once the bar has caught up with it.
    load = 2.0f;
    for (int i = 0; i < 10; ++i)
        bar.timerCallback();
    EXPECT_EQ(countPixels(snapshot(bar), bar.getLocalBounds(), red, 2), 23 * 20);

    // Falling back to nothing: green on the way down, then nothing once the bar is 0.5 pixel or less.
    load = 0.0f;
    while (bar.getSmoothedLoad() >= 0.45f)
        bar.timerCallback();
    EXPECT_GT(countPixels(snapshot(bar), bar.getLocalBounds(), green, 2), 0);
    while (bar.getSmoothedLoad() * 23.0f > 0.5f)
        bar.timerCallback();
    EXPECT_EQ(countOpaque(snapshot(bar), bar.getLocalBounds()), 0);

    // A NaN reading neither freezes the bar nor draws it.
    load = notANumber;
    bar.timerCallback();
    EXPECT_TRUE(std::isfinite(bar.getSmoothedLoad()));
    load = 1.0f;
    bar.timerCallback();
    EXPECT_GT(bar.getSmoothedLoad(), 0.29f);
}

TEST_F(Indicators, HeartbeatGlitchesOnItsOwnClockFor280ms)
{
    juce::int64 now = 5000;
    float peak = 0.0f;
    QorvHeartbeat heart([&] { return peak; }, [&] { return now; }, juce::Random(7));
    heart.setBounds(0, 0, 21, 20);
    EXPECT_EQ(heart.getTimerInterval(), 33);

    juce::Random same(7);
    const auto firstGlitch = heart.getNextGlitchMs();
    EXPECT_EQ(firstGlitch, 5000 + same.nextInt(8000) + 6000);
    EXPECT_GE(firstGlitch - 5000, 6000);
    EXPECT_LT(firstGlitch - 5000, 14000);

    now = firstGlitch - 1;
    heart.timerCallback();
    EXPECT_FALSE(heart.isGlitching());
    const auto plain = snapshot(heart);
    EXPECT_EQ(countWhere(plain, heart.getLocalBounds(), reddish), 0);

    now = firstGlitch;
    heart.timerCallback();
    EXPECT_TRUE(heart.isGlitching());
    EXPECT_EQ(heart.getNextGlitchMs(), firstGlitch + same.nextInt(8000) + 6000);
    // The split at its widest: pink to the left of the green circle, all of it inside the bounds.
    EXPECT_GT(countWhere(snapshot(heart), {0, 0, 3, 20}, reddish), 0);
    EXPECT_EQ(pixelsOutside(paintWithMargin(heart, 6), 6, heart.getLocalBounds()), 0);

    // 279 ms in, the split has nearly closed but the coloured circles still stack under the green one.
    now = firstGlitch + 279;
    heart.timerCallback();
    EXPECT_TRUE(heart.isGlitching());
    EXPECT_GT(snapshot(heart).getPixelAt(10, 10).getAlpha(), plain.getPixelAt(10, 10).getAlpha() + 40);

    now = firstGlitch + 280;
    heart.timerCallback();
    EXPECT_FALSE(heart.isGlitching());
    EXPECT_EQ(snapshot(heart).getPixelAt(10, 10), plain.getPixelAt(10, 10));
}

TEST_F(Indicators, HeartbeatBrightensWithTheLevelAndIgnoresBadReadings)
{
    float peak = 0.0f;
    QorvHeartbeat heart([&] { return peak; }, [] { return (juce::int64)0; }, juce::Random(1));
    heart.setBounds(0, 0, 21, 20);
    heart.timerCallback();
    EXPECT_NEAR(snapshot(heart).getPixelAt(10, 10).getFloatAlpha(), 0.25f, 0.01f);

    peak = 0.5f; // 0.5 and above give full brightness
    heart.timerCallback();
    EXPECT_EQ(snapshot(heart).getPixelAt(10, 10).getARGB(), green.getARGB());

    peak = 0.0f;
    heart.timerCallback();
    EXPECT_NEAR(heart.getLevel(), 0.45f, 1.0e-6f); // a decay of 0.9 per tick

    for (float bad : {notANumber, infinity})
    {
        peak = bad;
        heart.timerCallback();
        EXPECT_TRUE(std::isfinite(heart.getLevel())) << bad;
    }
}

TEST_F(Indicators, MeterShowsOnlyItsOwnDecibelWindow)
{
    struct Case
    {
        float level, lowDb, highDb, fraction;
    };
    for (const auto& c :
         {Case{levelOfDb(-1.5f), -3.0f, 0.0f, 0.5f}, Case{levelOfDb(-3.0f), -3.0f, 0.0f, 0.0f},
          Case{levelOfDb(-6.0f), -3.0f, 0.0f, 0.0f}, Case{1.0f, -3.0f, 0.0f, 1.0f}, Case{2.0f, -3.0f, 0.0f, 1.0f},
          Case{levelOfDb(-16.5f), -30.0f, -3.0f, 0.5f}, Case{levelOfDb(3.0f), 0.0f, 6.0f, 0.5f},
          Case{100.0f, 0.0f, 6.0f, 1.0f}, Case{0.0f, -30.0f, -3.0f, 0.0f}, Case{0.0f, -90.0f, -70.0f, 0.5f},
          Case{-1.0f, -90.0f, -70.0f, 0.5f}, Case{notANumber, -90.0f, -70.0f, 0.5f}})
        EXPECT_NEAR(QorvMeter::windowFraction(c.level, c.lowDb, c.highDb), c.fraction, 1.0e-4f) << c.level;

    // -1.5 dB in the -3..0 dB window fills half the width.
    float peak = levelOfDb(-1.5f);
    QorvMeter meter([&] { return peak; }, -3.0f, 0.0f, yellow);
    meter.setBounds(0, 0, 20, 18);
    EXPECT_EQ(meter.getTimerInterval(), 33);
    meter.timerCallback();
    const auto image = snapshot(meter);
    EXPECT_EQ(countPixels(image, {0, 0, 10, 18}, yellow, 2), 10 * 18);
    EXPECT_EQ(countOpaque(image, {10, 0, 10, 18}), 0);
    EXPECT_EQ(image.getPixelAt(3, 3).getAlpha(), 0xd9);

    // The level falls by 12 % a tick, jumps to a higher reading, and a bad reading counts as silence.
    peak = 0.0f;
    meter.timerCallback();
    EXPECT_NEAR(meter.getLevel(), levelOfDb(-1.5f) * 0.88f, 1.0e-6f);
    peak = infinity;
    meter.timerCallback();
    EXPECT_NEAR(meter.getLevel(), levelOfDb(-1.5f) * 0.88f * 0.88f, 1.0e-6f);

    QorvMeter noFeed(nullptr, -30.0f, -3.0f, green);
    noFeed.timerCallback();
    EXPECT_EQ(noFeed.getLevel(), 0.0f);
}
