#pragma once

#include <juce_core/juce_core.h>

namespace Qorv
{
// Parses XML that came from outside (host state, preset files, stored settings). JUCE's parser recurses once per
// nesting level, so text nested deeper than maxDepth, or longer than maxChars, is refused before parsing. So is text
// that is not valid UTF-8 (JUCE steps through a string by its lead bytes, which can carry it past the end) and a
// processing instruction after the start of the root element (JUCE's parser loops forever on "<a><?p?>b</a>"), and
// any reference but the five predefined entities and character references that end in ';' (JUCE parses other entities
// again as XML, and can step over the end of the text after "&#x").
// A document with an element that repeats an attribute name, or has more than 64 attributes, is refused after
// parsing.
std::unique_ptr<juce::XmlElement> parseUntrustedXml(const juce::String& text, int maxDepth = 16,
                                                    int maxChars = 4 * 1024 * 1024);

// The same for bytes from outside that should be UTF-8 text (a host's saved state): they are checked before they
// become a juce::String, whose conversion expects valid UTF-8. The text ends at the first NUL.
std::unique_ptr<juce::XmlElement> parseUntrustedXmlBytes(const void* utf8, size_t numBytes, int maxDepth = 16,
                                                         int maxChars = 4 * 1024 * 1024);

// The deepest element nesting in the text, counted from its tags (comments, CDATA, declarations skipped).
int estimateXmlDepth(const juce::String& text);
} // namespace Qorv
