#pragma once

#include <juce_core/juce_core.h>

namespace Qorv
{
// Whether the path leads (through links) to a plain file: never a named pipe or a device, whose reading could block
// the caller for good or feed it endless data.
bool isRegularFile(const juce::File& file);

// Reads a whole plain file of at most maxBytes into out. False, and nothing promised of out, for anything else: a
// file that is missing, not plain, larger, or that grows past the limit while it is read.
bool readRegularFile(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out);
} // namespace Qorv
