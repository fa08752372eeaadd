/*
 * Tests the wavetable browser, which steps through, lists and chooses the table index held in the
 * "osc1_wt_table" parameter. Each test writes the parameter as a host would and attaches a
 * GestureCounter. It then drives the browser by step, by menu callback or by handleMenuResult, and
 * reads back the plain value and the counted gestures. Menu item ids are the table index plus one,
 * so 0 means no choice. A browser whose owning component is gone must leave the parameter alone.
 */
#include "gui/menus/MenuTestSupport.h"

#include "gui/menus/WavetableMenu.h"
#include "support/WidgetTestHelpers.h"

#include <gtest/gtest.h>

using namespace QorvTest;

namespace
{
const juce::String tableId{"osc1_wt_table"};

// processor and editor are declared before browser, so both exist when its initialiser reads the
// tree and the table names, and browser is destroyed before them.
class WavetableMenu : public ::testing::Test
{
protected:
    QORVAudioProcessor processor;
    juce::Component editor;
    Qorv::Menus::WavetableBrowser browser{processor.getParameterTree(), processor.getWavetableBank().getTableNames(),
                                          tableId, editor};
};

// Gives names "T0" up to "T<count-1>", enough to make a bank larger than the indices the browser
// can reach.
juce::StringArray numberedNames(int count)
{
    juce::StringArray names;
    for (int i = 0; i < count; ++i)
        names.add("T" + juce::String(i));
    return names;
}
} // namespace

TEST_F(WavetableMenu, StepsWrapOverTheBankWithOneGesturePerClick)
{
    ASSERT_EQ(processor.getWavetableBank().size(), 6) << "the generated tables only";
    struct Case
    {
        int from, step, to;
    };
    // An index beyond the bank is first taken modulo its size: 63 in a bank of 6 is 3, so +1 gives
    // 4 and -1 gives 2. Stepping past either end wraps.
    const std::vector<Case> cases{{5, +1, 0}, {0, -1, 5}, {63, +1, 4}, {63, -1, 2}, {2, +1, 3}};
    for (const auto& c : cases)
    {
        setPlain(processor, tableId, (float)c.from); // as a host would
        // Made after the value is set, so it counts only what the step sends.
        GestureCounter gestures(param(processor, tableId));
        browser.step(c.step);
        EXPECT_EQ(plainValue(processor, tableId), (float)c.to) << c.from << " " << c.step;
        EXPECT_EQ(gestures.begins, 1) << c.from << " " << c.step;
        EXPECT_EQ(gestures.ends, 1) << c.from << " " << c.step;
        EXPECT_EQ(gestures.changes, 1) << c.from << " " << c.step;
        EXPECT_TRUE(gestures.insideGestureAtEveryChange);
    }
}

TEST_F(WavetableMenu, MenuListsTheTablesTicksTheCurrentOneAndWritesAChoiceAsOneGesture)
{
    const auto names = processor.getWavetableBank().getTableNames();
    setPlain(processor, tableId, 2.0f);
    std::vector<MenuItem> expected;
    for (int i = 0; i < names.size(); ++i)
        expected.push_back(item(i + 1, names[i], true, i == 2));
    EXPECT_EQ(itemsOf(Qorv::Menus::buildWavetableMenu(names, browser.currentTable())), expected);

    setPlain(processor, tableId, 63.0f);
    for (const auto& i : itemsOf(Qorv::Menus::buildWavetableMenu(names, browser.currentTable())))
        EXPECT_FALSE(i.ticked) << i;

    struct Case
    {
        int itemId;
        float expected;
        int gestures;
    };
    // Id 0 is a dismissed menu and id 7 is past the six tables. Both leave the value alone (for id
    // 7 it is still 0 from the case before) and start no gesture. Id 4 selects table 3.
    const std::vector<Case> cases{{0, 63.0f, 0}, {4, 3.0f, 1}, {1, 0.0f, 1}, {7, 0.0f, 0}};
    for (const auto& c : cases)
    {
        GestureCounter gestures(param(processor, tableId));
        browser.menuResultCallback()(c.itemId);
        EXPECT_EQ(plainValue(processor, tableId), c.expected) << c.itemId;
        EXPECT_EQ(gestures.begins, c.gestures) << c.itemId;
        EXPECT_EQ(gestures.ends, c.gestures) << c.itemId;
    }
}

TEST_F(WavetableMenu, OnlyTheReachableTablesCanBeChosenOrSteppedTo)
{
    const auto names = numberedNames(70);
    struct Case
    {
        int current, step, bankSize, expected;
    };
    // With 70 names the top reachable index is 63: 62 steps up to 63, 63 wraps to 0, and 0 wraps
    // down to 63. An empty bank gives -1.
    const std::vector<Case> cases{{63, +1, 70, 0}, {0, -1, 70, 63}, {62, +1, 70, 63}, {5, +1, 6, 0},
                                  {0, -1, 6, 5},   {63, +1, 6, 4},  {63, -1, 6, 2},   {0, +1, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(Qorv::Menus::steppedTableIndex(c.current, c.step, c.bankSize), c.expected)
            << c.current << " " << c.step << " of " << c.bankSize;

    juce::Component owner;
    Qorv::Menus::WavetableBrowser wide(processor.getParameterTree(), names, tableId, owner);
    setPlain(processor, tableId, 10.0f);
    GestureCounter gestures(param(processor, tableId));
    // Item 70 would be index 69, above 63, so the value stays at 10 and no gesture begins.
    wide.handleMenuResult(70);
    EXPECT_EQ(plainValue(processor, tableId), 10.0f) << "table 70 is out of reach";
    EXPECT_EQ(gestures.begins, 0);
}

TEST_F(WavetableMenu, AResultAfterTheEditorIsGoneStartsNoGesture)
{
    auto owner = std::make_unique<juce::Component>();
    Qorv::Menus::WavetableBrowser unit(processor.getParameterTree(), processor.getWavetableBank().getTableNames(),
                                       tableId, *owner);
    // The callback is copied out before its owner is destroyed, so it outlives the component.
    auto callback = unit.menuResultCallback();
    owner.reset();
    GestureCounter gestures(param(processor, tableId));
    callback(3);
    callback(0);
    EXPECT_EQ(gestures.begins, 0);
    EXPECT_EQ(gestures.changes, 0);
}
