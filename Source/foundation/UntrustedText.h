#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace Qorv
{
// Text from an attribute of untrusted XML (a host's saved state, a preset file). Only text counts: a number or
// anything else that a tree built in code may hold is no text. A control character (below U+0020, U+007F, U+0080 to
// U+009F) belongs in no name the program writes.

// A name to look up, which must match exactly or not at all: the text as it stands, or nothing when it is no text,
// longer than maxChars code points or holds a control character. A cut or cleaned name could match another.
std::optional<juce::String> readUntrustedName(const juce::var& value, int maxChars);

// A text to show: control characters left out, cut after maxChars code points; empty when it is no text.
juce::String readUntrustedDisplayText(const juce::var& value, int maxChars);
} // namespace Qorv
