#pragma once

#include "engine/wavetable/Wavetable.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace Qorv
{
// The processor's ordered list of wavetables: the six generated tables first (indexes 0 to 5, a fixed contract),
// then the loadable files of the user folder. Filled once on the message thread in the processor's constructor,
// then only read (voices and editor, without locks). The position of a table is its number everywhere.
//
// The bank holds a reference to every table it lists for as long as it lives, so the voices read plain pointers:
// banks share their tables (WavetableLibrary), and a table goes when the last bank that lists it goes, on the thread
// that destroys that bank, never on the audio thread.
class WavetableBank
{
public:
    // The table parameters select 0 to 63; the bank never grows past that.
    static constexpr int maxTables = 64;
    // Sample memory the user folder's tables may take together; files beyond it are skipped, so a folder full of
    // large tables cannot exhaust the host's memory.
    static constexpr size_t defaultUserTableBudget = size_t(512) * 1024 * 1024;
    void setUserTableBudget(size_t bytes) noexcept { userTableBudget = bytes; }

    WavetableBank();
    ~WavetableBank();

    // Appends the six generated tables when the bank is empty; does nothing otherwise. The tables are built once
    // per process and shared (read-only) by every bank.
    void addFactoryTables();

    // Appends every loadable ".wav", ".wt" and ".vitaltable" file below the folder (any letter case, recursively,
    // symlink cycles not followed) in the order of findWavetableFiles, until the bank is full. Files that fail to
    // load are skipped. Returns how many tables were appended. A file whose table another bank of the process holds,
    // unchanged since, is neither read nor built again: the banks share the table.
    int loadFolder(const juce::File& folder);

    // Appends a table unless it is null or the bank is full.
    bool addTable(std::unique_ptr<Wavetable> table);

    // Documents/OBRELL/QORV/Wavetables; neither created nor required to exist.
    static juce::File getUserFolder();

    // The wavetable files below a folder, sorted by full path without regard to letter case (then with it, so the
    // order is fixed).
    static juce::Array<juce::File> findWavetableFiles(const juce::File& folder);

    // One name per entry, in bank order.
    juce::StringArray getTableNames() const;
    // The entry for 0 <= index < size(), else nullptr.
    const Wavetable* getTable(int index) const;
    int size() const noexcept { return (int)tables.size(); }

    // The voices' choice for a table parameter value: the nearest index; entry 0 when that index names no table;
    // nullptr only when the bank is empty.
    const Wavetable* getTableForParameter(float tableParameter) const noexcept;
    // The index a table parameter value selects before that fallback: the nearest one, rounded half up; -1 when it
    // lies outside 0 to maxTables - 1 (or is not a number).
    static int indexForParameter(float tableParameter) noexcept;

private:
    std::vector<std::shared_ptr<const Wavetable>> tables;
    size_t userTableBytes = 0;
    size_t userTableBudget = defaultUserTableBudget;
};
} // namespace Qorv
