/*
 * Creates a parameter attachment with no undo manager that passes each change's plain value to its
 * callback.
 */
#include "gui/widgets/QorvControls.h"

std::unique_ptr<juce::ParameterAttachment> makeModeAttachment(juce::RangedAudioParameter& parameter,
                                                              std::function<void(float plainValue)> onModeChanged)
{
    return std::make_unique<juce::ParameterAttachment>(parameter, std::move(onModeChanged), nullptr);
}
