#include "presets/WavetableNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
namespace Names = Qorv::WavetableNames;

std::unique_ptr<Qorv::Wavetable> namedTable(const juce::String& name)
{
    auto table = std::make_unique<Qorv::Wavetable>();
    table->setFrames({Qorv::Wavetable::Frame(64, 0.0f)}, name);
    return table;
}

const auto overlongName = juce::String::repeatedString("M", Qorv::WavetableNames::maxNameChars + 1);

// The six generated tables, then "Aaa", "Mine" (6 and 7) and a second "Mine" (8), as a folder holding Aaa.wt,
// Mine.wav and Mine.wt gives them; then two names that no name read back from a saved tree may select (9 and 10);
// then a user's file named like a generated table (11).
const Qorv::WavetableBank& bank()
{
    static const auto filled = []
    {
        auto b = std::make_unique<Qorv::WavetableBank>();
        b->addFactoryTables();
        for (const auto& name : {juce::String("Aaa"), juce::String("Mine"), juce::String("Mine"),
                                 juce::String("Tab\tName"), overlongName, juce::String("Vocal")})
            b->addTable(namedTable(name));
        return b;
    }();
    return *filled;
}

juce::ValueTree tableParameter(const juce::String& id, const juce::var& value)
{
    juce::ValueTree child("PARAM");
    child.setProperty("id", id, nullptr);
    if (!value.isVoid())
        child.setProperty("value", value, nullptr);
    return child;
}
} // namespace

// What a read osc1 table parameter becomes: a name that is no stale leftover and that the bank holds wins over the
// stored index; anything else leaves the stored value as it was written.
TEST(WavetableNames, ATrustedNameInTheBankSelectsItsTableAndAnythingElseKeepsTheIndex)
{
    const struct
    {
        const char* what;
        juce::var value, name, tableIndex; // void: no attribute
        juce::var expected;
    } cases[] = {
        {"moved: the name is found further on", "6", "Mine", "6", 7},
        {"moved down: a table before it was removed", "9", "Mine", "9", 7},
        {"a built-in table", "1", "Bell", "1", 3},
        {"a user's table named like a built-in one", "6", "Vocal", "6", 11},
        {"the built-in table of that name", "2", "Vocal", "2", "2"},
        {"the stored entry carries the name (two files of one name)", "8", "Mine", "8", "8"},
        {"the stored value rounded as the voices round it", "5.5", "Mine", "6", 7},
        {"a name the bank does not hold", "6", "Gone", "6", "6"},
        {"stale: chosen again in a version that kept the name", "2", "Mine", "6", "2"},
        {"stale by rounding", "6.5", "Mine", "6", "6.5"},
        {"a name without its index", "6", "Mine", juce::var(), "6"},
        {"an index that is no number", "6", "Mine", "six", "6"},
        {"a value that is no number", "x", "Mine", "0", "x"},
        {"a value beyond the tables", "64", "Mine", "64", "64"},
        {"a name without a value", juce::var(), "Mine", "0", juce::var()},
        {"no name: exactly as before", "6.25", juce::var(), juce::var(), "6.25"},
        {"a name with a control character, though the bank holds it", "6", "Tab\tName", "6", "6"},
        {"an overlong name, though the bank holds it", "6", overlongName, "6", "6"},
        {"case matters, as in the bank's names", "6", "mine", "6", "6"},
    };
    for (const auto& c : cases)
    {
        juce::ValueTree state("QORV");
        auto child = tableParameter("osc1_wt_table", c.value);
        if (!c.name.isVoid())
            child.setProperty(Names::tableProperty, c.name, nullptr);
        if (!c.tableIndex.isVoid())
            child.setProperty(Names::tableIndexProperty, c.tableIndex, nullptr);
        state.appendChild(child, nullptr);

        Names::resolve(state, bank());

        EXPECT_TRUE(child.getProperty("value").equalsWithSameType(c.expected))
            << c.what << ": " << child.getProperty("value").toString();
        EXPECT_EQ(child.getNumProperties(), c.value.isVoid() ? 1 : 2) << c.what;
    }
}

// Either oscillator's table is followed; the attributes leave every child, whatever it is, so that nothing a file
// brought reaches the parameter tree.
TEST(WavetableNames, BothOscillatorsAreFollowedAndTheNamesLeaveEveryChild)
{
    juce::ValueTree state("QORV");
    for (const auto* id : {"osc1_wt_table", "osc2_wt_table", "filter_cutoff"})
    {
        auto child = tableParameter(id, "6");
        child.setProperty(Names::tableProperty, "Mine", nullptr);
        child.setProperty(Names::tableIndexProperty, "6", nullptr);
        state.appendChild(child, nullptr);
    }

    Names::resolve(state, bank());

    EXPECT_TRUE(state.getChild(0).getProperty("value").equalsWithSameType(7));
    EXPECT_TRUE(state.getChild(1).getProperty("value").equalsWithSameType(7));
    EXPECT_TRUE(state.getChild(2).getProperty("value").equalsWithSameType("6"));
    for (const auto& child : state)
    {
        EXPECT_FALSE(child.hasProperty(Names::tableProperty)) << child.getProperty("id").toString();
        EXPECT_FALSE(child.hasProperty(Names::tableIndexProperty)) << child.getProperty("id").toString();
    }
}

// A saved tree names the table each oscillator's value selects, built-in ones too, and the index it was written for;
// a value that selects no table of the bank gets no name (nor keeps an old one), and other parameters get none.
TEST(WavetableNames, AWrittenTreeNamesTheSelectedTables)
{
    const struct
    {
        juce::var value;
        std::optional<juce::String> name;
        int index;
    } cases[] = {
        {0.0, juce::String("Saw Sweep"), 0},
        {7.0, juce::String("Mine"), 7},
        {6.4, juce::String("Aaa"), 6},
        {11.5, std::nullopt, 0},
        {40.0, std::nullopt, 0},
    };
    for (const auto& c : cases)
    {
        juce::ValueTree state("QORV");
        state.appendChild(tableParameter("filter_cutoff", 7.0), nullptr);
        auto table = tableParameter("osc2_wt_table", c.value);
        table.setProperty(Names::tableProperty, "Old", nullptr);
        table.setProperty(Names::tableIndexProperty, 40, nullptr);
        state.appendChild(table, nullptr);

        Names::write(state, bank());

        EXPECT_EQ(state.getChild(0).getNumProperties(), 2);
        if (c.name)
        {
            EXPECT_EQ(table.getProperty(Names::tableProperty).toString(), *c.name) << c.value.toString();
            EXPECT_TRUE(table.getProperty(Names::tableIndexProperty).equalsWithSameType(c.index)) << c.value.toString();
        }
        else
        {
            EXPECT_FALSE(table.hasProperty(Names::tableProperty)) << c.value.toString();
            EXPECT_FALSE(table.hasProperty(Names::tableIndexProperty)) << c.value.toString();
        }
    }
}
