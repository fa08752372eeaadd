#include "gui/menus/TooltipsWindow.h"
#include "gui/menus/Tooltips.h"

#include "support/OffscreenWindow.h"
#include "support/TestHelpers.h"
#include "support/WidgetTestHelpers.h"

#include <gtest/gtest.h>

#include <chrono>

using Qorv::Menus::EditorTooltipWindow;
using QorvTest::OffscreenWindow;

namespace
{
struct TippedWidget : juce::Component, juce::SettableTooltipClient
{
    TippedWidget() { setTooltip("Toggle FX panel"); }
};

// An editor of 200 x 100 at (300, 200) on the screen, its one widget at (20, 10) in it.
struct Editor : juce::Component
{
    TippedWidget widget;
    Editor()
    {
        setSize(200, 100);
        addAndMakeVisible(widget);
        widget.setBounds(20, 10, 50, 24);
    }
};
const juce::Point<int> editorOnScreen{300, 200};
const juce::Point<int> overTheWidget{345, 222};

// The framework's answer as in the program in front: without a display nothing here is, and the framework's window
// gives no tip at all.
struct TooltipWindowInFront : EditorTooltipWindow
{
    using EditorTooltipWindow::EditorTooltipWindow;
    juce::String frameworkTipFor(juce::Component& c) override
    {
        auto* client = dynamic_cast<juce::TooltipClient*>(&c);
        return client != nullptr ? client->getTooltip() : juce::String();
    }
};

// Runs the message loop until the predicate holds or the time is up.
template <typename Predicate> bool runMessagesUntil(Predicate done, std::chrono::milliseconds limit)
{
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        juce::dispatchNextMessageOnSystemQueue(true);
        juce::Thread::sleep(5);
    }
    return true;
}
} // namespace

TEST(TooltipsWindow, GivesNoTipWhilePointerIsOutsideTheEditorOnScreen)
{
    Editor editor;
    OffscreenWindow window(editor);
    window.setTopLeftPosition(editorOnScreen);
    juce::Point<int> pointer;
    int asked = 0;
    TooltipWindowInFront tips(editor, 700,
                              [&]
                              {
                                  ++asked;
                                  return pointer;
                              });

    struct Case
    {
        const char* where;
        juce::Point<int> at;
        bool tip;
    };
    // Editor-local points that lie on the screen elsewhere would be taken for inside by a check in the wrong space.
    const std::vector<Case> cases{
        {"over the widget", overTheWidget, true},         {"top left pixel", {300, 200}, true},
        {"bottom right pixel", {499, 299}, true},         {"right of the editor", {500, 250}, false},
        {"below the editor", {400, 300}, false},          {"left of the editor", {299, 250}, false},
        {"at the widget's local place", {45, 22}, false}, {"far away", {1500, 1000}, false},
    };
    for (const auto& c : cases)
    {
        pointer = c.at;
        EXPECT_EQ(tips.getTipFor(editor.widget), juce::String(c.tip ? "Toggle FX panel" : "")) << c.where;
    }
    pointer = overTheWidget;
    asked = 0;
    EXPECT_EQ(tips.getTipFor(editor), "") << "the editor itself has no tip";
    EXPECT_EQ(asked, 0) << "nor a question to the system about the pointer";
}

// As under Wine: FX is clicked, then the pointer leaves the window and no mouse event says so. The framework still
// believes the pointer rests on the widget; the tip shown goes at the window's next look and does not come back, and
// shows again once the pointer is back.
TEST(TooltipsWindow, ATipShownHidesWhenThePointerLeavesWithoutAWord)
{
    Editor editor;
    OffscreenWindow window(editor);
    window.setTopLeftPosition(editorOnScreen);
    juce::Point<int> pointer = overTheWidget;
    // A short delay keeps the test short; the window looks eight times a second whatever the delay.
    TooltipWindowInFront tips(editor, 50, [&] { return pointer; });

    window.peer().press(window.getLocalPoint(nullptr, overTheWidget).toFloat(), QorvTest::leftButton);
    ASSERT_EQ(juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), &editor.widget);
    const auto limit = std::chrono::seconds(30); // a guard against a hang, not a measure of speed
    ASSERT_TRUE(runMessagesUntil([&] { return tips.isVisible(); }, limit)) << "the tip shows over the widget";

    pointer = {1500, 1000};
    EXPECT_TRUE(runMessagesUntil([&] { return !tips.isVisible(); }, limit)) << "and hides when the pointer is gone";
    EXPECT_FALSE(runMessagesUntil([&] { return tips.isVisible(); }, std::chrono::milliseconds(1000)))
        << "eight looks later it is still hidden";
    EXPECT_EQ(juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), &editor.widget)
        << "the framework was told nothing";

    pointer = overTheWidget;
    EXPECT_TRUE(runMessagesUntil([&] { return tips.isVisible(); }, limit)) << "back over the widget, the tip too";
}
