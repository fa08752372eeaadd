/*
 * Loads a wavetable from a WAV image. walkRiff locates the fmt, data and clm chunks with their
 * sizes clipped to the buffer, and load validates the format fields and sizes. It then rebuilds a
 * minimal RIFF holding only fmt and data for JUCE's WAV reader, averages the decoded channels into
 * one signal and slices that into frames. The frame size comes from a usable clm value, or else is
 * guessed from the sample count, and each failure sets the error and returns nullptr.
 */
#include "engine/wavetable/WavReader.h"

#include "engine/wavetable/WavetableReading.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <limits>

namespace Qorv
{
namespace WavReader
{
using namespace WavetableReading;

namespace
{
const char* const notAWav = "Not a valid WAV file.";
const char* const badFrameDimensions = "Wavetable construction failed (bad frame dimensions).";

// The chunks of a RIFF/WAVE file that matter here. Offsets and sizes are checked against the data, so every
// pointer stays inside it; declared sizes are kept separately to compare them with what is really there.
struct RiffChunks
{
    // Stays null until a fmt chunk is seen; only the first fmt chunk is kept.
    Bytes fmt = nullptr;
    size_t fmtBytes = 0;
    bool hasData = false;
    // The size from the chunk header, which can exceed dataBytes when the file is cut short; load
    // refuses that case.
    juce::uint64 dataDeclared = 0;
    Bytes data = nullptr;
    size_t dataBytes = 0;
    bool hasClm = false;
    Bytes clm = nullptr;
    size_t clmBytes = 0;
};

// Returns false only when the RIFF/WAVE header is missing. A file with no usable chunks still
// returns true with empty fields, and the caller judges them.
bool walkRiff(Bytes p, size_t size, RiffChunks& chunks)
{
    if (p == nullptr || size < 20 || !hasId(p, "RIFF") || !hasId(p + 8, "WAVE"))
        return false;

    // offset is 64-bit, so adding a declared size near 4 GiB cannot wrap; the loop simply ends
    // once offset passes size.
    juce::uint64 offset = 12;
    while (offset + 8 <= size)
    {
        const Bytes header = p + offset;
        const juce::uint64 declared = readLE32(header + 4);
        const juce::uint64 payload = offset + 8;
        // Clipped to what follows the chunk header: a chunk declaring 1000 bytes with 200 left
        // gets available = 200.
        const auto available = (size_t)std::min<juce::uint64>(declared, size - payload);

        if (hasId(header, "fmt ") && chunks.fmt == nullptr)
        {
            chunks.fmt = p + payload;
            chunks.fmtBytes = available;
        }
        else if (hasId(header, "data") && !chunks.hasData)
        {
            chunks.hasData = true;
            chunks.dataDeclared = declared;
            chunks.data = p + payload;
            chunks.dataBytes = available;
        }
        else if (hasId(header, "clm ") && !chunks.hasClm)
        {
            chunks.hasClm = true;
            chunks.clm = p + payload;
            chunks.clmBytes = available;
        }

        // RIFF pads odd-sized chunks to an even length, so a chunk declaring 7 bytes moves offset
        // on by 8 + 7 + 1.
        offset = payload + declared + (declared & 1);
    }
    return true;
}

// A fresh RIFF holding only the format and the audio data. JUCE's reader also parses metadata chunks, some of them
// with allocations and loops sized by the chunk headers; an untrusted file's metadata never reaches it.
juce::MemoryBlock makeMinimalWav(Bytes fmt, size_t fmtBytes, Bytes data, size_t dataBytes)
{
    juce::MemoryOutputStream out;
    const auto fmtPad = fmtBytes & 1;
    const auto dataPad = dataBytes & 1;
    out.write("RIFF", 4);
    // The RIFF size counts "WAVE", both chunk headers and any pad bytes. load passes fmt at no
    // more than 64 bytes and calls this only after its sample-count check.
    out.writeInt((int)(4 + 8 + fmtBytes + fmtPad + 8 + dataBytes + dataPad));
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    out.writeInt((int)fmtBytes);
    out.write(fmt, fmtBytes);
    if (fmtPad != 0)
        out.writeByte(0);
    out.write("data", 4);
    out.writeInt((int)dataBytes);
    out.write(data, dataBytes);
    if (dataPad != 0)
        out.writeByte(0);
    return out.getMemoryBlock();
}

// A power-of-two total up to the maximum is taken as one frame. Otherwise the first listed
// candidate that divides the total wins: 6144 gives 2048 (three frames), and 1536 gives 512. 0
// means no candidate fits.
int guessFrameSize(int totalSamples) noexcept
{
    if (Wavetable::isPowerOfTwo(totalSamples) && totalSamples <= Wavetable::maxFrameSize)
        return totalSamples;
    for (const int candidate : {2048, 1024, 4096, 512, 256})
        if (totalSamples % candidate == 0)
            return candidate;
    return 0;
}

// The "clm " frame size when the chunk names a power of two up to Wavetable::maxFrameSize, else 0. Sizes below
// the playable minimum are taken here and refused after decoding, with the construction message.
int clmFrameSize(const void* data, size_t size)
{
    // Reads the original buffer, not the minimal copy, because the clm chunk is left out of that
    // copy.
    const auto clm = findClmChunk(data, size);
    if (clm.getSize() == 0)
        return 0;
    const int v = parseClmFrameSize(clm);
    // Zero, negative or non-power values such as 600 count as absent, so guessFrameSize takes
    // over.
    return v >= 1 && v <= Wavetable::maxFrameSize && Wavetable::isPowerOfTwo(v) ? v : 0;
}
} // namespace

bool recognises(const void* data, size_t size) noexcept
{
    return data != nullptr && size >= 4 && hasId(static_cast<Bytes>(data), "RIFF");
}

juce::MemoryBlock findClmChunk(const void* data, size_t size)
{
    RiffChunks chunks;
    if (!walkRiff(static_cast<Bytes>(data), size, chunks) || !chunks.hasClm)
        return {};
    return juce::MemoryBlock(chunks.clm, chunks.clmBytes);
}

// Takes the number after the first "<!>" marker, so "<!>2048 10000000" yields 2048; digits stop at
// the first non-digit. Returns 0 when the marker is absent.
int parseClmFrameSize(const juce::MemoryBlock& payload)
{
    const auto* text = static_cast<const char*>(payload.getData());
    auto length = payload.getSize();
    // The payload is text: it ends at the first NUL.
    if (const void* nul = text != nullptr ? std::memchr(text, 0, length) : nullptr)
        length = (size_t)(static_cast<const char*>(nul) - text);

    size_t i = 0;
    for (;; ++i)
    {
        if (i + 3 > length)
            return 0;
        if (text[i] == '<' && text[i + 1] == '!' && text[i + 2] == '>')
            break;
    }
    i += 3;

    while (i < length && juce::CharacterFunctions::isWhitespace(text[i]))
        ++i;

    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    constexpr int ceiling = std::numeric_limits<int>::max();
    int value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        const int digit = text[i] - '0';
        // Saturates instead of overflowing: 99999999999 becomes 2147483647, which clmFrameSize
        // then rejects.
        value = value > (ceiling - digit) / 10 ? ceiling : value * 10 + digit;
    }
    return negative ? -value : value;
}

std::unique_ptr<Wavetable> load(const void* data, size_t size, const juce::String& name, juce::String* error)
{
    RiffChunks chunks;
    if (!walkRiff(static_cast<Bytes>(data), size, chunks) || chunks.fmt == nullptr || chunks.fmtBytes < 16 ||
        !chunks.hasData)
    {
        setError(error, notAWav);
        return nullptr;
    }

    const int formatTag = readLE16(chunks.fmt);
    const int channels = readLE16(chunks.fmt + 2);
    const int bits = readLE16(chunks.fmt + 14);
    // PCM, IEEE float and the extensible header: what JUCE decodes itself (it hands other tags to other codecs).
    if ((formatTag != 1 && formatTag != 3 && formatTag != 0xfffe) || channels == 0)
    {
        setError(error, notAWav);
        return nullptr;
    }
    if (channels > maxChannels)
    {
        setError(error, "WAV has an unsupported channel count: " + juce::String(channels));
        return nullptr;
    }
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    {
        setError(error, "WAV has an unsupported sample size: " + juce::String(bits) + " bits");
        return nullptr;
    }
    // Needed because walkRiff clipped dataBytes to the buffer, so a truncated file would otherwise
    // be read short without notice.
    if (chunks.dataDeclared > chunks.dataBytes)
    {
        setError(error, "WAV declares more audio data than the file holds.");
        return nullptr;
    }

    // bits is 8, 16, 24 or 32 and channels is nonzero, so bytesPerFrame is at least 1 and the
    // division is defined.
    const auto bytesPerFrame = (size_t)channels * (size_t)bits / 8;
    const auto declaredSamples = (juce::int64)(chunks.dataBytes / bytesPerFrame);
    if (declaredSamples > maxTableSamples)
    {
        setError(error, "WAV is too long for a wavetable (total samples = " + juce::String(declaredSamples) + ").");
        return nullptr;
    }

    const auto minimal =
        makeMinimalWav(chunks.fmt, std::min<size_t>(chunks.fmtBytes, 64), chunks.data, chunks.dataBytes);
    std::unique_ptr<juce::AudioFormatReader> reader(juce::WavAudioFormat().createReaderFor(
        new juce::MemoryInputStream(minimal.getData(), minimal.getSize(), false), true));
    // The reader's own channel count and length are checked again, since its parse of fmt may
    // differ from the raw fields read above.
    if (reader == nullptr || (int)reader->numChannels != channels || reader->lengthInSamples > maxTableSamples)
    {
        setError(error, notAWav);
        return nullptr;
    }

    const auto total = (int)reader->lengthInSamples;
    if (total < Wavetable::minFrameSize)
    {
        setError(error, "WAV is too short to contain a single-cycle frame.");
        return nullptr;
    }

    int frameSize = clmFrameSize(data, size);
    if (frameSize == 0)
        frameSize = guessFrameSize(total);
    // A clm size must also divide the total; for example, clm 2048 with 3000 samples is refused.
    if (frameSize == 0 || total % frameSize != 0)
    {
        setError(error, "Could not determine wavetable frame size for " + name +
                            " (total samples = " + juce::String(total) + ").");
        return nullptr;
    }

    juce::AudioBuffer<float> buffer(channels, total);
    // Cleared so that any sample the reader leaves unwritten reads as silence.
    buffer.clear();
    if (!reader->read(buffer.getArrayOfWritePointers(), channels, 0, total))
    {
        setError(error, "Failed to decode WAV audio data.");
        return nullptr;
    }

    // Only a "clm " value of 1 to 32 gets here with frames too short to play.
    if (frameSize < Wavetable::minFrameSize)
    {
        setError(error, badFrameDimensions);
        return nullptr;
    }

    // Channels are averaged, so a stereo frame holds (L + R) / 2 and mono passes through unscaled.
    const float channelScale = channels >= 2 ? 1.0f / (float)channels : 1.0f;
    // The division is exact because total % frameSize was checked above: 6144 / 2048 = 3 frames.
    std::vector<Wavetable::Frame> frames((size_t)(total / frameSize), Wavetable::Frame((size_t)frameSize));
    for (size_t f = 0; f < frames.size(); ++f)
    {
        for (int j = 0; j < frameSize; ++j)
        {
            const int index = (int)f * frameSize + j;
            float sum = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
                sum += buffer.getSample(ch, index);
            frames[f][(size_t)j] = sum * channelScale;
        }
    }

    return makeTable(std::move(frames), name, "WAV", badFrameDimensions, error);
}
} // namespace WavReader
} // namespace Qorv
