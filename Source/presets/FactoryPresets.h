#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace Qorv
{
// One sound built into the program: the parameters it sets over the default state, as plain values in each
// parameter's own units. Parameters it does not name keep their defaults.
struct BuiltInPreset
{
    struct Setting
    {
        juce::String parameterID;
        float value = 0.0f;
    };

    juce::String name;
    juce::String category;
    std::vector<Setting> settings;
};

// The thirty built-in sounds in program order after "INIT": ten "Bass", ten "Pad", ten "Lead". Program numbers
// are stored by hosts, so the order never changes. Every value lies inside its parameter's range.
const std::vector<BuiltInPreset>& getBuiltInPresets();
} // namespace Qorv
