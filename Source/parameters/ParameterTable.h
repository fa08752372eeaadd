#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace Qorv
{
// Everything the host sees of one parameter.
struct ParameterSpec
{
    enum class Kind
    {
        Float,
        Int,
        Bool,
        Choice
    };

    juce::String id;
    juce::String name;
    Kind kind = Kind::Float;
    float minimum = 0.0f;
    float maximum = 1.0f;
    // A skewed range puts this value at mid-travel; 0 keeps the range linear.
    float centre = 0.0f;
    float defaultValue = 0.0f;
    // Choices only, in index order.
    juce::StringArray labels;

    // The continuous range of a Float parameter.
    juce::NormalisableRange<float> getRange() const;
    // The host parameter this row describes.
    std::unique_ptr<juce::RangedAudioParameter> createParameter() const;
};

// The 144 parameters, one row each, in the host's order.
const std::vector<ParameterSpec>& getParameterTable();
} // namespace Qorv
