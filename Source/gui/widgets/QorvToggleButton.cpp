/*
 * A hot-spot for an on/off parameter. The link repaints on every change, paint draws the outline
 * only while isOn holds, and a click writes the off or on value as one complete gesture.
 */
#include "gui/widgets/QorvToggleButton.h"

QorvToggleButton::QorvToggleButton(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                                   juce::Colour colourToUse, float thresholdToUse, float off, float on)
    : colour(colourToUse), threshold(thresholdToUse), offValue(off), onValue(on),
      link(tree, identifier, [this] { repaint(); })
{
    identifyControl(*this, *this, link.getParameter(), identifier);
    link.sendInitialUpdate();
}

QorvToggleButton::~QorvToggleButton() = default;

void QorvToggleButton::paint(juce::Graphics& g)
{
    if (!isOn())
        return;
    g.setColour(colour);
    // reduced() never gives a negative size, so a tiny button still draws (nothing visible) rather than fail.
    g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(1.0f), 3.0f, 2.0f);
}

void QorvToggleButton::mouseDown(const juce::MouseEvent& e)
{
    if (isMenuClick(e))
        return;
    // The choice rests on the threshold, not on equality: with a threshold of 0.5, off 0 and on 1,
    // a value of 0.7 counts as on, so a click writes 0.
    link.setAsCompleteGesture(isOn() ? offValue : onValue);
}

std::unique_ptr<QorvToggleButton> makeToggleButtonWithValues(juce::AudioProcessorValueTreeState& tree,
                                                             const juce::String& identifier, juce::Colour colour,
                                                             float threshold, float offValue, float onValue)
{
    return std::make_unique<QorvToggleButton>(tree, identifier, colour, threshold, offValue, onValue);
}
