#include "engine/wavetable/VitalTableReader.h"

#include "engine/wavetable/WavetableReading.h"

#include <algorithm>
#include <cstring>

namespace Qorv
{
namespace VitalTableReader
{
using namespace WavetableReading;

namespace
{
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
            if (++depth > maxJsonDepth)
                return JsonShape::tooDeep;
            if (++values > (size_t)maxJsonValues)
                return JsonShape::tooManyValues;
        }
        else if (c == '}' || c == ']')
            depth = std::max(0, depth - 1);
        else if (c == ',' && ++values > (size_t)maxJsonValues)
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
    if (depth > maxJsonDepth)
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
} // namespace

bool recognises(const void* data, size_t size) noexcept
{
    const auto p = static_cast<Bytes>(data);
    for (size_t i = 0; p != nullptr && i < size; ++i)
    {
        const auto c = p[i];
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ')
            continue;
        return c == '{' || c == '[';
    }
    return false;
}

void collectWaveData(const juce::var& node, juce::StringArray& keyframes)
{
    collectWaveDataBounded(node, keyframes, 0);
}

std::vector<float> decodeBase64Floats(const juce::String& base64)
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

std::unique_ptr<Wavetable> load(const void* data, size_t size, const juce::String& name, juce::String* error)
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
    const auto n = (juce::int64)first.size();
    if (!isTableFrameSize(n))
    {
        setError(error, "Vital keyframe has unsupported frame size: " + juce::String(n));
        return nullptr;
    }
    if (exceedsTableSamples(n, keyframes.size()))
    {
        setError(error, "Vital file holds more samples than a wavetable may use (" + juce::String(keyframes.size()) +
                            " keyframes of " + juce::String(n) + ").");
        return nullptr;
    }

    std::vector<Wavetable::Frame> frames;
    frames.reserve((size_t)keyframes.size());
    frames.push_back(std::move(first));
    for (int k = 1; k < keyframes.size(); ++k)
    {
        auto frame = decodeBase64Floats(keyframes[k]);
        if ((juce::int64)frame.size() != n)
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
} // namespace VitalTableReader
} // namespace Qorv
