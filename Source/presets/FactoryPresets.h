#pragma once

#include "parameters/ParameterChoices.h"

#include <juce_core/juce_core.h>

#include <type_traits>

#include <vector>

namespace Qorv
{
// One sound built into the program: the parameters it sets over the default state, as plain values in each
// parameter's own units. Parameters it does not name keep their defaults.
struct BuiltInPreset
{
    struct Setting
    {
        Setting(juce::String id, float plainValue) : parameterID(std::move(id)), value(plainValue) {}
        // A choice is stored as its index.
        template <typename Choice, typename = std::enable_if_t<std::is_enum_v<Choice>>>
        Setting(juce::String id, Choice choice) : Setting(std::move(id), choiceValue(choice))
        {
        }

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
