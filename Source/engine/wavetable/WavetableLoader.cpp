/*
 * Turns a wavetable file or a buffer into a Wavetable in two steps, reading and then building mip
 * levels, by picking a reader from one table of formats. readFile checks the path, its kind and
 * its size before reading exactly the measured bytes. It then hands them to readMemory with the
 * hint of the format that the extension names, or an empty hint when the extension names none.
 * readMemory matches a non-empty hint by name and otherwise tries each format's content test.
 * loadFromFile and loadFromMemory chain a read with build, while a caller using readFile calls
 * build itself later. Each failure reports one message through setError and returns nullptr, and
 * std::exception from allocation is caught at each stage.
 */
#include "engine/wavetable/WavetableLoader.h"

#include "engine/wavetable/SurgeWtReader.h"
#include "engine/wavetable/VitalTableReader.h"
#include "engine/wavetable/WavReader.h"
#include "engine/wavetable/WavetableReading.h"
#include "foundation/RegularFile.h"

#include <new>

namespace Qorv
{
namespace
{
using WavetableReading::setError;

// One row per supported format: the hint name readMemory matches, the extension with its dot, a
// content test and the reader to call.
struct Format
{
    const char* hint;
    const char* extension;
    bool (*recognises)(const void*, size_t) noexcept;
    std::unique_ptr<Wavetable> (*load)(const void*, size_t, const juce::String&, juce::String*);
};

// In the order the content is tried when nothing names the format.
const Format formats[] = {
    {"wav", ".wav", WavReader::recognises, WavReader::load},
    {"wt", ".wt", SurgeWtReader::recognises, SurgeWtReader::load},
    {"vitaltable", ".vitaltable", VitalTableReader::recognises, VitalTableReader::load},
};

// Exact, case-sensitive match, so "WAV" finds nothing and readMemory reports an unrecognised
// format rather than testing the content.
const Format* formatForHint(const juce::String& hint)
{
    for (const auto& format : formats)
        if (hint == format.hint)
            return &format;
    return nullptr;
}

// getFileExtension keeps the dot and the comparison ignores case, so "pad.WT" selects the ".wt"
// row.
const Format* formatForExtension(const juce::File& file)
{
    const auto extension = file.getFileExtension();
    for (const auto& format : formats)
        if (extension.equalsIgnoreCase(format.extension))
            return &format;
    return nullptr;
}

// The first row whose test accepts the bytes wins, so a buffer two tests would accept is read as
// the earlier format.
const Format* formatForContent(const void* data, size_t size)
{
    for (const auto& format : formats)
        if (format.recognises(data, size))
            return &format;
    return nullptr;
}
} // namespace

bool WavetableLoader::hasWavetableExtension(const juce::File& file)
{
    return formatForExtension(file) != nullptr;
}

// A null table passes straight through, keeping the message its reader already set. If building
// the levels throws, the table is freed with the unique_ptr.
std::unique_ptr<Wavetable> WavetableLoader::build(std::unique_ptr<Wavetable> table, juce::String* error)
{
    if (table == nullptr)
        return nullptr;
    try
    {
        table->buildMipLevels();
        return table;
    }
    catch (const std::exception&)
    {
        setError(error, "Not enough memory to load the wavetable.");
        return nullptr;
    }
}

std::unique_ptr<Wavetable> WavetableLoader::loadFromFile(const juce::File& file, juce::String* error)
{
    return build(readFile(file, error), error);
}

std::unique_ptr<Wavetable> WavetableLoader::readFile(const juce::File& file, juce::String* error)
{
    const auto path = file.getFullPathName();
    // An empty path is rejected here, before any file query runs on it.
    if (path.isEmpty() || !file.existsAsFile())
    {
        setError(error, "File does not exist: " + path);
        return nullptr;
    }

    // A named pipe or device in the folder would block the reader (and the processor's constructor) forever.
    if (!isRegularFile(file))
    {
        setError(error, "Not a regular file: " + path);
        return nullptr;
    }

    const auto size = file.getSize();
    // The size is checked before anything is allocated, so an oversized file costs no memory.
    if (size > WavetableReading::maxFileBytes)
    {
        setError(error, "File is too large to be a wavetable: " + path);
        return nullptr;
    }

    try
    {
        // A zero-length file skips the read and reaches checkBuffer below, which rejects it as too
        // small.
        juce::MemoryBlock contents;
        juce::FileInputStream in(file);
        // Reads no more than was measured, should the file grow in the meantime.
        if (!in.openedOk() || (size > 0 && in.readIntoMemoryBlock(contents, (ssize_t)size) != (size_t)size))
        {
            setError(error, "Could not read file: " + path);
            return nullptr;
        }

        // An unknown extension passes an empty hint, so a file such as "pad.bin" is still
        // recognised by its content.
        const auto* format = formatForExtension(file);
        return readMemory(contents.getData(), contents.getSize(), format != nullptr ? format->hint : "",
                          file.getFileNameWithoutExtension(), error);
    }
    catch (const std::exception&)
    {
        setError(error, "Not enough memory to load the wavetable: " + path);
        return nullptr;
    }
}

std::unique_ptr<Wavetable> WavetableLoader::loadFromMemory(const void* data, size_t size,
                                                           const juce::String& formatHint, const juce::String& name,
                                                           juce::String* error)
{
    return build(readMemory(data, size, formatHint, name, error), error);
}

std::unique_ptr<Wavetable> WavetableLoader::readMemory(const void* data, size_t size, const juce::String& formatHint,
                                                       const juce::String& name, juce::String* error)
{
    // Needs at least 16 bytes before any content test looks at the buffer. It also applies the
    // file size limit to buffers given directly.
    if (!WavetableReading::checkBuffer(data, size, 16, error))
        return nullptr;

    // A non-empty hint is trusted without checking the content. An unmatched hint is an error and
    // falls back to nothing.
    const auto* format = formatHint.isEmpty() ? formatForContent(data, size) : formatForHint(formatHint);
    if (format == nullptr)
    {
        setError(error, "Unrecognised wavetable format.");
        return nullptr;
    }

    try
    {
        // On failure the reader sets its own message, so none is added here.
        return format->load(data, size, name, error);
    }
    catch (const std::exception&)
    {
        setError(error, "Not enough memory to load the wavetable.");
        return nullptr;
    }
}
} // namespace Qorv
