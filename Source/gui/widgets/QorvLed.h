#pragma once

#include "gui/widgets/QorvParameterControl.h"

// A switch shown as an LED: lit (a soft glow with a bright core in its colour) while the value is 0.5 or more,
// nothing drawn while off, so the background's dark LED shows. A click switches it.
class QorvLed : public juce::Component, public juce::SettableTooltipClient
{
public:
    QorvLed(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier, juce::Colour colour);
    ~QorvLed() override;

    bool isLit() const noexcept { return link.getValue() >= 0.5f; }
    juce::Colour getColour() const noexcept { return colour; }

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

private:
    const juce::Colour colour;
    QorvParameterLink link;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvLed)
};
