/*
 * Tests the settings menu: the items it builds around the tooltip tick, what each result id does
 * to the tooltip switch, the current preset and the parameters, and the about box it tells. The
 * fixture owns an editor component, a tooltip switch over it, and a menu wired to dialogs that
 * record what they tell and fail the test on any question. The settings file is deleted before and
 * after each test, so a stored tooltip choice cannot carry over between tests.
 */
#include "gui/menus/MenuTestSupport.h"

#include "gui/menus/SettingsMenu.h"
#include "support/SettingsTestHelpers.h"

#include <gtest/gtest.h>

using namespace QorvTest;

namespace
{
class SettingsMenu : public PresetTest
{
protected:
    void SetUp() override
    {
        expectedSettingsFile().deleteFile();
        // Each test starts with tooltips on, so a result that leaves them alone is expected to
        // leave them enabled.
        tooltips.setEnabled(true);
    }
    void TearDown() override { expectedSettingsFile().deleteFile(); }

    Qorv::Menus::Dialogs recordingDialogs()
    {
        Qorv::Menus::Dialogs d;
        // Every message is kept, but only the last title and icon.
        d.tell = [this](juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
        {
            told.push_back(message);
            toldTitle = title;
            toldIcon = icon;
        };
        d.ask = [](const juce::String&, const juce::String&, const juce::String&, std::function<void(bool)>)
        { FAIL() << "the settings menu asks nothing"; };
        return d;
    }

    juce::Component editor;
    Qorv::Menus::TooltipSwitch tooltips{editor};
    std::vector<juce::String> told;
    juce::String toldTitle;
    juce::MessageBoxIconType toldIcon = juce::MessageBoxIconType::NoIcon;
    // Declared after told, toldTitle and toldIcon because members are built in declaration order,
    // and the recording dialogs write into those members.
    Qorv::Menus::SettingsMenu menu{processor, manager, tooltips, editor, recordingDialogs()};
};
} // namespace

TEST_F(SettingsMenu, ItemsInOrderWithTheTooltipTickAsItIs)
{
    for (const bool on : {true, false})
    {
        // Ids are not in display order: Reset to Init is id 3 but comes last, after Show Tooltips
        // (id 4), whose tick follows the switch state.
        const std::vector<MenuItem> expected{item(1, "About QORV"), item(2, "MIDI Learn: right-click a control", false),
                                             separator(),           item(4, "Show Tooltips", true, on),
                                             separator(),           item(3, "Reset to Init")};
        EXPECT_EQ(itemsOf(Qorv::Menus::buildSettingsMenu(on)), expected) << on;
    }
}

TEST_F(SettingsMenu, ResultsSwitchTooltipsResetOrShowTheAboutBox)
{
    struct Case
    {
        int itemId;
        bool tooltipsAfter;
        bool reset;
        size_t aboutBoxes;
    };
    // The switch is not reset between cases, so the first id 4 turns tooltips off and the second
    // turns them back on. Ids 0, 2 and 99 change nothing, 3 resets to INIT, and 1 tells exactly
    // one about box.
    const std::vector<Case> cases{
        {0, true, false, 0}, {2, true, false, 0}, {99, true, false, 0}, {4, false, false, 0},
        {4, true, false, 0}, {3, true, true, 0},  {1, true, false, 1},
    };
    for (const auto& c : cases)
    {
        // Every case starts from preset 9 with cutoff 321, so a reset shows both as index 0 and as
        // a changed cutoff.
        manager.selectPreset(9);
        setPlain(processor, "filter_cutoff", 321.0f);
        const float before = plainValue(processor, "filter_cutoff");
        told.clear();
        ProgramChangeCounter host(processor);

        // Called directly, with the id a menu would pass when it closes.
        menu.menuResultCallback()(c.itemId);

        EXPECT_EQ(tooltips.isEnabled(), c.tooltipsAfter) << c.itemId;
        // The tooltip window exists exactly when tooltips are enabled.
        EXPECT_EQ(tooltips.getWindow() != nullptr, c.tooltipsAfter) << c.itemId;
        EXPECT_EQ(manager.getCurrentPresetIndex(), c.reset ? 0 : 9) << c.itemId;
        EXPECT_EQ(manager.getCurrentPresetName(), c.reset ? "INIT" : manager.presets[9].name) << c.itemId;
        EXPECT_EQ(plainValue(processor, "filter_cutoff") == before, !c.reset) << c.itemId;
        // The host count must rise once on a reset and stay at zero for every other id.
        EXPECT_EQ(host.count, c.reset ? 1 : 0) << c.itemId;
        EXPECT_EQ(told.size(), c.aboutBoxes) << c.itemId;
    }
}

TEST_F(SettingsMenu, TheTooltipSwitchIsStoredAtOnce)
{
    // The setting is read back straight after each toggle, with no explicit save call in between.
    menu.handleMenuResult(4);
    EXPECT_FALSE(Qorv::Menus::TooltipSwitch::readSetting());
    menu.handleMenuResult(4);
    EXPECT_TRUE(Qorv::Menus::TooltipSwitch::readSetting());
}

TEST_F(SettingsMenu, TheAboutBoxSaysWhatQorvIsAndNamesNothingElse)
{
    menu.handleMenuResult(1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(toldIcon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ(toldTitle, "OBRELL QORV");

    const auto lines = juce::StringArray::fromLines(told[0]);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "QORV 1.0.0");
    EXPECT_TRUE(lines[1].contains("synthesizer")) << lines[1];
    EXPECT_TRUE(lines[1].contains("free software")) << lines[1];
    EXPECT_TRUE(lines[1].contains("GPLv3")) << lines[1];
    for (const auto* outside : {"JUCE", "Steinberg", "VST", "http", "www", "(c)", "©"})
        EXPECT_FALSE(told[0].containsIgnoreCase(juce::CharPointer_UTF8(outside))) << outside;
}

TEST_F(SettingsMenu, AResultAfterTheEditorIsGoneDoesNothing)
{
    auto owner = std::make_unique<juce::Component>();
    Qorv::Menus::SettingsMenu shortLived(processor, manager, tooltips, *owner, recordingDialogs());
    // The callback is taken while the owner still exists; then the owner is destroyed and the menu
    // outlives it.
    auto callback = shortLived.menuResultCallback();
    owner.reset();
    manager.selectPreset(9);
    // These ids would otherwise show the about box, reset the preset or flip the switch.
    for (const int id : {0, 1, 3, 4})
        callback(id);
    EXPECT_EQ(manager.getCurrentPresetIndex(), 9);
    EXPECT_TRUE(tooltips.isEnabled());
    EXPECT_TRUE(told.empty());
}
