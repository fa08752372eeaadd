#include "support/PlatformTestHelpers.h"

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
