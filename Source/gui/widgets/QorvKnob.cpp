/*
 * Draws the knob's pointer picture turned to the parameter's current position, and builds knobs
 * for a parameter tree.
 */
#include "gui/widgets/QorvKnob.h"

QorvKnob::QorvKnob(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                   const juce::Image* indicator)
    : QorvBoundSlider(tree, identifier, indicator, RotaryVerticalDrag)
{
}

void QorvKnob::paint(juce::Graphics& g)
{
    const auto* indicator = getPicture();
    if (!isDrawable(indicator))
        return;

    // The slider's own proportion, so a skewed range turns the pointer as far as it moves the value.
    const auto proportion = static_cast<float>(valueToProportionOfLength(getValue()));
    // Maps the proportion to degrees, then to radians: 0 gives -150, 0.5 gives 0 (straight up),
    // and 1 gives +150.
    const float angle = (proportion * 300.0f - 150.0f) * 0.017453292f;
    // The steps apply in order, so the picture's bottom centre moves to the origin, turns there,
    // and is then placed on the component's centre.
    const auto transform =
        juce::AffineTransform::translation(-static_cast<float>(indicator->getWidth()) / 2.0f,
                                           -static_cast<float>(indicator->getHeight()))
            .rotated(angle)
            .translated(static_cast<float>(getWidth()) / 2.0f, static_cast<float>(getHeight()) / 2.0f);
    g.drawImageTransformed(*indicator, transform, false);
}

std::unique_ptr<QorvKnob> makeKnob(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                                   const juce::Image* indicator)
{
    return std::make_unique<QorvKnob>(tree, identifier, indicator);
}
