/*
 * Tests the tooltip pieces: where the look and feel places a box relative to the mouse within the
 * editor area, how it paints the box, and how the switch creates and removes the tooltip window as
 * a child of the editor. It also covers how the switch holds the window off while the editor is
 * hidden and how it stores the choice under "show_tooltips" in the settings file. The settings
 * file is deleted around every test so a stored choice cannot leak between tests.
 */
#include "gui/menus/Tooltips.h"
#include "gui/menus/TooltipsWindow.h"

#include "core/settings/SettingsFile.h"
#include "support/SettingsTestHelpers.h"
#include "support/WidgetTestHelpers.h"

#include <gtest/gtest.h>

using Qorv::Menus::QorvTooltipLookAndFeel;
using Qorv::Menus::TooltipSwitch;

namespace
{
// The rectangle that boundsFor must keep every box inside.
const juce::Rectangle<int> editorArea{0, 0, 1280, 853};

class Tooltips : public ::testing::Test
{
protected:
    void SetUp() override { QorvTest::expectedSettingsFile().deleteFile(); }
    void TearDown() override { QorvTest::expectedSettingsFile().deleteFile(); }

    static juce::String storedSetting()
    {
        juce::PropertiesFile file(QorvTest::expectedSettingsFile(), getSettingsFileOptions());
        // "<missing>" tells a key never written apart from any stored value.
        return file.getValue("show_tooltips", "<missing>");
    }
};

// The cream look, and no tip while the pointer is outside the editor.
bool usesTheTooltipLook(const juce::TooltipWindow* window)
{
    // Both casts must succeed: the window is the editor-bound type and it paints with the QORV
    // look.
    return dynamic_cast<const Qorv::Menus::EditorTooltipWindow*>(window) != nullptr &&
           dynamic_cast<QorvTooltipLookAndFeel*>(&window->getLookAndFeel()) != nullptr;
}
} // namespace

TEST_F(Tooltips, BoxSitsBelowRightOfTheMouseAtLeast40By20AndInsideTheEditor)
{
    const juce::String wide = juce::String::repeatedString("WIDE TOOLTIP ", 200);
    struct Case
    {
        const char* what;
        juce::String text;
        juce::Point<int> mouse;
        juce::Rectangle<int> expected; // width -1: the text's own width, checked separately
    };
    // The box sits 14 pixels right of and below the mouse, at least 40 by 20: mouse (100,100)
    // gives (114,114). Near the right edge, 1270+14+40 passes 1280, so x is pulled back to 1240.
    // Near the bottom, 845+14+20 passes 853, so y becomes 833. Text wider than the editor is
    // clamped to x 0 and the full width of 1280.
    const std::vector<Case> cases{
        {"one character", "a", {100, 100}, {114, 114, 40, 20}},
        {"at the origin", "a", {0, 0}, {14, 14, 40, 20}},
        {"near the right edge", "a", {1270, 300}, {1240, 314, 40, 20}},
        {"near the bottom edge", "a", {300, 845}, {314, 833, 40, 20}},
        {"in the bottom right corner", "a", {1279, 852}, {1240, 833, 40, 20}},
        {"wider than the editor", wide, {500, 100}, {0, 114, 1280, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QorvTooltipLookAndFeel::boundsFor(c.text, c.mouse, editorArea), c.expected) << c.what;

    const auto text = QorvTooltipLookAndFeel::boundsFor("Filter cutoff frequency", {100, 100}, editorArea);
    EXPECT_EQ(text.getPosition(), juce::Point<int>(114, 114));
    EXPECT_GT(text.getWidth(), 120) << "23 characters of 12-pixel text and a margin";
    EXPECT_LT(text.getWidth(), 200);
    const auto nearRight = QorvTooltipLookAndFeel::boundsFor("Filter cutoff frequency", {1250, 100}, editorArea);
    EXPECT_EQ(nearRight.getRight(), 1280);
    // Near the edge the box is moved, not shrunk: its right side lands on 1280 and its width stays
    // the same.
    EXPECT_EQ(nearRight.getWidth(), text.getWidth());
}

TEST_F(Tooltips, TheBoxIsCreamWithADarkOutline)
{
    QorvTooltipLookAndFeel look;
    // The image starts fully transparent, so unpainted pixels show as low alpha.
    juce::Image image(juce::Image::ARGB, 80, 20, true);
    {
        juce::Graphics g(image);
        // The text is empty, so the centre pixel shows only the fill.
        look.drawTooltip(g, "", 80, 20);
    }
    EXPECT_EQ(image.getPixelAt(40, 10), juce::Colour(0xfff5f1e6));
    const auto edge = image.getPixelAt(40, 0);
    EXPECT_LT(edge.getBrightness(), 0.6f) << edge.toString();
    // The top-left pixel stays nearly transparent because the corners are rounded.
    EXPECT_LT(image.getPixelAt(0, 0).getAlpha(), 64) << "rounded corner";
}

TEST_F(Tooltips, TheSwitchMakesAndRemovesTheWindowOverTheEditor)
{
    juce::Component editor;
    TooltipSwitch tips(editor);
    EXPECT_EQ(tips.getWindow(), nullptr);

    tips.setEnabled(true);
    auto* first = tips.getWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParentComponent(), &editor);
    EXPECT_TRUE(usesTheTooltipLook(first));

    // Enabling tooltips a second time keeps the same window instead of replacing it.
    tips.setEnabled(true);
    EXPECT_EQ(tips.getWindow(), first) << "already on: the window stays";

    tips.setEnabled(false);
    EXPECT_EQ(tips.getWindow(), nullptr);
    // Disabling removes the window from the editor as well as from the switch.
    EXPECT_EQ(editor.getNumChildComponents(), 0);

    tips.setEnabled(true);
    EXPECT_TRUE(usesTheTooltipLook(tips.getWindow()));
}

// A tooltip window polls the mouse whether or not its editor shows: none while the editor is not shown, and the
// switch comes back as it was.
TEST_F(Tooltips, NoWindowWhileTheEditorIsNotShown)
{
    juce::Component editor;
    TooltipSwitch tips(editor);
    // The loop runs on first and then off, carrying the same switch and editor across both rounds.
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on);
        tips.setEnabled(on);
        tips.setEditorShown(false);
        EXPECT_EQ(tips.getWindow(), nullptr);
        EXPECT_EQ(tips.isEnabled(), on);
        tips.setEnabled(on); // the settings menu flips the switch: still none
        EXPECT_EQ(tips.getWindow(), nullptr);
        tips.setEditorShown(true);
        // Once the editor is shown again, the window returns only if the switch was left on.
        EXPECT_EQ(tips.getWindow() != nullptr, on);
        EXPECT_EQ(editor.getNumChildComponents(), on ? 1 : 0);
    }
}

TEST_F(Tooltips, TheChoiceIsStoredForEveryEditorOpenedLater)
{
    // Each editor opens as the one before it left the switch, then switches it.
    struct Step
    {
        bool opensWithTooltips;
        bool switchTo;
        const char* stored;
    };
    // The first editor opens with tooltips because nothing is stored yet, then switches them off
    // and stores "0". The second opens off and stores "0" again. The third switches them on and
    // stores "1". The fourth opens with them on.
    const std::vector<Step> steps{{true, false, "0"}, {false, false, "0"}, {false, true, "1"}, {true, true, "1"}};
    for (const auto& step : steps)
    {
        juce::Component editor;
        TooltipSwitch tips(editor);
        tips.setEnabled(TooltipSwitch::readSetting());
        EXPECT_EQ(tips.getWindow() != nullptr, step.opensWithTooltips);
        tips.setEnabled(step.switchTo);
        tips.saveSetting();
        EXPECT_EQ(storedSetting(), step.stored);
    }
}
