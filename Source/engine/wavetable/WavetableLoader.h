#pragma once

#include "engine/wavetable/Wavetable.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace Qorv
{
// Turns a wavetable file, or memory holding one, into a Wavetable: WAV (frame size from an optional "clm " chunk,
// else guessed from the length), Surge ".wt" ("vawt" header) and Vital ".vitaltable" (JSON with Base64
// "wave_data" keyframes). Files are untrusted: every size is checked before anything is allocated for it, and a
// failure returns nullptr with one sentence in *error (when error is not null). Nothing throws out of a reader.
class WavetableLoader
{
public:
    // Limits for untrusted input. 256 frames of 2048 samples is the largest common wavetable layout.
    static constexpr juce::int64 maxFileBytes = 24 * 1024 * 1024;
    static constexpr int maxTableSamples = 256 * 2048;
    static constexpr int maxWavChannels = 8;
    static constexpr int maxJsonDepth = 64;
    static constexpr int maxJsonValues = 1 << 18;

    // The table is named after the file without its extension; the extension (any letter case) picks the format,
    // other extensions are recognised by their content.
    static std::unique_ptr<Wavetable> loadFromFile(const juce::File& file, juce::String* error = nullptr);

    // formatHint: "wav", "wt", "vitaltable", or empty to recognise the content.
    static std::unique_ptr<Wavetable> loadFromMemory(const void* data, size_t size, const juce::String& formatHint,
                                                     const juce::String& name, juce::String* error = nullptr);

    static std::unique_ptr<Wavetable> loadWav(const void* data, size_t size, const juce::String& name,
                                              juce::String* error = nullptr);
    static std::unique_ptr<Wavetable> loadSurgeWt(const void* data, size_t size, const juce::String& name,
                                                  juce::String* error = nullptr);
    static std::unique_ptr<Wavetable> loadVitalTable(const void* data, size_t size, const juce::String& name,
                                                     juce::String* error = nullptr);

    // The payload of the first "clm " chunk of RIFF data (cut at the end of the data), empty when there is none.
    static juce::MemoryBlock findClmChunk(const void* data, size_t size);
    // The decimal number after the first "<!>" in a "clm " payload; 0 when there is none. Saturates instead of
    // wrapping, so an absurd number stays absurd (and is not used as a frame size).
    static int parseClmFrameSize(const juce::MemoryBlock& payload);

    // Appends every "wave_data" string found in the tree, depth first in document order.
    static void collectWaveData(const juce::var& node, juce::StringArray& keyframes);
    // One keyframe: Base64 of little-endian 32-bit floats; empty when the text does not decode.
    static std::vector<float> decodeBase64Floats(const juce::String& base64);

    static void setError(juce::String* error, const juce::String& message);

private:
    // Null, too short or oversized memory: false with the buffer message.
    static bool checkBuffer(const void* data, size_t size, size_t minimum, juce::String* error);
    // The common end of every reader: rejects unusable samples ("<source> contains samples ..."), then builds the
    // table, or reports constructionFailure.
    static std::unique_ptr<Wavetable> makeTable(std::vector<Wavetable::Frame>&& frames, const juce::String& name,
                                                const juce::String& source, const juce::String& constructionFailure,
                                                juce::String* error);
};
} // namespace Qorv
