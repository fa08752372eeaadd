#include "gui/look/NativeWindow.h"
#include "support/PlatformTestHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// An editor inside a host is a child window of the host's. When the host minimises or hides its own window, the
// framework still finds the editor shown (it asks about the editor's window alone); the system does not.
TEST(NativeWindow, AWindowInsideAnotherIsNotShownWhileThatOneIsMinimisedOrHidden)
{
    QorvTest::SystemTopWindow top;
    if (top.handle() == nullptr)
        GTEST_SKIP() << "no display with a window manager (DISPLAY unset)";

    juce::Component editor;
    top.holdInside(editor);
    auto* peer = editor.getPeer();
    ASSERT_NE(peer, nullptr);
    void* const handle = peer->getNativeHandle();

    EXPECT_TRUE(Qorv::NativeWindow::isShownWithItsTopWindow(handle));
    top.minimise(true);
    EXPECT_TRUE(editor.isShowing()); // what the framework alone would go by
    EXPECT_FALSE(Qorv::NativeWindow::isShownWithItsTopWindow(handle));
    top.minimise(false);
    EXPECT_TRUE(Qorv::NativeWindow::isShownWithItsTopWindow(handle));
    top.setVisible(false);
    EXPECT_FALSE(Qorv::NativeWindow::isShownWithItsTopWindow(handle));
    top.setVisible(true);
    EXPECT_TRUE(Qorv::NativeWindow::isShownWithItsTopWindow(handle));

    editor.removeFromDesktop();
}

TEST(NativeWindow, NoWindowCountsAsShown)
{
    EXPECT_TRUE(Qorv::NativeWindow::isShownWithItsTopWindow(nullptr));
}
