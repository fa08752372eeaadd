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

    // True for the extensions that name a format: ".wav", ".wt" and ".vitaltable", in any letter case.
    static bool hasWavetableExtension(const juce::File& file);
};
} // namespace Qorv
