#include "gui/widgets/QorvControls.h"

#include "presets/PresetFile.h"

std::unique_ptr<juce::ParameterAttachment> makeModeAttachment(juce::RangedAudioParameter& parameter,
                                                              std::function<void(float plainValue)> onModeChanged)
{
    return std::make_unique<juce::ParameterAttachment>(parameter, std::move(onModeChanged), nullptr);
}

std::unique_ptr<juce::FileChooser> makePresetFileChooser(const juce::String& title, const juce::File& initialFile)
{
    return std::make_unique<juce::FileChooser>(title, initialFile, Qorv::PresetFile::wildcard);
}
