#pragma once

// Everything the editor constructor creates its parameter controls with, and the helpers it builds alongside them:
// the oscillator-mode attachments.
#include "gui/widgets/QorvActionButton.h"
#include "gui/widgets/QorvKnob.h"
#include "gui/widgets/QorvLed.h"
#include "gui/widgets/QorvLever.h"
#include "gui/widgets/QorvSlider.h"
#include "gui/widgets/QorvStepSelector.h"
#include "gui/widgets/QorvToggleButton.h"

// An attachment on the parameter that calls back with its plain value on the message thread; no undo manager. The
// owner calls sendInitialUpdate itself, and must own the attachment so it is destroyed before what it calls.
std::unique_ptr<juce::ParameterAttachment> makeModeAttachment(juce::RangedAudioParameter& parameter,
                                                              std::function<void(float plainValue)> onModeChanged);

// The attachments of "osc1_mode" and "osc2_mode" that keep the editor's cached modes and oscillator sections.
template <typename Editor>
std::unique_ptr<juce::ParameterAttachment> makeOsc1ModeAttachment(juce::RangedAudioParameter& parameter, Editor& editor)
{
    return makeModeAttachment(parameter, [&editor](float plainValue) { editor.onOsc1ModeChanged(plainValue); });
}

template <typename Editor>
std::unique_ptr<juce::ParameterAttachment> makeOsc2ModeAttachment(juce::RangedAudioParameter& parameter, Editor& editor)
{
    return makeModeAttachment(parameter, [&editor](float plainValue) { editor.onOsc2ModeChanged(plainValue); });
}
