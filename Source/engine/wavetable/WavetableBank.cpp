/*
 * Fills and queries the processor's list of shared tables. addFactoryTables puts the generated
 * tables first, but only into an empty bank, so it must run before loadFolder or addTable.
 * loadFolder appends user-folder tables chosen by WavetableLibrary within the free slots and the
 * memory budget. userTableBytes adds up across loadFolder calls, so a later folder gets only what
 * earlier ones left of the budget.
 */
#include "engine/wavetable/WavetableBank.h"

#include "engine/wavetable/GeneratedTables.h"
#include "engine/wavetable/WavetableLibrary.h"
#include "engine/wavetable/WavetableLoader.h"
#include "foundation/UserFolders.h"

#include <algorithm>

namespace Qorv
{
WavetableBank::WavetableBank() = default;
WavetableBank::~WavetableBank() = default;

void WavetableBank::addFactoryTables()
{
    if (!tables.empty())
        return;
    for (const auto& table : GeneratedTables::getShared())
        tables.push_back(table);
}

bool WavetableBank::addTable(std::unique_ptr<Wavetable> table)
{
    if (table == nullptr || size() >= maxTables)
        return false;
    tables.push_back(std::move(table));
    return true;
}

int WavetableBank::loadFolder(const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory() || size() >= maxTables)
        return 0;

    // Clamped rather than subtracted outright, because the unsigned difference would wrap if the
    // budget were set below what is already taken; zero then admits no further table.
    const size_t budgetLeft = userTableBudget > userTableBytes ? userTableBudget - userTableBytes : 0;
    int added = 0;
    // The check above guarantees at least one free slot, so the library is asked for at most the
    // remaining ones.
    for (auto& table : WavetableLibrary::takeTables(findWavetableFiles(folder), maxTables - size(), budgetLeft))
    {
        // Counts the built table's sample memory, the same figure the library weighed against
        // budgetLeft.
        userTableBytes += table->getMemoryBytes();
        tables.push_back(std::move(table));
        ++added;
    }
    return added;
}

juce::Array<juce::File> WavetableBank::findWavetableFiles(const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return {};

    // JUCE matches wildcards and sorts with letter case on Linux: list everything and do both ourselves.
    juce::Array<juce::File> files;
    for (const auto& file :
         folder.findChildFiles(juce::File::findFiles, true, "*", juce::File::FollowSymlinks::noCycles))
        if (WavetableLoader::hasWavetableExtension(file))
            files.add(file);

    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b)
              {
                  const auto& pa = a.getFullPathName();
                  const auto& pb = b.getFullPathName();
                  // Example: "b.wav" sorts before "C.wav" because b < c ignoring case. "C.wav" and
                  // "c.wav" fold equal, so the case-sensitive compare puts 'C' (67) first.
                  const int folded = pa.compareIgnoreCase(pb);
                  return folded != 0 ? folded < 0 : pa.compare(pb) < 0;
              });
    return files;
}

juce::File WavetableBank::getUserFolder()
{
    const auto documents = getUserDocumentsFolder();
    // Never a folder at the filesystem root: without a documents path there is no user folder.
    if (documents.getFullPathName().isEmpty())
        return {};
    return documents.getChildFile("OBRELL").getChildFile("QORV").getChildFile("Wavetables");
}

juce::StringArray WavetableBank::getTableNames() const
{
    juce::StringArray names;
    for (const auto& t : tables)
        names.add(t != nullptr ? t->getName() : juce::String("(empty)"));
    return names;
}

const Wavetable* WavetableBank::getTable(int index) const
{
    return juce::isPositiveAndBelow(index, size()) ? tables[(size_t)index].get() : nullptr;
}

const Wavetable* WavetableBank::getTableForParameter(float tableParameter) const noexcept
{
    if (tables.empty())
        return nullptr;

    const int nearest = indexForParameter(tableParameter);
    const int index = nearest >= 0 && nearest < size() ? nearest : 0;
    const auto* table = tables[(size_t)index].get();
    return table != nullptr ? table : tables.front().get();
}

int WavetableBank::indexForParameter(float tableParameter) noexcept
{
    // Example: 2.49 becomes 2.99 and then 2, while 2.5 becomes 3. -0.6 becomes -0.1 and fails the
    // range test, giving -1, as does NaN. Truncation equals flooring here because rounded is
    // non-negative.
    const float rounded = tableParameter + 0.5f;
    return rounded >= 0.0f && rounded < (float)maxTables ? (int)rounded : -1;
}
} // namespace Qorv
