/*
 * A vertical fader bound through QorvBoundSlider, whose paint fills green from the thumb's top
 * down to the bottom and draws the thumb picture over it, centred across the width, drawing
 * nothing when the thumb picture is missing.
 */
#include "gui/widgets/QorvSlider.h"

#include "gui/layout/EditorLayout.h"

QorvSlider::QorvSlider(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                       const juce::Image* thumb)
    : QorvBoundSlider(tree, identifier, thumb, LinearVertical)
{
}

void QorvSlider::paint(juce::Graphics& g)
{
    const auto* thumb = getPicture();
    if (!isDrawable(thumb))
        return;

    const auto proportion = static_cast<float>(valueToProportionOfLength(getValue()));
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const auto thumbWidth = static_cast<float>(thumb->getWidth());
    const auto thumbHeight = static_cast<float>(thumb->getHeight());

    // The thumb travels over the height minus its own: on a slider 200 high with a thumb 20 high,
    // proportion 0.25 puts its top at 180 * 0.75 = 135, and full scale puts it at 0.
    const float thumbTop = (h - thumbHeight) * (1.0f - proportion);
    if (thumbTop < h)
    {
        g.setColour(juce::Colour(Qorv::Layout::green));
        g.fillRect(juce::Rectangle<float>(0.0f, thumbTop, w, h - thumbTop));
    }
    g.drawImageAt(*thumb, static_cast<int>(w / 2.0f - thumbWidth / 2.0f), static_cast<int>(thumbTop));
}

std::unique_ptr<QorvSlider> makeSlider(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                                       const juce::Image* thumb)
{
    return std::make_unique<QorvSlider>(tree, identifier, thumb);
}
