#include "presets/PresetManager.h"

#include "core/ParamIDs.h"

namespace Qorv
{
PresetManager::PresetManager(juce::AudioProcessorValueTreeState& tree) : apvts(tree)
{
    presets.push_back({"INIT", "Init", [](PresetManager& m) { m.resetToInit(); }});
}

void PresetManager::captureDefaultState()
{
    defaultState = apvts.copyState();
}

void PresetManager::selectPreset(int index)
{
    if (!juce::isPositiveAndBelow(index, (int)presets.size()))
        return;
    presets[(size_t)index].apply(*this);
    currentPresetIndex = index;
}

void PresetManager::resetToInit()
{
    currentPresetName.clear();
    currentPresetIndex = 0;
}

const juce::String& PresetManager::getPresetName(int index) const
{
    return juce::isPositiveAndBelow(index, (int)presets.size()) ? presets[(size_t)index].name
                                                               : emptyStringFallback();
}

const juce::String& PresetManager::getPresetCategory(int index) const
{
    return juce::isPositiveAndBelow(index, (int)presets.size()) ? presets[(size_t)index].category
                                                               : emptyStringFallback();
}
} // namespace Qorv
