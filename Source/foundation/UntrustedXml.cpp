#include "foundation/UntrustedXml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace Qorv
{
namespace
{
bool isValidUtf8(const char* bytes, size_t numBytes)
{
    return numBytes <= (size_t)std::numeric_limits<int>::max() &&
           juce::CharPointer_UTF8::isValidString(bytes, (int)numBytes);
}

bool isValidUtf8(const juce::String& text)
{
    const char* bytes = text.toRawUTF8();
    return isValidUtf8(bytes, std::strlen(bytes));
}

// The declaration stands before the root element; inside it JUCE's parser cannot step over an instruction that text
// follows. Markup characters are ASCII, so the UTF-8 bytes can be searched directly.
bool hasProcessingInstructionAfterRootStart(const juce::String& text)
{
    const char* root = text.toRawUTF8();
    while ((root = std::strchr(root, '<')) != nullptr && (root[1] == '?' || root[1] == '!'))
        ++root;
    return root != nullptr && std::strstr(root, "<?") != nullptr;
}

// Only the five predefined entities and character references that end in ';' (XML's rule for a document without a
// document type). JUCE parses the text of any other entity again as XML, and after "&#x" it skips the character that
// should be the ';' without looking at it; either can carry it past the end of a string. Markup characters are ASCII,
// so the UTF-8 bytes can be searched directly.
bool hasUnsupportedReference(const juce::String& text)
{
    for (const char* p = std::strchr(text.toRawUTF8(), '&'); p != nullptr; p = std::strchr(p + 1, '&'))
    {
        bool supported = false;
        for (const char* entity : {"amp;", "lt;", "gt;", "quot;", "apos;"})
            supported = supported || std::strncmp(p + 1, entity, std::strlen(entity)) == 0;

        if (!supported && p[1] == '#')
        {
            const bool hex = p[2] == 'x' || p[2] == 'X';
            const char* digits = p + (hex ? 3 : 2);
            const char* end = digits;
            while (hex ? juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar)(unsigned char)*end) >= 0
                       : (*end >= '0' && *end <= '9'))
                ++end;
            supported = end > digits && *end == ';';
        }
        if (!supported)
            return true;
    }
    return false;
}

// XML allows each attribute name once per element, but JUCE's parser keeps every copy: a tree made from such an
// element reads the first copy and writes the last one back out, so a saved state would not restore what was
// loaded. None of our elements has more than a few attributes, which keeps the check cheap.
constexpr int maxAttributesPerElement = 64;

bool hasUniqueAttributes(const juce::XmlElement& element)
{
    const int count = element.getNumAttributes();
    if (count > maxAttributesPerElement)
        return false;
    for (int i = 1; i < count; ++i)
        for (int j = 0; j < i; ++j)
            if (element.getAttributeName(i) == element.getAttributeName(j))
                return false;
    for (const auto* child : element.getChildIterator())
        if (!hasUniqueAttributes(*child))
            return false;
    return true;
}

// Comments and character data hold no elements: the depth estimate steps over them to their ends.
struct UnparsedSection
{
    const char* open;
    int openLength;
    const char* close;
    int closeLength;
};
constexpr UnparsedSection unparsedSections[] = {{"<!--", 4, "-->", 3}, {"<![CDATA[", 9, "]]>", 3}};
} // namespace

int estimateXmlDepth(const juce::String& text)
{
    int depth = 0, maxDepth = 0;
    auto p = text.getCharPointer();

    while (!p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        const auto* section = std::find_if(std::begin(unparsedSections), std::end(unparsedSections),
                                           [&p](const UnparsedSection& s) {
                                               return p.compareUpTo(juce::CharPointer_ASCII(s.open), s.openLength) == 0;
                                           });
        if (section != std::end(unparsedSections))
        {
            const int end = p.indexOf(juce::CharPointer_ASCII(section->close));
            if (end < 0)
                break;
            p += end + section->closeLength;
            continue;
        }

        ++p;
        const auto next = *p;
        const bool closing = next == '/';
        const bool markup = next == '?' || next == '!';

        // Find the end of the tag, skipping quoted attribute values.
        juce::juce_wchar quote = 0, previous = 0;
        while (!p.isEmpty())
        {
            const auto c = *p;
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
            previous = c;
            ++p;
        }

        if (markup)
            continue;
        if (closing)
            depth = juce::jmax(0, depth - 1);
        else if (previous != '/')
            maxDepth = juce::jmax(maxDepth, ++depth);
        else
            maxDepth = juce::jmax(maxDepth, depth + 1);
    }
    return maxDepth;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml(const juce::String& text, int maxDepth, int maxChars)
{
    if (text.isEmpty() || !isValidUtf8(text) || text.length() > maxChars || estimateXmlDepth(text) > maxDepth ||
        hasProcessingInstructionAfterRootStart(text) || hasUnsupportedReference(text))
        return nullptr;
    // None of our formats has a document type; refusing it keeps entity expansion out of reach.
    if (text.containsIgnoreCase("<!DOCTYPE") || text.containsIgnoreCase("<!ENTITY"))
        return nullptr;
    auto xml = juce::XmlDocument::parse(text);
    if (xml == nullptr || !hasUniqueAttributes(*xml))
        return nullptr;
    return xml;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlBytes(const void* utf8, size_t numBytes, int maxDepth, int maxChars)
{
    if (utf8 == nullptr)
        return nullptr;
    const auto* bytes = static_cast<const char*>(utf8);
    numBytes = strnlen(bytes, numBytes);
    if (!isValidUtf8(bytes, numBytes))
        return nullptr;
    return parseUntrustedXml(juce::String::fromUTF8(bytes, (int)numBytes), maxDepth, maxChars);
}
} // namespace Qorv
