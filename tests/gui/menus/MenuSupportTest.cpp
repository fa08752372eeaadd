#include "support/PlatformTestHelpers.h"
#include "support/TestHelpers.h"

#include "foundation/RunsUnderWine.h"
#include "gui/menus/MenuSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(RunsUnderWine, TrueForTheWindowsBuildUnderWineFalseOnLinux)
{
    // Every Windows test runs through wine-run.sh, which names the run's prefix in the environment that Wine hands
    // the program; a Windows machine has no such variable.
    EXPECT_EQ(Qorv::runsUnderWine(), QorvTest::onWindows && std::getenv("WINEPREFIX") != nullptr);
}

TEST(MenuLook, UnderWineAMenuAsksForNoShadowWindowsElsewhereItKeepsJucesLook)
{
    EXPECT_EQ(Qorv::Menus::menuLook(false), nullptr);
    auto* look = Qorv::Menus::menuLook(true);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->getMenuWindowFlags() & juce::ComponentPeer::windowHasDropShadow, 0);
    // The menu itself looks as with JUCE's default look.
    juce::LookAndFeel_V4 juces;
    for (const auto id : {juce::PopupMenu::backgroundColourId, juce::PopupMenu::textColourId,
                          juce::PopupMenu::highlightedBackgroundColourId})
        EXPECT_EQ(look->findColour(id), juces.findColour(id)) << id;
}

TEST(MenuLook, AMenuShownUnderWineOpensOneWindowOnly)
{
    if (!Qorv::runsUnderWine())
        GTEST_SKIP() << "under Wine only: elsewhere a menu keeps its shadow windows";
    juce::Component target;
    target.setBounds(100, 100, 40, 20);
    const int before = juce::ComponentPeer::getNumPeers();
    juce::PopupMenu menu;
    menu.addItem(1, "One");
    int result = -1;
    Qorv::Menus::Dialogs::juceWindows(nullptr).menu(
        menu, target, [&result](int r) { result = r; }, 0);
    EXPECT_EQ(juce::ComponentPeer::getNumPeers() - before, 1);
    juce::PopupMenu::dismissAllActiveMenus();
    QorvTest::pumpMessages();
    EXPECT_EQ(result, 0);
}
