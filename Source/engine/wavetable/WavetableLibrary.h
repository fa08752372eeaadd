#pragma once

#include "engine/wavetable/Wavetable.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace Qorv
{
// The wavetable files of the process, each read and built once for every bank that lists it. Built tables never
// change, so the banks share them: a bank that lists a file whose size and modification time are what they were when
// it was read takes the same table without reading or building anything, and a file added, removed or changed since
// is read again. The library only watches the tables: they live as long as some bank holds them, so the audio thread,
// which plays them through a bank, never sees one appear or go. What it remembers of a file besides (whether it
// loads, and how much memory its table takes) lets a later bank skip it without reading it either.
//
// The files that must be read are read and built on all cores at once while the caller waits. Safe to call from
// several threads; a second caller waits for the first and then shares what it built.
namespace WavetableLibrary
{
// The tables a bank appends for `files`, in their order: every file that loads, until `maxCount` tables are taken;
// a table whose memory (Wavetable::getMemoryBytes) would take the tables' total beyond `byteBudget` is left out, and
// so is a file that fails to load. Only the files the bank may still take are read. The files are distinct, as
// WavetableBank::findWavetableFiles lists them.
std::vector<std::shared_ptr<const Wavetable>> takeTables(const juce::Array<juce::File>& files, int maxCount,
                                                         size_t byteBudget);
} // namespace WavetableLibrary
} // namespace Qorv
