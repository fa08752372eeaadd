/*
 * Checks text from outside before handing it to JUCE's XmlDocument parser: empty text, text past
 * maxChars, text nested deeper than maxDepth and text with a document type or entity declaration
 * are all refused. estimateXmlDepth scans the text once, skipping comments and CDATA sections
 * whole, and reads each tag up to its closing '>' while ignoring any '>' inside a quoted attribute
 * value.
 */
#include "core/SafeXml.h"

namespace Qorv
{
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

        if (p.compareUpTo(juce::CharPointer_ASCII("<!--"), 4) == 0)
        {
            // A comment or CDATA section with no terminator ends the scan, returning the depth
            // counted so far.
            const int end = p.indexOf(juce::CharPointer_ASCII("-->"));
            if (end < 0)
                break;
            p += end + 3;
            continue;
        }
        if (p.compareUpTo(juce::CharPointer_ASCII("<![CDATA["), 9) == 0)
        {
            const int end = p.indexOf(juce::CharPointer_ASCII("]]>"));
            if (end < 0)
                break;
            p += end + 3;
            continue;
        }

        ++p;
        const auto next = *p;
        const bool closing = next == '/';
        // '<?' and '<!' declarations are read to their end but leave the depth unchanged.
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
        // For "<a><b/></a>": <a> raises depth to 1, self-closing <b/> records 2 without raising
        // it, and </a> returns to 0, so the result is 2. A stray closing tag cannot push the depth
        // below 0.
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
    if (text.isEmpty() || text.length() > maxChars || estimateXmlDepth(text) > maxDepth)
        return nullptr;
    // None of our formats has a document type; refusing it keeps entity expansion out of reach.
    if (text.containsIgnoreCase("<!DOCTYPE") || text.containsIgnoreCase("<!ENTITY"))
        return nullptr;
    // Malformed text gives nullptr here too, so a caller sees one kind of failure.
    return juce::XmlDocument::parse(text);
}
} // namespace Qorv
