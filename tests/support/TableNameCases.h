#pragma once

// A sound saved with the user's table "Mine" on OSC 1 (index 6, the folder's only file) and the built-in "Bell" on
// OSC 2 (index 3), then restored into a new processor after the folder changed: the cases that the host's state and
// a preset file share.

#include "support/PresetTestHelpers.h"
#include "support/WavetableTestFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace QorvTest
{
// How the saved tree reached the reader.
enum class SavedAs
{
    written,       // as this version writes it
    withoutNames,  // as a version before names wrote it
    withStaleName, // an earlier version kept the names and then the user chose table 2 for OSC 1 there
};

struct TableNameCase
{
    const char* what;
    SavedAs saved;
    std::function<void(const WavetableFixtures::UserWavetables&)> meanwhile;
    int osc1;              // the index restored
    const char* osc1Table; // the table OSC 1 plays then
    int osc2;
};

inline std::vector<TableNameCase> tableNameCases()
{
    using Tables = WavetableFixtures::UserWavetables;
    return {
        {"the folder unchanged", SavedAs::written, [](const Tables&) {}, 6, "Mine", 3},
        {"a table that sorts before joins", SavedAs::written, [](const Tables& t) { t.add("Aaa"); }, 7, "Mine", 3},
        {"the named table gone, another in its place", SavedAs::written,
         [](const Tables& t)
         {
             t.remove("Mine");
             t.add("Other");
         },
         6, "Other", 3},
        {"saved without names", SavedAs::withoutNames, [](const Tables& t) { t.add("Aaa"); }, 6, "Aaa", 3},
        {"a stale name", SavedAs::withStaleName, [](const Tables& t) { t.add("Aaa"); }, 2, "Vocal", 3},
    };
}

inline void chooseSavedTables(QORVAudioProcessor& source)
{
    ASSERT_EQ(source.getWavetableBank().getTableNames()[6], "Mine");
    setPlain(source, "osc1_wt_table", 6.0f);
    setPlain(source, "osc2_wt_table", 3.0f);
}

// Both oscillators' elements carry the table's name and the index it was written for.
inline void expectSavedNames(const juce::XmlElement& root, const juce::String& osc1Name, int osc1Index)
{
    const auto* osc1 = root.getChildByAttribute("id", "osc1_wt_table");
    const auto* osc2 = root.getChildByAttribute("id", "osc2_wt_table");
    ASSERT_TRUE(osc1 != nullptr && osc2 != nullptr);
    EXPECT_EQ(osc1->getStringAttribute("table"), osc1Name);
    EXPECT_EQ(osc1->getStringAttribute("tableIndex"), juce::String(osc1Index));
    EXPECT_EQ(osc2->getStringAttribute("table"), "Bell");
    EXPECT_EQ(osc2->getStringAttribute("tableIndex"), "3");
}

inline void editAsSaved(juce::XmlElement& root, SavedAs saved)
{
    for (auto* child : root.getChildIterator())
    {
        if (saved == SavedAs::withoutNames)
        {
            child->removeAttribute("table");
            child->removeAttribute("tableIndex");
        }
        if (saved == SavedAs::withStaleName && child->getStringAttribute("id") == "osc1_wt_table")
            child->setAttribute("value", 2);
    }
}

// The tables restored, the values the host reads and last heard, and no name left in the parameter tree.
inline void expectRestoredTables(QORVAudioProcessor& target, const ChangeCounter& heard, const TableNameCase& c)
{
    for (const auto& [id, index] : {std::pair<juce::String, int>{"osc1_wt_table", c.osc1}, {"osc2_wt_table", c.osc2}})
    {
        auto& parameter = param(target, id);
        EXPECT_EQ(plainValue(target, id), (float)index) << id;
        EXPECT_EQ(parameter.getValue(), parameter.convertTo0to1((float)index)) << id;
        const auto values = heard.values.find(parameter.getParameterIndex());
        ASSERT_NE(values, heard.values.end()) << id;
        EXPECT_EQ(values->second.back(), parameter.convertTo0to1((float)index)) << id;
    }
    EXPECT_EQ(target.getWavetableBank().getTableNames()[c.osc1], c.osc1Table);
    for (const auto& child : target.getParameterTree().copyState())
        EXPECT_FALSE(child.hasProperty("table") || child.hasProperty("tableIndex"))
            << child.getProperty("id").toString();
}
} // namespace QorvTest
