/*
 * A function-local static, built on the first call, and one instance shared by every caller.
 */
#include "foundation/EmptyString.h"

const juce::String& emptyStringFallback()
{
    static const juce::String empty;
    return empty;
}
