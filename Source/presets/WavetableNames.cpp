#include "presets/WavetableNames.h"

#include "engine/wavetable/GeneratedTables.h"
#include "foundation/UntrustedNumber.h"
#include "foundation/UntrustedText.h"
#include "parameters/ParamIDs.h"

#include <optional>

namespace Qorv
{
namespace WavetableNames
{
namespace
{
const juce::Identifier idProperty{"id"};
const juce::Identifier valueProperty{"value"};

bool isTableParameter(const juce::ValueTree& child)
{
    const auto id = child.getProperty(idProperty).toString();
    return id == ParamIDs::osc1WtTable || id == ParamIDs::osc2WtTable;
}

// The index the stored value selects, rounded as the voices round it; nothing for a value that is no usable number
// or lies outside the tables a parameter can select.
std::optional<int> storedIndex(const juce::ValueTree& child)
{
    const auto value = readUntrustedNumber(child.getProperty(valueProperty));
    if (!value)
        return std::nullopt;
    const int index = WavetableBank::indexForParameter((float)*value);
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
}

// The index of the table the child names, when the name is usable, not stale and in the bank.
std::optional<int> namedIndex(const juce::ValueTree& child, const WavetableBank& bank)
{
    const auto stored = storedIndex(child);
    const auto writtenFor = readUntrustedNumber(child.getProperty(tableIndexProperty));
    if (!stored || !writtenFor || *writtenFor != (double)*stored)
        return std::nullopt;
    const auto name = readUntrustedName(child.getProperty(tableProperty), maxNameChars);
    if (!name)
        return std::nullopt;

    const auto hasName = [&](int index)
    {
        const auto* table = bank.getTable(index);
        return table != nullptr && table->getName() == *name;
    };
    // Two files may carry one name: the stored entry, when it is one of them, is the one that was chosen.
    if (hasName(*stored))
        return stored;
    // The generated tables never move, so a name written for one of them is found where it was. A user's file may be
    // named like one of them ("Vocal.wav"): a name written for a user's table is looked for among the user's tables.
    const int first = *stored >= GeneratedTables::numTables ? GeneratedTables::numTables : 0;
    for (int index = first; index < bank.size() && index < WavetableBank::maxTables; ++index)
        if (hasName(index))
            return index;
    return std::nullopt;
}

void removeName(juce::ValueTree child)
{
    child.removeProperty(tableProperty, nullptr);
    child.removeProperty(tableIndexProperty, nullptr);
}
} // namespace

void write(juce::ValueTree& state, const WavetableBank& bank)
{
    for (auto child : state)
    {
        if (!isTableParameter(child))
            continue;
        const auto index = storedIndex(child);
        const auto* table = index ? bank.getTable(*index) : nullptr;
        if (table == nullptr)
        {
            removeName(child);
            continue;
        }
        child.setProperty(tableProperty, table->getName(), nullptr);
        child.setProperty(tableIndexProperty, *index, nullptr);
    }
}

void resolve(juce::ValueTree& state, const WavetableBank& bank)
{
    for (auto child : state)
        if (isTableParameter(child))
            if (const auto index = namedIndex(child, bank); index && index != storedIndex(child))
                child.setProperty(valueProperty, *index, nullptr);
    for (auto child : state)
        removeName(child);
}
} // namespace WavetableNames
} // namespace Qorv
