#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Qorv
{
// The plain value the saved state records for a parameter: the one it holds (the float of a continuous parameter,
// the step of an int or a choice, 0 or 1 for a bool), or, for a float that no normalised value leads back to (a
// default set at construction), the nearest one that restorePlainValue can give the parameter again. A save right
// after a restore therefore writes the same numbers.
float savedPlainValue(const juce::RangedAudioParameter& parameter);

// Puts a parameter at a restored plain value, so that its normalised value is exactly convertTo0to1(plain), which
// is what the host reads back after a restore, and it holds that plain value. The framework's tree adapter skips
// values that round to what it has, which leaves a bool at a raw 0.3 when 0 is restored; and through a skewed range
// the two conversions can disagree in the last bit.
void restorePlainValue(juce::RangedAudioParameter& parameter, float plain);
} // namespace Qorv
