#pragma once

#include "engine/wavetable/Wavetable.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace Qorv
{
// Turns a wavetable file, or memory holding one, into a Wavetable: WAV (WavReader), Surge ".wt" (SurgeWtReader) or
// Vital ".vitaltable" (VitalTableReader). Files are untrusted: every size is checked before anything is allocated
// for it (limits in WavetableReading), and a failure returns nullptr with one sentence in *error (when error is not
// null). Nothing throws out of the loader.
class WavetableLoader
{
public:
    // The table is named after the file without its extension; the extension (any letter case) picks the format,
    // other extensions are recognised by their content.
    static std::unique_ptr<Wavetable> loadFromFile(const juce::File& file, juce::String* error = nullptr);

    // formatHint: "wav", "wt", "vitaltable", or empty to recognise the content.
    static std::unique_ptr<Wavetable> loadFromMemory(const void* data, size_t size, const juce::String& formatHint,
                                                     const juce::String& name, juce::String* error = nullptr);

    // loadFromFile without the mip levels: the table holds its frames until Wavetable::buildMipLevels, so a caller
    // can learn its size (Wavetable::getBuiltMemoryBytes) before paying for the levels.
    static std::unique_ptr<Wavetable> readFile(const juce::File& file, juce::String* error = nullptr);

    // Builds the mip levels of a table from readFile; a table without memory for them gives nullptr and the error.
    static std::unique_ptr<Wavetable> build(std::unique_ptr<Wavetable> table, juce::String* error = nullptr);

    // True for the extensions that name a format: ".wav", ".wt" and ".vitaltable", in any letter case.
    static bool hasWavetableExtension(const juce::File& file);

private:
    static std::unique_ptr<Wavetable> readMemory(const void* data, size_t size, const juce::String& formatHint,
                                                 const juce::String& name, juce::String* error);
};
} // namespace Qorv
