#pragma once

#include "engine/wavetable/Wavetable.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Qorv
{
// What every wavetable file reader shares: the limits for untrusted input, little-endian field access, the
// shared error texts and the one way a reader turns its decoded frames into a Wavetable. A reader reports a
// failure as nullptr with one sentence in *error (when error is not null).
namespace WavetableReading
{
// 256 frames of 2048 samples is the largest common wavetable layout.
constexpr juce::int64 maxFileBytes = 24 * 1024 * 1024;
constexpr int maxTableSamples = 256 * 2048;

using Bytes = const juce::uint8*;

inline juce::uint32 readLE32(Bytes p) noexcept
{
    return juce::ByteOrder::littleEndianInt(p);
}

inline juce::uint16 readLE16(Bytes p) noexcept
{
    return juce::ByteOrder::littleEndianShort(p);
}

inline float readLEFloat(Bytes p) noexcept
{
    const auto bits = readLE32(p);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// True when the four bytes at p spell the chunk or magic id.
inline bool hasId(Bytes p, const char* id) noexcept
{
    return std::memcmp(p, id, 4) == 0;
}

// A frame length a Wavetable accepts: a power of two from Wavetable::minFrameSize to Wavetable::maxFrameSize.
inline bool isTableFrameSize(juce::int64 n) noexcept
{
    return n >= Wavetable::minFrameSize && n <= Wavetable::maxFrameSize && Wavetable::isPowerOfTwo((int)n);
}

// True when `frames` frames of `frameSize` samples hold more than a wavetable may use.
inline bool exceedsTableSamples(juce::int64 frameSize, juce::int64 frames) noexcept
{
    return frameSize * frames > maxTableSamples;
}

void setError(juce::String* error, const juce::String& message);

// Null, shorter than `minimum` or larger than maxFileBytes: false with the buffer message.
bool checkBuffer(const void* data, size_t size, size_t minimum, juce::String* error);

// The common end of every reader: rejects unusable samples ("<source> contains samples ..."), then makes the
// table from the frames, or reports constructionFailure. The mip levels are left to the loader (WavetableLoader),
// which knows whether the table will be kept.
std::unique_ptr<Wavetable> makeTable(std::vector<Wavetable::Frame>&& frames, const juce::String& name,
                                     const juce::String& source, const juce::String& constructionFailure,
                                     juce::String* error);
} // namespace WavetableReading
} // namespace Qorv
