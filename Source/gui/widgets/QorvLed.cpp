/*
 * An on/off light bound to a parameter: it repaints whenever the link reports a change and toggles
 * the parameter on a click.
 */
#include "gui/widgets/QorvLed.h"

QorvLed::QorvLed(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier, juce::Colour colourToUse)
    : colour(colourToUse), link(tree, identifier, [this] { repaint(); })
{
    identifyControl(*this, *this, link.getParameter(), identifier);
    link.sendInitialUpdate();
}

QorvLed::~QorvLed() = default;

void QorvLed::paint(juce::Graphics& g)
{
    if (!isLit())
        return;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    g.setColour(colour.withAlpha(static_cast<juce::uint8>(0x59)));
    g.fillEllipse(0.0f, 0.0f, w, h);
    // The core is inset by a quarter of the width on every side, also vertically.
    g.setColour(colour);
    g.fillEllipse(0.25f * w, 0.25f * w, 0.5f * w, juce::jmax(0.0f, h - 0.5f * w));
}

void QorvLed::mouseDown(const juce::MouseEvent& e)
{
    if (isMenuClick(e))
        return;
    // A lit light writes 0 and a dark one writes 1, sent as one complete gesture; menu clicks have
    // already returned above, so they never toggle it.
    link.setAsCompleteGesture(isLit() ? 0.0f : 1.0f);
}
