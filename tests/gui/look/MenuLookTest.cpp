/*
 * menuLook(false) gives no look; menuLook(true) gives a look whose menu windows lack the
 * drop-shadow flag while keeping the menu colours of a default LookAndFeel_V4.
 */
#include "gui/look/MenuLook.h"

#include <gtest/gtest.h>

TEST(MenuLook, UnderWineAMenuAsksForNoShadowWindowsElsewhereItKeepsJucesLook)
{
    EXPECT_EQ(Qorv::Look::menuLook(false), nullptr);
    auto* look = Qorv::Look::menuLook(true);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->getMenuWindowFlags() & juce::ComponentPeer::windowHasDropShadow, 0);
    // The menu itself looks as with JUCE's default look.
    juce::LookAndFeel_V4 juces;
    for (const auto id : {juce::PopupMenu::backgroundColourId, juce::PopupMenu::textColourId,
                          juce::PopupMenu::highlightedBackgroundColourId})
        EXPECT_EQ(look->findColour(id), juces.findColour(id)) << id;
}
