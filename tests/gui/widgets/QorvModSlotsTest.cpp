/*
 * Tests for the mod slot widgets. The destination field also carries the slot's amount, which
 * vertical drags and right clicks change, and both it and the source field open a popup menu of
 * choices. The WidgetTest fixture supplies the parameter tree. MenuCatcher wrappers collect each
 * requested menu in shown, with its options and result callback. HostLog records what the host
 * sees as a string: B for a gesture begin, V for a value and E for an end. The last tests paint an
 * editor-sized background carrying a key colour along the amount track, and check that the widget
 * finds the track from it and draws its bar only there.
 */
#include "gui/widgets/QorvModSlots.h"

#include "gui/widgets/ChoiceWidgetTestSupport.h"
#include "parameters/ParamIDs.h"
#include "parameters/ParameterChoices.h"

using namespace QorvTest;

namespace
{
// The colour the widget is told marks the amount track in the background picture.
const juce::Colour key{0xff17e906};
// The bar colour expected for negative amounts; positive ones draw white.
const juce::Colour pink{0xffff0040};

// Slot 1 of the editor: its destination field sits here, the amount track on its rows h-4..h-2, x 12..w-13.
const juce::Rectangle<int> slotBounds{30, 739, 122, 19};
// 98 columns from x 12 (12..109) on rows 15..17 of the 19-high field: h-4 is 15 and w-13 is 109.
const juce::Rectangle<int> trackInWidget{12, 15, 122 - 24, 3};

class ModSlots : public WidgetTest
{
protected:
    // Binds a slot's destination choice and amount and places the widget at slot 1's editor
    // bounds, so its background lookups land on the keyed track.
    std::unique_ptr<MenuCatcher<QorvModDest>> makeDest(int slot = 1)
    {
        auto dest = std::make_unique<MenuCatcher<QorvModDest>>(
            tree(), ParamIDs::modSlotDestID(slot), ParamIDs::modSlotAmountID(slot),
            Qorv::choiceLabels<Qorv::ModDestination>(), "DESTINATION");
        dest->setBounds(slotBounds);
        return dest;
    }

    // These helpers always address slot 1's amount, whatever slot makeDest built.
    juce::RangedAudioParameter& amount() { return parameter(ParamIDs::modSlotAmountID(1)); }
    float amountValue() { return value(ParamIDs::modSlotAmountID(1)); }
    void setAmount(float v) { set(ParamIDs::modSlotAmountID(1), v); }
};

// A pixel of the translucent bar in the given colour (0x8c alpha; premultiplying rounds the channels a little).
auto barOf(juce::Colour colour)
{
    // Returns a predicate for countWhere that accepts pixels within 2 of the alpha and 3 of each
    // channel.
    return [colour](juce::Colour p)
    {
        return std::abs(p.getAlpha() - 0x8c) <= 2 && std::abs(p.getRed() - colour.getRed()) <= 3 &&
               std::abs(p.getGreen() - colour.getGreen()) <= 3 && std::abs(p.getBlue() - colour.getBlue()) <= 3;
    };
}

// A dark editor-sized background (scaled by `scale`) that prints the key colour on slot 1's amount track, varied
// within the tolerance, and near misses (one channel 19 away) just beside it.
juce::Image keyedBackground(int scale)
{
    // An RGB image has no alpha, so every pixel is opaque and only the painted colours tell the
    // track apart.
    juce::Image image(juce::Image::RGB, 1280 * scale, 853 * scale, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(0xff202020));
    // The track in editor coordinates: (12 + 30, 15 + 739) gives x 42..139 on rows 754..756.
    const auto track = trackInWidget + slotBounds.getPosition();
    // Indexed by x % 4, so neighbouring columns cycle through all four shades and the widget's
    // match must accept each of them.
    const juce::Colour shades[] = {key, juce::Colour(0xff29fb00), juce::Colour(0xff05d718), juce::Colour(0xff17e906)};
    for (int x = track.getX(); x < track.getRight(); ++x)
    {
        g.setColour(shades[x % 4]);
        // Every position and size is multiplied by scale, so the stretched picture puts the track
        // at the same editor place.
        g.fillRect(x * scale, track.getY() * scale, scale, track.getHeight() * scale);
    }
    // Near misses: above the track and at both of its ends.
    g.setColour(juce::Colour(0xff2afb00));
    // A 40-wide strip one row above the track, starting 10 columns in.
    g.fillRect((track.getX() + 10) * scale, (track.getY() - 1) * scale, 40 * scale, scale);
    g.setColour(juce::Colour(0xff17e920));
    // One column just left of the track and, next, one just right of it (getRight is exclusive).
    // Both must stay out of the mask.
    g.fillRect((track.getX() - 1) * scale, track.getY() * scale, scale, track.getHeight() * scale);
    g.fillRect(track.getRight() * scale, track.getY() * scale, scale, track.getHeight() * scale);
    return image;
}
} // namespace

// Drags move the amount 0.01 per pixel, upward positive, clamped to -1..1. Moves of 3 px either
// way count as a click: the amount stays and the menu opens. At 4 px the full distance counts
// (0.04), not just the part past the dead zone. For example, -50 gives 0.5, -250 clamps at 1, and
// 0.5 dragged down 100 gives -0.5.
TEST_F(ModSlots, DragChangesTheAmountAfterTheDeadZoneAsOneGesture)
{
    struct Case
    {
        float start;
        int dy;
        float expected;
        // Whether the move was short enough to count as a click that opens the destination menu.
        bool menu;
    };
    const Case cases[] = {{0.0f, -50, 0.5f, false},  {0.0f, -250, 1.0f, false}, {0.0f, 3, 0.0f, true},
                          {0.0f, -3, 0.0f, true},    {0.0f, 4, -0.04f, false},  {0.0f, -4, 0.04f, false},
                          {0.5f, 100, -0.5f, false}, {-0.2f, 300, -1.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.start) + " " + juce::String(c.dy));
        setAmount(c.start);
        auto dest = makeDest();
        // Created after setAmount, so the preset value is not logged.
        HostLog log(amount());

        // The drag starts at (60, 9), near the middle of the 122 x 19 field.
        verticalDrag(*dest, {60, 9}, c.dy, 6);

        EXPECT_NEAR(amountValue(), c.expected, 1e-5f);
        EXPECT_EQ(dest->shown.size(), c.menu ? 1u : 0u);
        // A click that opened the menu must send the host nothing at all.
        if (c.menu)
            EXPECT_EQ(log.events, "");
        else
        {
            EXPECT_EQ(log.begins(), 1);
            EXPECT_EQ(log.ends(), 1);
            // The whole change sits inside a single gesture: begin first, end last.
            EXPECT_EQ(log.events.front(), 'B');
            EXPECT_EQ(log.events.back(), 'E');
        }
    }
}

// A right click zeroes the amount with a single begin, value, end. If it is already 0 nothing is
// sent, and no menu opens either way.
TEST_F(ModSlots, RightClickZeroesTheAmountAndOpensNothing)
{
    struct Case
    {
        float start;
        const char* hostEvents;
    };
    for (const auto& c : {Case{0.7f, "BVE"}, Case{-1.0f, "BVE"}, Case{0.0f, ""}})
    {
        SCOPED_TRACE(c.start);
        setAmount(c.start);
        auto dest = makeDest();
        HostLog log(amount());
        // A right-button drag changes nothing beyond the zeroing either.
        dest->mouseDown(mouseEvent(*dest, juce::Point<int>(60, 9), rightButton, juce::Point<int>(60, 9)));
        // A 69 px upward move, far past the dead zone, which with the left button would change the
        // amount.
        dest->mouseDrag(mouseEvent(*dest, juce::Point<int>(60, -60), rightButton, juce::Point<int>(60, 9), true));
        dest->mouseUp(mouseEvent(*dest, juce::Point<int>(60, -60), rightButton, juce::Point<int>(60, 9), true));
        EXPECT_EQ(amountValue(), 0.0f);
        EXPECT_EQ(log.events, c.hostEvents);
        EXPECT_TRUE(dest->shown.empty());
    }
}

// The drag goes from y 9 to -21, 30 px up, so 0.3 is written. Destroying the widget then sends the
// missing end and leaves the value.
TEST_F(ModSlots, DestroyingASlotInTheMiddleOfADragEndsItsGesture)
{
    auto dest = makeDest();
    HostLog log(amount());
    dest->mouseDown(mouseEvent(*dest, juce::Point<int>(60, 9), leftButton, juce::Point<int>(60, 9)));
    dest->mouseDrag(mouseEvent(*dest, juce::Point<int>(60, -21), leftButton, juce::Point<int>(60, 9), true));
    EXPECT_EQ(log.begins(), 1);
    EXPECT_EQ(log.ends(), 0);
    dest.reset();
    EXPECT_EQ(log.ends(), 1);
    EXPECT_NEAR(amountValue(), 0.3f, 1e-5f);
}

// Source starts at 3 and destination at 13, so the menus must tick those entries and the fields
// show their names.
TEST_F(ModSlots, MenusListTheEntriesUnderTheirPlaceholderAndSetTheChoice)
{
    set(ParamIDs::modSlotSourceID(1), 3.0f);
    set(ParamIDs::modSlotDestID(1), 13.0f);
    MenuCatcher<QorvModSource> source(tree(), ParamIDs::modSlotSourceID(1), Qorv::choiceLabels<Qorv::ModSource>(),
                                      "SOURCE");
    source.setBounds(29, 709, 124, 25);
    auto dest = makeDest();

    // A right click on the source opens no menu.
    click(source, {5, 5}, rightButton);
    EXPECT_TRUE(source.shown.empty());
    click(source, {5, 5});
    click(*dest, {5, 5});
    ASSERT_EQ(source.shown.size(), 1u);
    ASSERT_EQ(dest->shown.size(), 1u);

    struct Case
    {
        QorvMenuWidget* widget;
        // References into the shown vectors, which no longer change once both clicks are done.
        const juce::PopupMenu& menu;
        const juce::PopupMenu::Options& options;
        juce::StringArray entries;
        juce::String header;
        int ticked;
    };
    for (const auto& c : {Case{&source, source.shown[0].menu, source.shown[0].options,
                               Qorv::choiceLabels<Qorv::ModSource>(), "SOURCE", 3},
                          Case{dest.get(), dest->shown[0].menu, dest->shown[0].options,
                               Qorv::choiceLabels<Qorv::ModDestination>(), "DESTINATION", 13}})
    {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(c.options.getTargetComponent(), c.widget);
        // A minimum width of 0 leaves the menu as wide as its entries need, not stretched to the
        // field.
        EXPECT_EQ(c.options.getMinimumWidth(), 0);
        const auto items = menuEntriesOf(c.menu);
        // One more than the entries, for the placeholder header on top.
        ASSERT_EQ((int)items.size(), c.entries.size() + 1);
        EXPECT_TRUE(items[0].header);
        EXPECT_EQ(items[0].text, c.header);
        for (int i = 0; i < c.entries.size(); ++i)
        {
            const auto& item = items[(size_t)i + 1];
            // Item IDs are value + 1, because JUCE reports a dismissed menu as 0.
            EXPECT_EQ(item.id, i + 1);
            EXPECT_EQ(item.text, c.entries[i]);
            EXPECT_TRUE(item.enabled);
            // The ticked entry is the parameter's current value: index 3 for source, 13 for
            // destination.
            EXPECT_EQ(item.ticked, i == c.ticked);
        }
    }

    EXPECT_EQ(source.getShownText(), "Amp Env");
    EXPECT_EQ(dest->getShownText(), "Filter Cutoff");
    HostLog log(parameter(ParamIDs::modSlotDestID(1)));
    // A result of 0 is a dismissed menu and writes nothing.
    dest->onDestinationMenuResult(0);
    EXPECT_EQ(log.events, "");
    // ID 1 writes value 0, which shows the placeholder text again, in one begin, value, end.
    dest->onDestinationMenuResult(1);
    EXPECT_EQ(value(ParamIDs::modSlotDestID(1)), 0.0f);
    EXPECT_EQ(dest->getShownText(), "DESTINATION");
    EXPECT_EQ(log.events, "BVE");
    // ID 12 writes value 11, shown as its entry name.
    source.onMenuResult(12);
    EXPECT_EQ(value(ParamIDs::modSlotSourceID(1)), 11.0f);
    EXPECT_EQ(source.getShownText(), "Random");

    // An index beyond the entries reads empty; below 1 the placeholder.
    source.onParameterValue(12.0f);
    EXPECT_EQ(source.getShownText(), "");
    source.onParameterValue(-3.0f);
    EXPECT_EQ(source.getShownText(), "SOURCE");
}

// The result callbacks are copied out before the widgets are destroyed. Run afterwards, they must
// neither write nor log: the destination stays at the 2 written while it was alive, and the source
// at 0.
TEST_F(ModSlots, MenuCallbackAfterTheSlotIsGoneDoesNothing)
{
    auto dest = makeDest();
    auto source = std::make_unique<MenuCatcher<QorvModSource>>(tree(), ParamIDs::modSlotSourceID(1),
                                                               Qorv::choiceLabels<Qorv::ModSource>(), "SOURCE");
    click(*dest, {5, 5});
    click(*source, {5, 5});
    ASSERT_EQ(dest->shown.size(), 1u);
    ASSERT_EQ(source->shown.size(), 1u);
    auto destCallback = dest->shown[0].onResult;
    auto sourceCallback = source->shown[0].onResult;

    // Menu ID 3 writes value 2 (ID minus 1).
    destCallback(3); // alive: the handler runs
    EXPECT_EQ(value(ParamIDs::modSlotDestID(1)), 2.0f);

    dest.reset();
    source.reset();
    HostLog destLog(parameter(ParamIDs::modSlotDestID(1))), sourceLog(parameter(ParamIDs::modSlotSourceID(1)));
    for (int result : {0, 1, 7})
    {
        destCallback(result);
        sourceCallback(result);
    }
    EXPECT_EQ(value(ParamIDs::modSlotDestID(1)), 2.0f);
    EXPECT_EQ(value(ParamIDs::modSlotSourceID(1)), 0.0f);
    EXPECT_EQ(destLog.events + sourceLog.events, "");
}

// The mask must mark exactly the keyed track at both picture scales: alpha 255 on columns 12..109,
// rows 15..17, and 0 everywhere else, including the near misses.
TEST_F(ModSlots, TheTrackIsFoundByItsKeyColourAtTheSlotsEditorPlace)
{
    // A picture of twice the editor's size is drawn stretched, so its track lies at twice the coordinates.
    for (int scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        juce::Component editor;
        editor.setSize(1280, 853);
        auto dest = makeDest();
        // Placed in a 1280 x 853 editor at the origin, so the widget's editor position maps
        // straight onto the background picture.
        editor.addAndMakeVisible(*dest);
        const auto background = keyedBackground(scale);
        dest->setBackgroundImage(background, key);

        const auto& mask = dest->getTrackMask();
        ASSERT_TRUE(mask.isValid());
        ASSERT_EQ(mask.getBounds(), dest->getLocalBounds());
        for (int y = 0; y < mask.getHeight(); ++y)
            for (int x = 0; x < mask.getWidth(); ++x)
                ASSERT_EQ(mask.getPixelAt(x, y).getAlpha(), trackInWidget.contains(x, y) ? 255 : 0) << x << ", " << y;

        // A new size rebuilds the mask for the widget's new place.
        dest->setBounds(40, 739, 121, 19);
        // Moved to x 40, the same track at editor x 42..139 falls on widget columns 2..99: column
        // 2 is in and 1 out, 99 is in and 100 out.
        EXPECT_EQ(dest->getTrackMask().getPixelAt(2, 16).getAlpha(), 255);
        EXPECT_EQ(dest->getTrackMask().getPixelAt(1, 16).getAlpha(), 0);
        EXPECT_EQ(dest->getTrackMask().getPixelAt(99, 16).getAlpha(), 255);
        EXPECT_EQ(dest->getTrackMask().getPixelAt(100, 16).getAlpha(), 0);
    }
}

TEST_F(ModSlots, TheBarShowsOnlyOnTheTrack)
{
    const auto background = keyedBackground(1);
    struct Case
    {
        float amount;
        juce::Rectangle<int> barOnTrack; // columns of the track covered by the bar
        juce::Colour colour;
    };
    for (const auto& c : {Case{1.0f, {62, 15, 48, 3}, juce::Colours::white}, Case{-0.5f, {31, 15, 29, 3}, pink}})
    {
        SCOPED_TRACE(c.amount);
        setAmount(c.amount);
        auto dest = makeDest();
        dest->setBackgroundImage(background, key);
        const auto image = snapshot(*dest);

        // Nothing of the bar or centre mark off the track: above the text's rows and outside the track's ends.
        const auto drawn = [](juce::Colour p) { return p.getAlpha() > 0; };
        // The top two rows, then 12 columns at each end of the track rows, must stay fully
        // transparent.
        EXPECT_EQ(countWhere(image, {0, 0, 122, 2}, drawn), 0);
        EXPECT_EQ(countWhere(image, {0, 15, 12, 3}, drawn), 0);
        EXPECT_EQ(countWhere(image, {110, 15, 12, 3}, drawn), 0);
        const auto onBar = countWhere(image, c.barOnTrack, barOf(c.colour));
        // The red text may cross the track's top row; the rest of the bar is there.
        EXPECT_GE(onBar, c.barOnTrack.getWidth() * 2);
    }

    // A picture without the key under the slot hides the bar and the centre mark entirely.
    juce::Image plain(juce::Image::RGB, 1280, 853, true);
    // The check below counts pixels with full red and green, as the white bar at amount 1 would
    // draw.
    setAmount(1.0f);
    auto dest = makeDest();
    dest->setBackgroundImage(plain, key);
    EXPECT_EQ(countWhere(snapshot(*dest), {0, 0, 122, 19},
                         [](juce::Colour p) { return p.getAlpha() > 0 && p.getRed() == 255 && p.getGreen() == 255; }),
              0);
}

// Without a background picture the bar fills from the centre toward one side of a 120-wide field.
// -1 fills columns 0..58, 1 fills 61..119 and 0.25 fills 14 columns from 61.
TEST_F(ModSlots, WithoutPictureTheBarFillsItsHalfFromTheCentre)
{
    struct Case
    {
        float amount;
        juce::Rectangle<int> bar;
        juce::Colour colour;
    };
    // Width 120: the centre is at x = 60 and its mark covers the column 59.5..60.5.
    for (const auto& c : {Case{-1.0f, {0, 0, 59, 2}, pink}, Case{0.25f, {61, 0, 14, 2}, juce::Colours::white},
                          Case{1.0f, {61, 0, 59, 2}, juce::Colours::white}})
    {
        SCOPED_TRACE(c.amount);
        setAmount(c.amount);
        auto dest = makeDest();
        // No background is set here, so no track mask limits the drawing.
        dest->setSize(120, 19);
        const auto image = snapshot(*dest);
        // Every pixel of the expected rectangle must be bar-coloured.
        EXPECT_EQ(countWhere(image, c.bar, barOf(c.colour)), c.bar.getWidth() * c.bar.getHeight());
        // In the top rows (no text, no signs) only the bar and the centre mark's two half columns draw.
        EXPECT_EQ(countWhere(image, {0, 0, 120, 2}, [](juce::Colour p) { return p.getAlpha() > 0; }),
                  (c.bar.getWidth() + 2) * 2);
    }
}
