#include "support/PlatformTestHelpers.h"
#include "support/TestHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>

// What the framework's window code costs while nothing is drawn: the frames it hands a window that cannot be seen, and
// the thread that waits for the display's vertical blank. Both need the system's own windows, so they run on a
// virtual display (tests/on-a-display.sh) and skip without one.
using QorvTest::runMessagesFor;
using QorvTest::runMessagesUntil;

namespace
{
// A top-level window of the framework's own with a title bar, framed by the window manager, and the frames it gets.
struct FramedWindow
{
    FramedWindow()
    {
        window.setSize(200, 100);
        window.addToDesktop(juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasMinimiseButton);
        window.setVisible(true);
        frames = std::make_unique<juce::VBlankAttachment>(&window, [this] { ++count; });
    }

    ~FramedWindow()
    {
        frames.reset();
        window.removeFromDesktop();
    }

    juce::ComponentPeer& peer() { return *window.getPeer(); }

    juce::Component window;
    std::unique_ptr<juce::VBlankAttachment> frames;
    int count = 0;
};

bool noDisplay()
{
    return std::getenv("DISPLAY") == nullptr;
}
} // namespace

// A window manager minimises an X11 window by unmapping it and tells the window nothing else: the framework's frame
// timer would go on at the display's rate, for frames nobody can see, and cost a minimised editor more than the whole
// editor costs shown.
TEST(VerticalBlank, AnUnmappedWindowGetsNoFramesUntilItIsMappedAgain)
{
    QORV_LINUX_ONLY("Wine's display gives no vertical blank to count frames by (the test below is Wine's)");
    if (noDisplay())
        GTEST_SKIP() << "no display with a window manager (DISPLAY unset)";
    FramedWindow shown;
    runMessagesUntil([&] { return shown.count >= 5; }, std::chrono::seconds(10));
    ASSERT_GE(shown.count, 5) << "a mapped window gets frames";

    // Asked of the window manager, as the title bar's button does: it unmaps the window.
    shown.peer().setMinimised(true);
    runMessagesUntil([&] { return shown.peer().isMinimised(); }, std::chrono::seconds(10));
    ASSERT_TRUE(shown.peer().isMinimised());
    runMessagesFor(std::chrono::milliseconds(100)); // the unmapping reaches the window after the window manager's state
    shown.count = 0;
    runMessagesFor(std::chrono::milliseconds(500));
    EXPECT_LE(shown.count, 3) << "frames while unmapped";

    shown.peer().setMinimised(false);
    // Asking whether it is minimised sends the request to the display too; the window itself draws nothing that would.
    runMessagesUntil([&] { return !shown.peer().isMinimised(); }, std::chrono::seconds(10));
    runMessagesUntil([&] { return shown.count >= 5; }, std::chrono::seconds(10));
    EXPECT_GE(shown.count, 5) << "frames again once mapped";
}

// The framework's Windows window waits on a thread of its own for each vertical blank of its display. Under Wine the
// display has none to wait for: that thread must not ask again every millisecond (about a thousand wakeups a second,
// each with a request to Wine's server). Counted with a wide margin: under Wine a thread that gives up for 100 ms
// wakes about 25 times a second, one that asks every millisecond about 1,500 times.
TEST(VerticalBlank, TheThreadsAShownWindowBringsWakeRarely)
{
    if (!QorvTest::onWindows)
        GTEST_SKIP() << "on Linux a window's frames come from a timer of the message thread's, tested above";
    if (noDisplay())
        GTEST_SKIP() << "no display with a window manager (DISPLAY unset)";
    runMessagesFor(std::chrono::milliseconds(100)); // the framework's timer thread starts before the window
    const auto withoutWindow = QorvTest::threadWakeups();
    if (withoutWindow.empty())
        GTEST_SKIP() << "the system counts no wakeups per thread here (Windows itself)";

    FramedWindow shown;
    runMessagesFor(std::chrono::milliseconds(500));
    const auto before = QorvTest::threadWakeups();
    runMessagesFor(std::chrono::seconds(1));
    const auto after = QorvTest::threadWakeups();

    int brought = 0;
    long long most = 0;
    std::ostringstream threads;
    for (const auto& [thread, count] : after)
        if (const auto start = before.find(thread); start != before.end() && withoutWindow.count(thread) == 0)
        {
            ++brought;
            most = std::max(most, count - start->second);
            if (count > start->second)
                threads << " [" << thread << "] " << count - start->second;
        }
    ASSERT_GT(brought, 0) << "the window brings its thread for the display's blanks";
    EXPECT_LT(most, 200) << "wakeups in one second of the threads the window brought:" << threads.str();
}
