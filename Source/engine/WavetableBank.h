/*
 * Declares the bank of wavetables. Wavetable is only forward-declared here, so the constructor and
 * destructor are defined in the .cpp, where unique_ptr can delete the complete type.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace Qorv
{
class Wavetable;

class WavetableBank
{
public:
    WavetableBank();
    ~WavetableBank();

    void addFactoryTables();
    int loadFolder(const juce::File& folder);
    static juce::File getUserFolder();

    juce::StringArray getTableNames() const;
    const Wavetable* getTable(int index) const;
    int size() const noexcept { return (int)tables.size(); }

private:
    std::vector<std::unique_ptr<Wavetable>> tables;
};
} // namespace Qorv
