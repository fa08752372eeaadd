#pragma once

#include "gui/widgets/QorvParameterControl.h"

// An on/off hot-spot over a button printed on the background: while on (value at or above the threshold) it draws a
// rounded outline in its colour; a click writes the off value when on, else the on value.
class QorvToggleButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    // Threshold, off and on values are in the parameter's plain units.
    QorvToggleButton(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier, juce::Colour colour,
                     float threshold, float offValue, float onValue);
    ~QorvToggleButton() override;

    bool isOn() const noexcept { return link.getValue() >= threshold; }
    float getValue() const noexcept { return link.getValue(); }
    juce::Colour getColour() const noexcept { return colour; }
    float getThreshold() const noexcept { return threshold; }
    float getOffValue() const noexcept { return offValue; }
    float getOnValue() const noexcept { return onValue; }

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

private:
    const juce::Colour colour;
    const float threshold, offValue, onValue;
    QorvParameterLink link;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvToggleButton)
};

std::unique_ptr<QorvToggleButton> makeToggleButtonWithValues(juce::AudioProcessorValueTreeState& tree,
                                                             const juce::String& identifier, juce::Colour colour,
                                                             float threshold, float offValue, float onValue);
