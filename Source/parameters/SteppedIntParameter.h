#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Qorv
{
// A whole-number parameter that tells hosts it moves in steps. JUCE's own integer parameter reports itself as
// continuous, so the plug-in wrappers hand hosts no step count and they draw a continuous knob and automation lane.
// Range, normalised mapping and text are the base class's, so stored states and automation keep their values.
class SteppedIntParameter : public juce::AudioParameterInt
{
public:
    using juce::AudioParameterInt::AudioParameterInt;

    bool isDiscrete() const override { return true; }
};
} // namespace Qorv
