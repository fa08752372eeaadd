#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace Qorv
{
class PresetManager
{
public:
    struct Preset
    {
        juce::String name;
        juce::String category;
        std::function<void(PresetManager&)> apply;
    };

    explicit PresetManager(juce::AudioProcessorValueTreeState& tree);

    void captureDefaultState();
    void selectPreset(int index);
    void resetToInit();
    const juce::String& getPresetName(int index) const;
    const juce::String& getPresetCategory(int index) const;

    juce::AudioProcessorValueTreeState& apvts;
    std::vector<Preset> presets;
    juce::ValueTree defaultState;
    int currentPresetIndex = 0;
    juce::String currentPresetName;
};
} // namespace Qorv
