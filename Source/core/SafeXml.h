#pragma once

#include <juce_core/juce_core.h>

namespace Qorv
{
// Parses XML that came from outside (host state, preset files, stored settings). JUCE's parser recurses once per
// nesting level, so text nested deeper than maxDepth, or longer than maxChars, is refused before parsing.
std::unique_ptr<juce::XmlElement> parseUntrustedXml(const juce::String& text, int maxDepth = 16,
                                                    int maxChars = 4 * 1024 * 1024);

// The deepest element nesting in the text, counted from its tags (comments, CDATA, declarations skipped).
int estimateXmlDepth(const juce::String& text);
} // namespace Qorv
