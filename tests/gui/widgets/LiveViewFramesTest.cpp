#include "gui/widgets/LiveWidgetTestSupport.h"
#include "gui/widgets/QorvEffectViews.h"
#include "gui/widgets/QorvIndicators.h"
#include "gui/widgets/QorvVisualisers.h"
#include "support/OffscreenWindow.h"

#include <functional>
#include <memory>

using namespace QorvTest;

namespace
{
// A live view alone in a window, ticked by hand: what its ticks ask the window to paint.
struct Ticked
{
    std::unique_ptr<juce::Component> view;
    std::unique_ptr<OffscreenWindow> window;

    explicit Ticked(std::unique_ptr<juce::Component> v) : view(std::move(v))
    {
        window = std::make_unique<OffscreenWindow>(*view);
        window->peer().paintPendingAreas();
    }

    // Ticks the view; returns what the window painted for it (empty: no frame was asked for).
    juce::RectangleList<int> tick(int times = 1)
    {
        auto& peer = window->peer();
        peer.paintedAreas.clear();
        for (int i = 0; i < times; ++i)
            dynamic_cast<juce::Timer&>(*view).timerCallback();
        peer.paintPendingAreas();
        return peer.paintedAreas;
    }
};
} // namespace

// A view whose picture cannot have changed asks for no frame: in a real window every frame costs the software
// renderer and the display, however small.
TEST(LiveViewFrames, ViewsAtRestAskForNoFrame)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::Component>()> make;
        juce::Rectangle<int> bounds;
    };
    const std::atomic<float> stillRate{0.0f}, depth{0.5f};
    const Case cases[] = {
        {"flat scope",
         [] { return std::make_unique<QorvOscilloscope>([] { return 0; }, [](int) { return 0.0f; }); },
         {0, 0, 299, 358}},
        {"meter at its floor",
         [] { return makeMeter([] { return 0.0f; }, -30.0f, -3.0f, juce::Colours::green); },
         {0, 0, 100, 18}},
        {"meter below its window",
         [] { return makeMeter([] { return 0.01f; }, -30.0f, -3.0f, juce::Colours::green); },
         {0, 0, 100, 18}},
        {"heartbeat at rest",
         [] {
             return std::make_unique<QorvHeartbeat>([] { return 0.0f; }, [] { return (juce::int64)0; },
                                                    juce::Random(1));
         },
         {0, 0, 21, 20}},
        {"idle CPU bar", [] { return std::make_unique<QorvCpuBar>([] { return 0.0f; }); }, {0, 0, 23, 20}},
        {"chorus wave at rate 0",
         [&] { return std::make_unique<QorvChorusLFOVis>(&stillRate, &depth); },
         {0, 0, 306, 69}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto view = c.make();
        view->setBounds(c.bounds);
        Ticked ticked(std::move(view));
        EXPECT_TRUE(ticked.tick(30).isEmpty());
    }
}

// Frames come while something moves, over the part that moved.
TEST(LiveViewFrames, MovingViewsRepaintWhatChanged)
{
    float peak = 0.0f;
    auto meter = makeMeter([&] { return peak; }, -3.0f, 0.0f, juce::Colours::yellow);
    meter->setBounds(0, 0, 20, 18);
    Ticked meterWindow(std::move(meter));
    peak = std::pow(10.0f, -1.5f / 20.0f); // half the window: the bar grows to 10 pixels
    EXPECT_EQ(meterWindow.tick().getBounds(), juce::Rectangle<int>(0, 0, 11, 18));
    peak = 0.0f; // falling by 12 %: only the columns between the two ends
    const auto fall = meterWindow.tick().getBounds();
    EXPECT_GT(fall.getX(), 0);
    EXPECT_LE(fall.getRight(), 11);

    // A trace that moves in the right half repaints the right half only.
    float right = 0.0f;
    auto scope =
        std::make_unique<QorvOscilloscope>([] { return 0; }, [&](int index) { return index >= 512 ? right : 0.0f; });
    scope->setBounds(0, 0, 299, 358);
    Ticked scopeWindow(std::move(scope));
    right = 0.5f;
    const auto moved = scopeWindow.tick().getBounds();
    EXPECT_GE(moved.getX(), 140);
    EXPECT_LT(moved.getY(), 179 - 60); // up to the new trace, three quarters of the way to the top margin
    EXPECT_GT(moved.getBottom(), 179); // down to the old one in the middle
    EXPECT_TRUE(scopeWindow.tick().isEmpty());

    // The chorus wave repaints the band it sweeps, and leaves nothing behind outside it.
    const std::atomic<float> rate{2.0f}, depth{0.3f};
    auto chorus = std::make_unique<QorvChorusLFOVis>(&rate, &depth);
    chorus->setBounds(0, 0, 306, 69);
    chorus->setBackdrop(solidImage(306, 69, juce::Colours::darkblue));
    auto* chorusView = chorus.get();
    Ticked chorusWindow(std::move(chorus));
    for (int i = 0; i < 40; ++i)
    {
        const auto band = chorusWindow.tick().getBounds();
        ASSERT_GT(band.getHeight(), 16) << "tick " << i;
        ASSERT_LT(band.getHeight(), 40) << "tick " << i;
    }
    const auto shown = chorusWindow.window->peer().picture();
    const auto fresh = render(*chorusView);
    int stale = 0;
    for (int y = 0; y < 69; ++y)
        for (int x = 0; x < 306; ++x)
            stale += shown.getPixelAt(x, y).getARGB() != fresh.getPixelAt(x, y).getARGB() ? 1 : 0;
    EXPECT_EQ(stale, 0);

    // Between bursts the logo's scan line repaints only the rows it leaves and enters.
    juce::int64 now = 0;
    auto logo = std::make_unique<QorvLogoGlitch>([&] { return now; }, juce::Random(3));
    logo->setBounds(0, 0, 290, 40);
    auto* logoView = logo.get();
    Ticked logoWindow(std::move(logo));
    for (int i = 0; i < 150; ++i)
    {
        const auto rows = logoWindow.tick();
        ASSERT_FALSE(rows.isEmpty());
        for (const auto& r : rows)
            ASSERT_LE(r.getHeight(), 3) << "tick " << i << ", line at " << logoView->getScanLine();
    }
}
