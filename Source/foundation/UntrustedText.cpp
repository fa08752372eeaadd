/*
 * Both readers walk the text one code point at a time with the same control-character test. A name
 * is refused whole on any bad character, while display text drops such characters and keeps at
 * most maxChars of the rest.
 */
#include "foundation/UntrustedText.h"

namespace Qorv
{
namespace
{
bool isControlCharacter(juce::juce_wchar c) noexcept
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}
} // namespace

std::optional<juce::String> readUntrustedName(const juce::var& value, int maxChars)
{
    if (!value.isString())
        return std::nullopt;
    const auto text = value.toString();
    int count = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (++count > maxChars || isControlCharacter(*p))
            return std::nullopt;
    return text;
}

juce::String readUntrustedDisplayText(const juce::var& value, int maxChars)
{
    if (!value.isString())
        return {};
    const auto text = value.toString();
    juce::String kept;
    int count = 0;
    // count tracks only the characters kept, so dropped control characters do not use up maxChars.
    for (auto p = text.getCharPointer(); !p.isEmpty() && count < maxChars; ++p)
        if (!isControlCharacter(*p))
        {
            kept += *p;
            ++count;
        }
    return kept;
}
} // namespace Qorv
