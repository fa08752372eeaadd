#pragma once

#include <juce_core/juce_core.h>

// Returned by name queries whose index names nothing; lives for the whole run of the program.
const juce::String& emptyStringFallback();
