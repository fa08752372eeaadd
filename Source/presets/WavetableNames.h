#pragma once

#include "engine/wavetable/WavetableBank.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Qorv
{
// A table parameter holds a position in the bank, and the user's tables take their positions from their names'
// order: a table added to the folder moves every later one. So a saved parameter tree (the host's state, a preset
// file) carries, on each oscillator's table parameter, the name of the table its value selects and the index that
// name was written for. The index is kept beside the name because an older version keeps attributes it does not
// know and writes them back unchanged after the user chose another table there: a name whose index is not the
// stored value's is stale.
namespace WavetableNames
{
// The attributes, on the parameter's own child of the tree.
inline const juce::Identifier tableProperty{"table"};
inline const juce::Identifier tableIndexProperty{"tableIndex"};
// A table is named after its file, and a file name holds at most 255 bytes on most file systems, 255 UTF-16 units
// on Windows': never more code points.
inline constexpr int maxNameChars = 255;

// Writes the names into a copy of the parameter tree that is about to be saved: for each table parameter whose value
// selects a table of the bank. A value whose index names no table (a user's file gone since) gets no name.
void write(juce::ValueTree& state, const WavetableBank& bank);

// Before a read tree is applied: a table parameter that carries a name that is not stale and that this bank holds
// gets that table's index today (its stored index while that entry carries the name, else the first entry of that
// name, among the user's tables when it was written for one). A name the bank does not hold leaves the stored index.
// Then the attributes are removed from every child, so that they never reach the parameter tree, whose copies would
// carry them on, stale, into later saves.
void resolve(juce::ValueTree& state, const WavetableBank& bank);
} // namespace WavetableNames
} // namespace Qorv
