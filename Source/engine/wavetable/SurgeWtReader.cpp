/*
 * Parses a Surge .wt image held in memory. The header is checked in a fixed order (size, magic,
 * frame size, frame count, sample-file flag, total samples, then the byte length the header
 * implies), and only after all of these pass are the frames decoded into floats and handed to
 * makeTable. Every failure sets the error text and returns nullptr.
 */
#include "engine/wavetable/SurgeWtReader.h"

#include "engine/wavetable/WavetableReading.h"

namespace Qorv
{
namespace SurgeWtReader
{
using namespace WavetableReading;

namespace
{
// Four bytes of magic, then a 32-bit frame size at offset 4 and 16-bit frame count and flags at
// offsets 8 and 10.
constexpr size_t headerBytes = 12;
constexpr int sampleFileFlag = 0x0001;
constexpr int int16Flag = 0x0004;
constexpr int fullRangeInt16Flag = 0x0008;
} // namespace

bool recognises(const void* data, size_t size) noexcept
{
    return data != nullptr && size >= 4 && hasId(static_cast<Bytes>(data), "vawt");
}

std::unique_ptr<Wavetable> load(const void* data, size_t size, const juce::String& name, juce::String* error)
{
    const auto p = static_cast<Bytes>(data);
    if (p == nullptr || size < headerBytes)
    {
        setError(error, ".wt file too small to contain a header.");
        return nullptr;
    }
    if (!hasId(p, "vawt"))
    {
        setError(error, "Not a Surge .wt file (missing 'vawt' magic).");
        return nullptr;
    }

    const auto rawFrameSize = readLE32(p + 4);
    const auto frameSize = (juce::int32)rawFrameSize;
    const int frameCount = readLE16(p + 8);
    const int flags = readLE16(p + 10);

    if (!isTableFrameSize(frameSize))
    {
        setError(error, "Unsupported Surge .wt frame size: " + juce::String(rawFrameSize));
        return nullptr;
    }
    if (frameCount == 0)
    {
        setError(error, "Surge .wt declares zero frames.");
        return nullptr;
    }
    if ((flags & sampleFileFlag) != 0)
    {
        setError(error, "Surge .wt is a sample file, not a wavetable.");
        return nullptr;
    }
    if (exceedsTableSamples(frameSize, frameCount))
    {
        setError(error, "Surge .wt holds more samples than a wavetable may use (" + juce::String(frameCount) +
                            " frames of " + juce::String(frameSize) + ").");
        return nullptr;
    }

    const bool int16 = (flags & int16Flag) != 0;
    const size_t bytesPerSample = int16 ? 2 : 4;
    // This check must come before the decode loop so that every read stays inside the buffer; for
    // example, 256 int16 frames of 2048 samples need 12 + 2048 * 256 * 2 = 1048588 bytes.
    if (size < headerBytes + (size_t)frameSize * (size_t)frameCount * bytesPerSample)
    {
        setError(error, "Surge .wt is truncated (header promises more data than file holds).");
        return nullptr;
    }

    // Integer data is 15-bit (peak 2^14) unless the flag says it uses the full 16-bit range.
    const float intScale = (flags & fullRangeInt16Flag) != 0 ? 1.0f / 32768.0f : 1.0f / 16384.0f;
    // All frames are allocated at frameSize up front, and the loop fills them in file order.
    std::vector<Wavetable::Frame> frames((size_t)frameCount, Wavetable::Frame((size_t)frameSize));
    Bytes sample = p + headerBytes;
    for (auto& frame : frames)
    {
        for (auto& s : frame)
        {
            // The 16-bit value is reinterpreted as signed before scaling, so 0xC000 gives -16384,
            // which is -1.0 at the 15-bit scale.
            s = int16 ? (float)(juce::int16)readLE16(sample) * intScale : readLEFloat(sample);
            sample += bytesPerSample;
        }
    }

    return makeTable(std::move(frames), name, "Surge .wt", "Wavetable construction failed for Surge .wt.", error);
}
} // namespace SurgeWtReader
} // namespace Qorv
