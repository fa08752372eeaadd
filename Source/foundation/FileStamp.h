#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Qorv
{
// What tells that a file's content may have changed, without reading it: its length and its modification time in
// the finest ticks the platform keeps (nanoseconds on Linux, 100 ns on Windows, where MinGW's std::filesystem
// would give whole seconds and so miss a second save within the same second).
struct FileStamp
{
    bool valid = false;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // in the platform's ticks, from its own epoch: only ever compared

    bool matches(const FileStamp& other) const noexcept
    {
        return valid && other.valid && size == other.size && modified == other.modified;
    }
};

// The stamp of a file, through a link to it; not valid when the file cannot be reached or is a folder.
FileStamp fileStampOf(const juce::File& file);
} // namespace Qorv
