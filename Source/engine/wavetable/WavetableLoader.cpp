#include "engine/wavetable/WavetableLoader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <new>

namespace Qorv
{
namespace
{
using Bytes = const juce::uint8*;

juce::uint32 readLE32(Bytes p) noexcept
{
    return juce::ByteOrder::littleEndianInt(p);
}

juce::uint16 readLE16(Bytes p) noexcept
{
    return juce::ByteOrder::littleEndianShort(p);
}

float readLEFloat(Bytes p) noexcept
{
    const auto bits = readLE32(p);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool hasId(Bytes p, const char* id) noexcept
{
    return std::memcmp(p, id, 4) == 0;
}

bool allUsable(const std::vector<Wavetable::Frame>& frames) noexcept
{
    for (const auto& frame : frames)
        for (const float s : frame)
            if (!Wavetable::isUsableSample(s))
                return false;
    return true;
}

// The chunks of a RIFF/WAVE file that matter here. Offsets and sizes are checked against the data, so every
// pointer stays inside it; declared sizes are kept separately to compare them with what is really there.
struct RiffChunks
{
    Bytes fmt = nullptr;
    size_t fmtBytes = 0;
    bool hasData = false;
    juce::uint64 dataDeclared = 0;
    Bytes data = nullptr;
    size_t dataBytes = 0;
    bool hasClm = false;
    Bytes clm = nullptr;
    size_t clmBytes = 0;
};

bool walkRiff(Bytes p, size_t size, RiffChunks& chunks)
{
    if (p == nullptr || size < 20 || !hasId(p, "RIFF") || !hasId(p + 8, "WAVE"))
        return false;

    juce::uint64 offset = 12;
    while (offset + 8 <= size)
    {
        const Bytes header = p + offset;
        const juce::uint64 declared = readLE32(header + 4);
        const juce::uint64 payload = offset + 8;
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

int guessFrameSize(int totalSamples) noexcept
{
    if (Wavetable::isPowerOfTwo(totalSamples) && totalSamples <= Wavetable::maxFrameSize)
        return totalSamples;
    for (const int candidate : {2048, 1024, 4096, 512, 256})
        if (totalSamples % candidate == 0)
            return candidate;
    return 0;
}

enum class JsonShape
{
    acceptable,
    tooDeep,
    tooManyValues,
    unreadableNumber
};

// JUCE's JSON reader adds up the integer part of a number in 64 bits and an exponent in 32 bits, digit by digit and
// without a bound, so a longer run of digits overflows inside the framework. Leading zeros add nothing.
bool isNumberTooLong(const char* text, size_t size, size_t start, size_t& end) noexcept
{
    const char before = start > 0 ? text[start - 1] : 0;
    const char beforeSign = start > 1 ? text[start - 2] : 0;
    const bool exponent = before == 'e' || before == 'E' ||
                          ((before == '+' || before == '-') && (beforeSign == 'e' || beforeSign == 'E'));
    const bool fraction = before == '.';

    end = start;
    while (end < size && text[end] == '0')
        ++end;
    size_t significant = 0;
    for (; end < size && text[end] >= '0' && text[end] <= '9'; ++end)
        ++significant;
    return exponent ? significant > 9 : !fraction && significant > 18;
}

// JUCE's JSON reader takes whatever follows a minus sign (after white space) as the number's first digit, even the
// end of the text, and reads on from there.
bool isDigitAfterMinus(const char* text, size_t size, size_t minus) noexcept
{
    size_t next = minus + 1;
    while (next < size && (text[next] == ' ' || text[next] == '\t' || text[next] == '\n' || text[next] == '\r'))
        ++next;
    return next < size && text[next] >= '0' && text[next] <= '9';
}

// JUCE's JSON parser recurses once per nesting level, so a file of a million "[" would overflow the stack; and it
// cannot read numbers of too many digits or a minus sign without digits. This scan follows the parser's tokens (strings
// in double or single quotes, backslash escapes, end at a NUL) closely enough that it never sees less nesting than the
// parser would.
JsonShape scanJsonShape(const char* text, size_t size) noexcept
{
    int depth = 0;
    size_t values = 0;
    char quote = 0;
    for (size_t i = 0; i < size; ++i)
    {
        const char c = text[i];
        if (c == 0)
            break;
        if (quote != 0)
        {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '{' || c == '[')
        {
            if (++depth > WavetableLoader::maxJsonDepth)
                return JsonShape::tooDeep;
            if (++values > (size_t)WavetableLoader::maxJsonValues)
                return JsonShape::tooManyValues;
        }
        else if (c == '}' || c == ']')
            depth = std::max(0, depth - 1);
        else if (c == ',' && ++values > (size_t)WavetableLoader::maxJsonValues)
            return JsonShape::tooManyValues;
        else if (c >= '0' && c <= '9')
        {
            size_t end = i;
            if (isNumberTooLong(text, size, i, end))
                return JsonShape::unreadableNumber;
            i = end - 1;
        }
        else if (c == '-' && !isDigitAfterMinus(text, size, i))
            return JsonShape::unreadableNumber;
    }
    return JsonShape::acceptable;
}

void collectWaveDataBounded(const juce::var& node, juce::StringArray& keyframes, int depth)
{
    if (depth > WavetableLoader::maxJsonDepth)
        return;

    if (auto* object = node.getDynamicObject())
    {
        for (const auto& property : object->getProperties())
        {
            if (property.name.toString() == "wave_data" && property.value.isString())
                keyframes.add(property.value.toString());
            else
                collectWaveDataBounded(property.value, keyframes, depth + 1);
        }
    }
    else if (const auto* array = node.getArray())
    {
        for (const auto& element : *array)
            collectWaveDataBounded(element, keyframes, depth + 1);
    }
}

juce::String sniffFormat(Bytes p, size_t size)
{
    if (hasId(p, "RIFF"))
        return "wav";
    if (hasId(p, "vawt"))
        return "wt";
    for (size_t i = 0; i < size; ++i)
    {
        const auto c = p[i];
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ')
            continue;
        return c == '{' || c == '[' ? "vitaltable" : "";
    }
    return {};
}
} // namespace

void WavetableLoader::setError(juce::String* error, const juce::String& message)
{
    if (error != nullptr)
        *error = message;
}

bool WavetableLoader::checkBuffer(const void* data, size_t size, size_t minimum, juce::String* error)
{
    if (data == nullptr || size < minimum)
    {
        setError(error, "Buffer too small to contain a wavetable.");
        return false;
    }
    if (size > (size_t)maxFileBytes)
    {
        setError(error, "Buffer too large to contain a wavetable.");
        return false;
    }
    return true;
}

std::unique_ptr<Wavetable> WavetableLoader::makeTable(std::vector<Wavetable::Frame>&& frames, const juce::String& name,
                                                      const juce::String& source,
                                                      const juce::String& constructionFailure, juce::String* error)
{
    if (!allUsable(frames))
    {
        setError(error, source + " contains samples that are not finite or lie beyond +/-" +
                            juce::String((int)Wavetable::maxSampleMagnitude) + ".");
        return nullptr;
    }

    auto table = std::make_unique<Wavetable>();
    if (!table->setFrames(std::move(frames), name))
    {
        setError(error, constructionFailure);
        return nullptr;
    }
    table->buildMipLevels();
    return table;
}

std::unique_ptr<Wavetable> WavetableLoader::loadFromFile(const juce::File& file, juce::String* error)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty() || !file.existsAsFile())
    {
        setError(error, "File does not exist: " + path);
        return nullptr;
    }

    // A named pipe or device in the folder would block the reader (and the processor's constructor) forever.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path.toStdString(), ignored))
    {
        setError(error, "Not a regular file: " + path);
        return nullptr;
    }

    const auto size = file.getSize();
    if (size > maxFileBytes)
    {
        setError(error, "File is too large to be a wavetable: " + path);
        return nullptr;
    }

    try
    {
        juce::MemoryBlock contents;
        juce::FileInputStream in(file);
        // Reads no more than was measured, should the file grow in the meantime.
        if (!in.openedOk() || (size > 0 && in.readIntoMemoryBlock(contents, (ssize_t)size) != (size_t)size))
        {
            setError(error, "Could not read file: " + path);
            return nullptr;
        }

        const auto extension = file.getFileExtension().toLowerCase();
        const juce::String hint = extension == ".wav"          ? "wav"
                                  : extension == ".wt"         ? "wt"
                                  : extension == ".vitaltable" ? "vitaltable"
                                                               : "";
        return loadFromMemory(contents.getData(), contents.getSize(), hint, file.getFileNameWithoutExtension(), error);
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
    if (!checkBuffer(data, size, 16, error))
        return nullptr;

    const auto format = formatHint.isEmpty() ? sniffFormat(static_cast<Bytes>(data), size) : formatHint;
    try
    {
        if (format == "wav")
            return loadWav(data, size, name, error);
        if (format == "wt")
            return loadSurgeWt(data, size, name, error);
        if (format == "vitaltable")
            return loadVitalTable(data, size, name, error);
    }
    catch (const std::exception&)
    {
        setError(error, "Not enough memory to load the wavetable.");
        return nullptr;
    }

    setError(error, "Unrecognised wavetable format.");
    return nullptr;
}

std::unique_ptr<Wavetable> WavetableLoader::loadSurgeWt(const void* data, size_t size, const juce::String& name,
                                                        juce::String* error)
{
    const auto p = static_cast<Bytes>(data);
    if (p == nullptr || size < 12)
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

    if (frameSize <= 0 || !Wavetable::isPowerOfTwo(frameSize) || frameSize < Wavetable::minFrameSize ||
        frameSize > Wavetable::maxFrameSize)
    {
        setError(error, "Unsupported Surge .wt frame size: " + juce::String(rawFrameSize));
        return nullptr;
    }
    if (frameCount == 0)
    {
        setError(error, "Surge .wt declares zero frames.");
        return nullptr;
    }
    if ((flags & 0x0001) != 0)
    {
        setError(error, "Surge .wt is a sample file, not a wavetable.");
        return nullptr;
    }
    if ((juce::int64)frameSize * frameCount > maxTableSamples)
    {
        setError(error, "Surge .wt holds more samples than a wavetable may use (" + juce::String(frameCount) +
                            " frames of " + juce::String(frameSize) + ").");
        return nullptr;
    }

    const bool int16 = (flags & 0x0004) != 0;
    const size_t bytesPerSample = int16 ? 2 : 4;
    if (size < 12 + (size_t)frameSize * (size_t)frameCount * bytesPerSample)
    {
        setError(error, "Surge .wt is truncated (header promises more data than file holds).");
        return nullptr;
    }

    // Integer data is 15-bit (peak 2^14) unless flag 0x0008 says it uses the full 16-bit range.
    const float intScale = (flags & 0x0008) != 0 ? 1.0f / 32768.0f : 1.0f / 16384.0f;
    std::vector<Wavetable::Frame> frames((size_t)frameCount, Wavetable::Frame((size_t)frameSize));
    Bytes sample = p + 12;
    for (auto& frame : frames)
    {
        for (auto& s : frame)
        {
            s = int16 ? (float)(juce::int16)readLE16(sample) * intScale : readLEFloat(sample);
            sample += bytesPerSample;
        }
    }

    return makeTable(std::move(frames), name, "Surge .wt", "Wavetable construction failed for Surge .wt.", error);
}

juce::MemoryBlock WavetableLoader::findClmChunk(const void* data, size_t size)
{
    RiffChunks chunks;
    if (!walkRiff(static_cast<Bytes>(data), size, chunks) || !chunks.hasClm)
        return {};
    return juce::MemoryBlock(chunks.clm, chunks.clmBytes);
}

int WavetableLoader::parseClmFrameSize(const juce::MemoryBlock& payload)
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
        value = value > (ceiling - digit) / 10 ? ceiling : value * 10 + digit;
    }
    return negative ? -value : value;
}

std::unique_ptr<Wavetable> WavetableLoader::loadWav(const void* data, size_t size, const juce::String& name,
                                                    juce::String* error)
{
    RiffChunks chunks;
    if (!walkRiff(static_cast<Bytes>(data), size, chunks) || chunks.fmt == nullptr || chunks.fmtBytes < 16 ||
        !chunks.hasData)
    {
        setError(error, "Not a valid WAV file.");
        return nullptr;
    }

    const int formatTag = readLE16(chunks.fmt);
    const int channels = readLE16(chunks.fmt + 2);
    const int bits = readLE16(chunks.fmt + 14);
    // PCM, IEEE float and the extensible header: what JUCE decodes itself (it hands other tags to other codecs).
    if ((formatTag != 1 && formatTag != 3 && formatTag != 0xfffe) || channels == 0)
    {
        setError(error, "Not a valid WAV file.");
        return nullptr;
    }
    if (channels > maxWavChannels)
    {
        setError(error, "WAV has an unsupported channel count: " + juce::String(channels));
        return nullptr;
    }
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    {
        setError(error, "WAV has an unsupported sample size: " + juce::String(bits) + " bits");
        return nullptr;
    }
    if (chunks.dataDeclared > chunks.dataBytes)
    {
        setError(error, "WAV declares more audio data than the file holds.");
        return nullptr;
    }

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
    if (reader == nullptr || (int)reader->numChannels != channels || reader->lengthInSamples > maxTableSamples)
    {
        setError(error, "Not a valid WAV file.");
        return nullptr;
    }

    const auto total = (int)reader->lengthInSamples;
    if (total < Wavetable::minFrameSize)
    {
        setError(error, "WAV is too short to contain a single-cycle frame.");
        return nullptr;
    }

    int frameSize = 0;
    const auto clm = findClmChunk(data, size);
    if (clm.getSize() > 0)
    {
        const int v = parseClmFrameSize(clm);
        if (v >= 1 && v <= Wavetable::maxFrameSize && Wavetable::isPowerOfTwo(v))
            frameSize = v;
    }
    if (frameSize == 0)
        frameSize = guessFrameSize(total);
    if (frameSize == 0 || total % frameSize != 0)
    {
        setError(error, "Could not determine wavetable frame size for " + name +
                            " (total samples = " + juce::String(total) + ").");
        return nullptr;
    }

    juce::AudioBuffer<float> buffer(channels, total);
    buffer.clear();
    if (!reader->read(buffer.getArrayOfWritePointers(), channels, 0, total))
    {
        setError(error, "Failed to decode WAV audio data.");
        return nullptr;
    }

    // Only a "clm " value of 1 to 32 gets here with frames too short to play.
    if (frameSize < Wavetable::minFrameSize)
    {
        setError(error, "Wavetable construction failed (bad frame dimensions).");
        return nullptr;
    }

    const float channelScale = channels >= 2 ? 1.0f / (float)channels : 1.0f;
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

    return makeTable(std::move(frames), name, "WAV", "Wavetable construction failed (bad frame dimensions).", error);
}

void WavetableLoader::collectWaveData(const juce::var& node, juce::StringArray& keyframes)
{
    collectWaveDataBounded(node, keyframes, 0);
}

std::vector<float> WavetableLoader::decodeBase64Floats(const juce::String& base64)
{
    juce::MemoryOutputStream bytes;
    if (!juce::Base64::convertFromBase64(bytes, base64))
        return {};

    const auto* p = static_cast<Bytes>(bytes.getData());
    std::vector<float> floats(bytes.getDataSize() / 4);
    for (size_t i = 0; i < floats.size(); ++i)
        floats[i] = readLEFloat(p + i * 4);
    return floats;
}

std::unique_ptr<Wavetable> WavetableLoader::loadVitalTable(const void* data, size_t size, const juce::String& name,
                                                           juce::String* error)
{
    if (!checkBuffer(data, size, 1, error))
        return nullptr;
    const auto* text = static_cast<const char*>(data);
    // The text ends at the first NUL. Bytes after it would still be copied into the string that the JSON reader
    // walks, unchecked, and its minus-sign slip reaches them.
    size = strnlen(text, size);

    switch (scanJsonShape(text, size))
    {
        case JsonShape::tooDeep:
            setError(error, "Vital JSON is nested more than " + juce::String(maxJsonDepth) + " levels deep.");
            return nullptr;
        case JsonShape::tooManyValues:
            setError(error, "Vital JSON holds more values than a wavetable file may have.");
            return nullptr;
        case JsonShape::unreadableNumber:
            setError(error, "Vital JSON holds a number that cannot be read.");
            return nullptr;
        case JsonShape::acceptable:
            break;
    }

    if (!juce::CharPointer_UTF8::isValidString(text, (int)size))
    {
        setError(error, "Vital file is not UTF-8 text.");
        return nullptr;
    }

    juce::var root;
    const auto parsed = juce::JSON::parse(juce::String::fromUTF8(text, (int)size), root);
    // (JUCE counts arrays as objects too; the root must be a JSON object.)
    if (parsed.failed() || root.getDynamicObject() == nullptr)
    {
        setError(error, "Not valid Vital JSON: " + (parsed.failed() ? parsed.getErrorMessage() : juce::String()));
        return nullptr;
    }

    juce::StringArray keyframes;
    collectWaveData(root, keyframes);
    if (keyframes.isEmpty())
    {
        setError(error, "This .vitaltable uses modular components that require Vital's renderer. Open it in Vital "
                        "and use File > Export Wavetable to WAV, then load the WAV.");
        return nullptr;
    }

    auto first = decodeBase64Floats(keyframes[0]);
    const auto n = first.size();
    if (n < (size_t)Wavetable::minFrameSize || n > (size_t)Wavetable::maxFrameSize || !Wavetable::isPowerOfTwo((int)n))
    {
        setError(error, "Vital keyframe has unsupported frame size: " + juce::String((juce::int64)n));
        return nullptr;
    }
    if ((juce::int64)n * keyframes.size() > maxTableSamples)
    {
        setError(error, "Vital file holds more samples than a wavetable may use (" + juce::String(keyframes.size()) +
                            " keyframes of " + juce::String((juce::int64)n) + ").");
        return nullptr;
    }

    std::vector<Wavetable::Frame> frames;
    frames.reserve((size_t)keyframes.size());
    frames.push_back(std::move(first));
    for (int k = 1; k < keyframes.size(); ++k)
    {
        auto frame = decodeBase64Floats(keyframes[k]);
        if (frame.size() != n)
        {
            setError(error, juce::String::fromUTF8("Vital keyframes have inconsistent frame sizes \xe2\x80\x94 this "
                                                   "file likely needs Vital's renderer. Export to WAV from Vital "
                                                   "instead."));
            return nullptr;
        }
        frames.push_back(std::move(frame));
    }

    return makeTable(std::move(frames), name, "Vital keyframe", "Wavetable construction failed for Vital file.", error);
}
} // namespace Qorv
