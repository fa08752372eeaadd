#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace Qorv
{
// A number from an attribute of untrusted XML, such as a parameter's "value" in a state or a preset file: a number,
// or plain decimal text. Words, empty text, "nan", "inf", values beyond double and exponents longer than nine digits
// (which JUCE's reader accumulates in an int that overflows) give nothing, so that a broken entry can keep its
// parameter where it is.
std::optional<double> readUntrustedNumber(const juce::var& value);
} // namespace Qorv
