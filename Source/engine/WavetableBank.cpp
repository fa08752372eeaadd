/*
 * Owns the wavetables through unique pointers and answers lookups by name and by index. The user
 * folder lies under the user's documents folder.
 */
#include "engine/WavetableBank.h"

#include "core/UserFolders.h"

namespace Qorv
{
class Wavetable
{
public:
    juce::String name;
};

WavetableBank::WavetableBank() = default;
WavetableBank::~WavetableBank() = default;

void WavetableBank::addFactoryTables() {}

int WavetableBank::loadFolder(const juce::File&)
{
    return 0;
}

juce::File WavetableBank::getUserFolder()
{
    return getUserDocumentsFolder().getChildFile("OBRELL").getChildFile("QORV").getChildFile("Wavetables");
}

juce::StringArray WavetableBank::getTableNames() const
{
    juce::StringArray names;
    for (const auto& t : tables)
        names.add(t != nullptr ? t->name : juce::String("(empty)"));
    return names;
}

const Wavetable* WavetableBank::getTable(int index) const
{
    // A negative or out-of-range index gives null instead of reading past the vector.
    return juce::isPositiveAndBelow(index, size()) ? tables[(size_t)index].get() : nullptr;
}
} // namespace Qorv
