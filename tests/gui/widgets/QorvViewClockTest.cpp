#include "gui/widgets/QorvViewClock.h"
#include "support/OffscreenWindow.h"
#include "support/PlatformTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
struct CountingView : juce::Timer
{
    explicit CountingView(int periodMs) { startTimer(periodMs); }
    void timerCallback() override { ++calls; }
    int calls = 0;
};

// A view that asks its window to repaint it at every tick, as the live displays do.
struct RepaintingView : juce::Timer
{
    RepaintingView(juce::Component& c, int periodMs) : component(c) { startTimer(periodMs); }
    void timerCallback() override
    {
        ++calls;
        component.repaint(0, 0, 10, 10);
    }
    juce::Component& component;
    int calls = 0;
};
} // namespace

TEST(ViewClock, EachViewTicksAtItsOwnPeriodWhateverTheFrameRate)
{
    // A display of 100, 60 or 144 frames a second, over 10 seconds: every view ticks as often as its own timer would.
    for (const double frameMs : {10.0, 1000.0 / 60.0, 1000.0 / 144.0})
    {
        SCOPED_TRACE(frameMs);
        double now = 0.0;
        juce::Component host;
        host.setSize(40, 30);
        QorvTest::OffscreenWindow window(host);
        QorvViewClock clock(host, [&] { return now; });
        CountingView fast(33), medium(66), slow(100), slowest(200), stopped(33);
        stopped.stopTimer();
        for (auto* view : {&fast, &medium, &slow, &slowest, &stopped})
            clock.take(*view);
        EXPECT_EQ(clock.getNumViews(), 4);
        EXPECT_EQ(clock.periodOf(slow), 100);
        EXPECT_EQ(clock.periodOf(stopped), 0);
        EXPECT_FALSE(fast.isTimerRunning()); // taken over
        EXPECT_TRUE(clock.isStandingIn());   // no frames from a window yet

        for (now = frameMs; now <= 10000.0; now += frameMs)
            clock.vBlank();
        EXPECT_FALSE(clock.isStandingIn());
        EXPECT_NEAR(fast.calls, 10000 / 33, 2);
        EXPECT_NEAR(medium.calls, 10000 / 66, 2);
        EXPECT_NEAR(slow.calls, 100, 1);
        EXPECT_NEAR(slowest.calls, 50, 1);
        EXPECT_EQ(stopped.calls, 0);

        // After a stall (a window that stopped drawing) each view ticks once, then at its rate again.
        const int slowBefore = slow.calls, slowestBefore = slowest.calls;
        now += 5000.0;
        clock.frame();
        EXPECT_EQ(slow.calls, slowBefore + 1);
        EXPECT_EQ(slowest.calls, slowestBefore + 1);
        now += 99.0;
        clock.frame();
        EXPECT_EQ(slow.calls, slowBefore + 1);
        now += 1.0;
        clock.frame();
        EXPECT_EQ(slow.calls, slowBefore + 2);
    }
}

// A window that gives no vertical blank may not paint on its own either (JUCE's Windows window under Wine): until a
// vertical blank comes, each stand-in frame also paints what was asked for. Once one has come the window paints on
// its own, and the clock paints nothing of its own.
TEST(ViewClock, StandInFramesPaintTheWindowUntilAVerticalBlankComes)
{
    double now = 0.0;
    juce::Component host;
    host.setSize(40, 30);
    QorvTest::OffscreenWindow window(host);
    auto& peer = window.peer();
    peer.paintPendingAreas();
    const int framesAtStart = peer.frames;

    QorvViewClock clock(host, [&] { return now; });
    CountingView view(33);
    clock.take(view);
    ASSERT_TRUE(clock.isStandingIn());

    for (int i = 1; i <= 3; ++i)
    {
        host.repaint(0, 0, 10, 10);
        now += 33.0;
        clock.standInFrame();
        EXPECT_EQ(view.calls, i);
        EXPECT_EQ(peer.frames, framesAtStart + i);
    }

    peer.vBlank();
    EXPECT_FALSE(clock.isStandingIn());
    host.repaint(0, 0, 10, 10);
    now += 33.0;
    peer.vBlank();
    EXPECT_EQ(view.calls, 4);
    EXPECT_EQ(peer.frames, framesAtStart + 3);
    EXPECT_TRUE(peer.paintPendingAreas()); // still asked for: the window's own painting takes it
}

// A window that is not shown costs nothing: its views do not tick, and the stand-in stops and paints nothing, however
// it went out of sight. Windows tells a window that it was minimised; an X11 window manager does not, so the clock
// finds that out itself within a second, as it does when the host that holds the editor minimises its own window,
// which tells neither the editor's window nor the framework (only the system knows). Shown again, the views tick from
// the next frame, and the stand-in paints until a vertical blank comes.
TEST(ViewClock, NothingTicksOrPaintsWhileTheWindowIsNotShown)
{
    using Window = QorvTest::OffscreenWindow;
    // What the system says of the window's top-level window (the host's, for an editor inside one).
    struct TopWindow
    {
        bool shown = true;
    };
    struct Way
    {
        const char* name;
        std::function<void(Window&, juce::Component& host, TopWindow&, bool hide)> apply;
        bool toldWhenHidden, toldWhenShown;
    };
    const Way ways[] = {
        {"minimised and restored by Windows, which tells the window",
         [](Window& w, juce::Component&, TopWindow&, bool hide)
         {
             w.peer().setMinimised(hide);
             w.peer().handleMovedOrResized();
         },
         true, true},
        {"minimised and restored by an X11 window manager, which tells only when it maps the window again",
         [](Window& w, juce::Component&, TopWindow&, bool hide)
         {
             w.peer().setMinimised(hide);
             if (!hide)
                 w.peer().handleBroughtToFront();
         },
         false, true},
        {"minimised and restored without a word",
         [](Window& w, juce::Component&, TopWindow&, bool hide) { w.peer().setMinimised(hide); }, false, false},
        {"the host's window minimised and restored, which only the system knows",
         [](Window&, juce::Component&, TopWindow& top, bool hide) { top.shown = !hide; }, false, false},
        {"window hidden", [](Window& w, juce::Component&, TopWindow&, bool hide) { w.setVisible(!hide); }, true, true},
        {"editor hidden in its window",
         [](Window&, juce::Component& host, TopWindow&, bool hide) { host.setVisible(!hide); }, true, true},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        double now = 0.0;
        juce::Component host;
        host.setSize(40, 30);
        Window window(host);
        auto& peer = window.peer();
        TopWindow top;
        QorvViewClock clock(
            host, [&] { return now; }, [&](void*) { return top.shown; });
        RepaintingView view(host, 33);
        clock.take(view);
        ASSERT_TRUE(clock.isShown());
        ASSERT_TRUE(clock.isStandingIn());
        peer.paintPendingAreas();

        way.apply(window, host, top, true);
        EXPECT_EQ(clock.isShown(), !way.toldWhenHidden);
        now += QorvViewClock::lookMs;
        clock.standInFrame();
        EXPECT_FALSE(clock.isShown());
        EXPECT_FALSE(clock.isStandingIn());

        const int callsHidden = view.calls, framesHidden = peer.frames;
        for (int i = 0; i < 100; ++i)
        {
            now += 33.0;
            // Something else asks for a repaint (a parameter moved a knob): the window paints it once it shows.
            host.repaint(20, 20, 5, 5);
            clock.vBlank();
            clock.standInFrame();
        }
        EXPECT_EQ(view.calls, callsHidden);
        EXPECT_EQ(peer.frames, framesHidden);
        EXPECT_TRUE(clock.isLooking());

        way.apply(window, host, top, false);
        EXPECT_EQ(clock.isShown(), way.toldWhenShown);
        clock.look(); // what its slow timer does while the window is not shown
        EXPECT_TRUE(clock.isShown());
        EXPECT_TRUE(clock.isStandingIn());
        EXPECT_FALSE(clock.isLooking());
        // Afresh: one tick for the time away, then the view's own rate.
        for (int i = 1; i <= 2; ++i)
        {
            now += 33.0;
            clock.standInFrame();
            EXPECT_EQ(view.calls, callsHidden + i);
        }
        EXPECT_GT(peer.frames, framesHidden);
    }
}

// The same with the system's own windows: an editor put inside a top-level window of the system's, as a host puts
// it, rests from the first look after that window is minimised, and ticks again from the first look after it is
// restored.
TEST(ViewClock, AnEditorInsideAHostRestsWhileTheHostsWindowIsMinimised)
{
    QorvTest::SystemTopWindow top;
    if (top.handle() == nullptr)
        GTEST_SKIP() << "no display with a window manager (DISPLAY unset)";
    juce::Component editor;
    top.holdInside(editor);
    {
        QorvViewClock clock(editor);
        CountingView view(33);
        clock.take(view);
        ASSERT_TRUE(clock.isShown());

        top.minimise(true);
        clock.look();
        EXPECT_FALSE(clock.isShown());
        EXPECT_TRUE(clock.isLooking());
        top.minimise(false);
        clock.look();
        EXPECT_TRUE(clock.isShown());
        EXPECT_TRUE(clock.isStandingIn());
    }
    editor.removeFromDesktop();
}
