/*
 * Tests the choice controls: a button bound to one entry of a choice parameter, a dropdown listing
 * all entries, and a wave dropdown that shows a picture for the current entry. Each test builds
 * controls over a fresh processor's tree and drives them by parameter value, clicks or menu
 * results. It then checks snapshot pixels, menus caught by MenuCatcher, and the begin, value and
 * end events HostLog records. Menu item ids are the entry plus one, with 0 for a dismissed menu.
 * An identifier naming no parameter must leave the control inert.
 */
#include "gui/widgets/QorvChoiceControls.h"

#include "gui/widgets/ChoiceWidgetTestSupport.h"
#include "parameters/ParameterChoices.h"

#include <set>

using namespace QorvTest;

namespace
{
// The colour the tests look for in the outline and in the dropdown's text.
const juce::Colour red{0xffff0000};
const juce::Colour green{0xff17e906};

class ChoiceControls : public WidgetTest
{
};

// The outline is 2 px thick along the edges; its left edge at mid-height is a fair witness of it.
bool outlined(QorvChoiceButton& b)
{
    const auto image = snapshot(b);
    // The 3 by 3 area covers columns 0 to 2 and the three rows around mid-height, rows 11 to 13 on
    // a 24 px button.
    return countPixels(image, {0, b.getHeight() / 2 - 1, 3, 3}, red) > 0;
}

// An opaque picture of one colour, so exact colour matches count every pixel of it.
juce::Image solidPicture(int w, int h, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, w, h, false);
    image.clear(image.getBounds(), colour);
    return image;
}
} // namespace

TEST_F(ChoiceControls, OutlineFollowsTheNearestEntry)
{
    std::vector<std::unique_ptr<QorvChoiceButton>> buttons;
    for (int i = 0; i < 5; ++i)
    {
        buttons.push_back(makeChoiceButton(tree(), "osc1_waveform", i));
        buttons.back()->setBounds(0, 0, 50, 24);
    }

    struct Case
    {
        float value;
        int outlinedButton; // -1: none
    };
    // Values round to the nearest entry with halves going up, so 0.5 outlines button 1 and 3.5
    // outlines button 4. The test also expects -1.0 and -0.7 to outline button 0, while -1.5, 4.5
    // and NaN outline none.
    for (const auto& c : {Case{0.0f, 0}, Case{0.49f, 0}, Case{0.5f, 1}, Case{-0.7f, 0}, Case{-1.0f, 0}, Case{-1.5f, -1},
                          Case{2.5f, 3}, Case{2.6f, 3}, Case{3.0f, 3}, Case{3.4f, 3}, Case{3.5f, 4}, Case{4.49f, 4},
                          Case{4.5f, -1}, Case{std::numeric_limits<float>::quiet_NaN(), -1}})
    {
        SCOPED_TRACE(c.value);
        for (int i = 0; i < 5; ++i)
        {
            buttons[(size_t)i]->onParameterValue(c.value);
            EXPECT_EQ(outlined(*buttons[(size_t)i]), i == c.outlinedButton) << "button " << i;
        }
    }

    // Through the parameter: exactly the current choice is outlined, and only in its outer two pixels.
    set("osc1_waveform", 2.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(outlined(*buttons[(size_t)i]), i == 2) << "button " << i;
    // With tolerance 255 every pixel at least half opaque matches. The area starts 3 px in and is
    // 44 by 18, leaving exactly 3 px on each side of the 50 by 24 button.
    EXPECT_EQ(countPixels(snapshot(*buttons[2]), {3, 3, 44, 18}, red, 255), 0);
}

TEST_F(ChoiceControls, ClickSelectsItsChoiceAsOneGestureAndRightClickDoesNothing)
{
    auto button = makeChoiceButton(tree(), "sub_waveform", 2);
    button->setBounds(0, 0, 50, 24);
    EXPECT_EQ(button->getComponentID(), "sub_waveform");
    // The tooltip is the parameter name, a colon and the button's own choice label.
    EXPECT_EQ(button->getTooltip(),
              parameter("sub_waveform").getName(64) + ": " +
                  dynamic_cast<juce::AudioParameterChoice&>(parameter("sub_waveform")).choices[2]);

    HostLog log(parameter("sub_waveform"));
    // The right button sends nothing and leaves the default 0.
    click(*button, {10, 10}, rightButton);
    EXPECT_EQ(log.events, "");
    EXPECT_EQ(value("sub_waveform"), 0.0f);

    click(*button, {10, 10});
    EXPECT_EQ(log.events, "BVE");
    EXPECT_EQ(value("sub_waveform"), 2.0f);

    click(*button, {10, 10}); // already current: nothing reaches the host
    EXPECT_EQ(log.events, "BVE");
}

TEST_F(ChoiceControls, TooltipNamesTheChoiceOnlyForAValidIndex)
{
    EXPECT_EQ(makeChoiceButton(tree(), "noise_color", 1)->getTooltip(), "Noise Color: Pink");
    // Index 3 and index -1 are both treated as no valid entry, so the tooltip is the name alone;
    // the dropdown's tooltip never names an entry.
    EXPECT_EQ(makeChoiceButton(tree(), "noise_color", 3)->getTooltip(), "Noise Color");
    EXPECT_EQ(makeChoiceButton(tree(), "noise_color", -1)->getTooltip(), "Noise Color");
    EXPECT_EQ(QorvDropdown(tree(), "filter_type", Qorv::choiceLabels<Qorv::FilterType>()).getTooltip(), "Filter Type");
}

TEST_F(ChoiceControls, AnIdentifierWithoutParameterBindsNothing)
{
    auto button = makeChoiceButton(tree(), "no_such_parameter", 0);
    QorvDropdown dropdown(tree(), "no_such_parameter", {"A", "B"});
    QorvWaveDropdown wave(tree(), "no_such_parameter", {"A", "B"}, {nullptr, nullptr});
    for (juce::Component* c : std::initializer_list<juce::Component*>{button.get(), &dropdown, &wave})
        c->setBounds(0, 0, 60, 20);

    // An unbound button has no tooltip and draws no outline.
    EXPECT_EQ(button->getTooltip(), "");
    EXPECT_FALSE(outlined(*button));
    // None of these inputs may change what the dropdowns report: both stay at entry 0.
    click(*button, {5, 5});
    dropdown.onMenuResult(2);
    wave.onMenuResult(2);
    EXPECT_EQ(dropdown.currentEntry(), 0);
    EXPECT_EQ(wave.currentEntry(), 0);
}

TEST_F(ChoiceControls, DropdownMenuListsTheEntriesWithTheCurrentTicked)
{
    MenuCatcher<QorvDropdown> dropdown(tree(), "filter_type", Qorv::choiceLabels<Qorv::FilterType>());
    dropdown.setBounds(638, 474, 60, 20);
    set("filter_type", 2.0f);

    // Only the left button opens the menu.
    click(dropdown, {5, 5}, rightButton);
    EXPECT_TRUE(dropdown.shown.empty());
    click(dropdown, {5, 5});
    ASSERT_EQ(dropdown.shown.size(), 1u);
    const auto& shown = dropdown.shown[0];
    EXPECT_EQ(shown.options.getTargetComponent(), &dropdown);
    // The menu is at least as wide as the 60 px dropdown.
    EXPECT_EQ(shown.options.getMinimumWidth(), 60);

    const auto items = menuEntriesOf(shown.menu);
    ASSERT_EQ(items.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(items[(size_t)i].id, i + 1);
        EXPECT_EQ(items[(size_t)i].text, Qorv::choiceLabels<Qorv::FilterType>()[i]);
        EXPECT_TRUE(items[(size_t)i].enabled);
        EXPECT_EQ(items[(size_t)i].ticked, i == 2);
        EXPECT_FALSE(items[(size_t)i].header);
    }
}

TEST_F(ChoiceControls, MenuResultSetsTheEntryAsOneGesture)
{
    struct Case
    {
        int result;
        float expected;
        const char* hostEvents;
    };
    // Result 3 is entry 2, already current, so nothing reaches the host. Results 4, 1 and 5 select
    // entries 3, 0 and 4, each as one begin, value and end.
    const Case cases[] = {{0, 2.0f, ""}, {3, 2.0f, ""}, {4, 3.0f, "BVE"}, {1, 0.0f, "BVE"}, {5, 4.0f, "BVE"}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.result);
        set("filter_type", 2.0f);
        set("lfo1_shape", 2.0f);
        // Both parameters are reset and the widgets rebuilt for each case, so every case starts at
        // entry 2 with empty logs.
        auto dropdown = std::make_unique<QorvDropdown>(tree(), "filter_type", Qorv::choiceLabels<Qorv::FilterType>());
        auto wave = makeLfoShapeDropdown(tree(), "lfo1_shape", Qorv::choiceLabels<Qorv::LfoShape>(), {});
        // Attached after the widgets are built, so their construction adds no events.
        HostLog filterLog(parameter("filter_type")), shapeLog(parameter("lfo1_shape"));

        dropdown->onMenuResult(c.result);
        wave->onMenuResult(c.result);
        EXPECT_EQ(value("filter_type"), c.expected);
        EXPECT_EQ(value("lfo1_shape"), c.expected);
        EXPECT_EQ(filterLog.events, c.hostEvents);
        EXPECT_EQ(shapeLog.events, c.hostEvents);
        EXPECT_EQ(dropdown->currentEntry(), (int)c.expected);
    }
}

TEST_F(ChoiceControls, MenuCallbackAfterTheDropdownIsGoneDoesNothing)
{
    set("filter_type", 1.0f);
    auto dropdown =
        std::make_unique<MenuCatcher<QorvDropdown>>(tree(), "filter_type", Qorv::choiceLabels<Qorv::FilterType>());
    auto wave = std::make_unique<MenuCatcher<QorvWaveDropdown>>(
        tree(), "lfo2_shape", Qorv::choiceLabels<Qorv::LfoShape>(), std::vector<const juce::Image*>(7, nullptr));
    click(*dropdown, {1, 1});
    click(*wave, {1, 1});
    ASSERT_EQ(dropdown->shown.size(), 1u);
    ASSERT_EQ(wave->shown.size(), 1u);

    // While the widgets live, the callback is their result handler.
    dropdown->shown[0].onResult(4);
    wave->shown[0].onResult(4);
    EXPECT_EQ(value("filter_type"), 3.0f);
    EXPECT_EQ(value("lfo2_shape"), 3.0f);

    // Copies are taken before the widgets are destroyed; calling them afterwards with results 0, 1
    // or 5 must change nothing and send no event.
    auto dropdownCallback = dropdown->shown[0].onResult;
    auto waveCallback = wave->shown[0].onResult;
    dropdown.reset();
    wave.reset();
    // The logs attach after destruction, so only events from the orphaned callbacks would show.
    HostLog filterLog(parameter("filter_type")), shapeLog(parameter("lfo2_shape"));
    for (int result : {0, 1, 5})
    {
        dropdownCallback(result);
        waveCallback(result);
    }
    EXPECT_EQ(value("filter_type"), 3.0f);
    EXPECT_EQ(value("lfo2_shape"), 3.0f);
    EXPECT_EQ(filterLog.events + shapeLog.events, "");
}

TEST_F(ChoiceControls, DropdownDrawsBoxTextAndChevronWhereTheArrowFits)
{
    struct Case
    {
        int width;
        float value;
        bool text;
        int chevronX;
    };
    // 18 px: the arrow takes the whole inner width, no text; 8 px: no arrow width, chevron around x = 4.
    for (const auto& c :
         {Case{60, 1.0f, true, 51}, Case{60, 7.0f, false, 51}, Case{18, 1.0f, false, 9}, Case{8, 1.0f, false, 4}})
    {
        SCOPED_TRACE(c.width);
        QorvDropdown dropdown(tree(), "filter_type", Qorv::choiceLabels<Qorv::FilterType>());
        dropdown.setBounds(0, 0, c.width, 20);
        dropdown.onParameterValue(c.value);
        const auto image = snapshot(dropdown);

        // Counts a pixel as green when its green exceeds the larger of red and blue by more than
        // 60.
        const auto greenish = [](juce::Colour p) { return p.getGreen() - juce::jmax(p.getRed(), p.getBlue()) > 60; };
        // Column 0, rows 2 to 17: all 16 pixels of the frame's left edge are green.
        EXPECT_EQ(countWhere(image, {0, 2, 1, 16}, greenish), 16); // the frame's left edge
        EXPECT_GT(countWhere(image, {c.chevronX, 9, 1, 4}, greenish), 0);
        // Green in rows 9 to 12 and none in rows 2 to 7 of the chevron's column shows a downward
        // point.
        EXPECT_EQ(countWhere(image, {c.chevronX, 2, 1, 6}, greenish), 0); // the chevron points down
        // A tolerance of 90 around pure red finds the entry text if it was drawn.
        EXPECT_EQ(countPixels(image, image.getBounds(), red, 90) > 0, c.text);
        // The box behind is the translucent black.
        EXPECT_NEAR(image.getPixelAt(2, 3).getAlpha(), 0x8c, 3);
        EXPECT_EQ(image.getPixelAt(2, 3).getBrightness(), 0.0f);
    }
}

TEST_F(ChoiceControls, WaveDropdownDrawsTheCurrentPictureCentredAndStillOffersAllNames)
{
    const auto blue = solidPicture(10, 6, juce::Colours::blue);
    const auto yellow = solidPicture(71, 21, juce::Colours::yellow);
    const juce::Image invalid;
    // Seven pictures for seven LFO shapes: entry 1 is smaller than the widget, entry 2 is exactly
    // its size, entry 3 is an invalid image, and the rest are null.
    std::vector<const juce::Image*> pictures{nullptr, &blue, &yellow, &invalid, nullptr, nullptr, nullptr};
    MenuCatcher<QorvWaveDropdown> wave(tree(), "lfo1_shape", Qorv::choiceLabels<Qorv::LfoShape>(), pictures);
    wave.setBounds(906, 531, 71, 21);

    struct Case
    {
        float value;
        juce::Rectangle<int> filled; // empty: nothing drawn at all
        juce::Colour colour;
    };
    // The 10 by 6 picture is centred in 71 by 21 at x = (71 - 10) / 2 = 30 and y = (21 - 6) / 2 =
    // 7 after truncation. A null picture, an invalid one and the out-of-range value 9 draw nothing
    // at all.
    for (const auto& c : {Case{0.0f, {}, {}}, Case{1.0f, {30, 7, 10, 6}, juce::Colours::blue},
                          Case{2.0f, {0, 0, 71, 21}, juce::Colours::yellow}, Case{3.0f, {}, {}}, Case{9.0f, {}, {}}})
    {
        SCOPED_TRACE(c.value);
        wave.onParameterValue(c.value);
        const auto image = snapshot(wave);
        // With zero tolerance only exact colour matches count, and the count must equal the filled
        // area.
        const int drawn = countPixels(image, image.getBounds(), c.colour, 0);
        EXPECT_EQ(drawn, c.filled.getWidth() * c.filled.getHeight());
        if (!c.filled.isEmpty())
            EXPECT_EQ(countPixels(image, c.filled, c.colour, 0), drawn);
        else
            EXPECT_EQ(countOpaque(image, image.getBounds()), 0);
    }

    // Entry 3 has an invalid picture, yet the menu still lists all seven names with that entry
    // ticked.
    wave.onParameterValue(3.0f);
    click(wave, {3, 3});
    ASSERT_EQ(wave.shown.size(), 1u);
    const auto items = menuEntriesOf(wave.shown[0].menu);
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[3].text, "Saw Down");
    EXPECT_TRUE(items[3].ticked);
    // At least as wide as the 71 px widget.
    EXPECT_EQ(wave.shown[0].options.getMinimumWidth(), 71);
}
