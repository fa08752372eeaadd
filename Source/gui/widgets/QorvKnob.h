#pragma once

#include "gui/widgets/QorvParameterControl.h"

// A rotary knob over a knob body printed on the background: it draws only its pointer picture, turned from
// -150 degrees (minimum) to +150 degrees (maximum) about the picture's bottom centre, which sits on the knob's
// centre. Vertical drags change it, 250 pixels for the whole range, upwards increasing; a double-click returns the
// parameter to its default.
class QorvKnob : public QorvBoundSlider
{
public:
    // The pointer picture points straight up; null or invalid draws nothing.
    QorvKnob(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier, const juce::Image* indicator);

    void paint(juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvKnob)
};

std::unique_ptr<QorvKnob> makeKnob(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                                   const juce::Image* indicator);
