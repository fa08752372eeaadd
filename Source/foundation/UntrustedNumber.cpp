/*
 * Takes a number held by a var directly. Text is first checked against a character whitelist and
 * an exponent-length bound, and only then parsed. A result that is not finite is refused either
 * way.
 */
#include "foundation/UntrustedNumber.h"

#include <cmath>

namespace Qorv
{
namespace
{
bool looksLikeNumber(const juce::String& text)
{
    // At least one digit is required, so text such as "e", "+" or "." alone is refused.
    return text.containsAnyOf("0123456789") && text.containsOnly("0123456789+-.eE");
}

// JUCE reads an exponent into an int, digit by digit and without a bound.
bool hasOverlongExponent(const juce::String& text)
{
    for (const char* p = text.toRawUTF8(); *p != 0; ++p)
    {
        if (*p != 'e' && *p != 'E')
            continue;
        const char* digit = p + 1;
        if (*digit == '+' || *digit == '-')
            ++digit;
        // Leading zeros are skipped, so "1e0000000001" counts one significant digit and passes.
        while (*digit == '0')
            ++digit;
        int significant = 0;
        for (; *digit >= '0' && *digit <= '9'; ++digit)
            if (++significant > 9)
                return true;
    }
    return false;
}
} // namespace

std::optional<double> readUntrustedNumber(const juce::var& value)
{
    double number = 0.0;
    if (value.isString())
    {
        const auto text = value.toString().trim();
        if (!looksLikeNumber(text) || hasOverlongExponent(text))
            return std::nullopt;
        number = text.getDoubleValue();
    }
    else if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
        number = (double)value;
    else
        return std::nullopt;

    // Checked after both branches, so a var that already holds an infinite or NaN double is
    // refused just as parsed text is.
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}
} // namespace Qorv
