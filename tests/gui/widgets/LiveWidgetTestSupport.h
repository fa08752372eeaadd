#pragma once

#include "gui/widgets/ChoiceWidgetTestSupport.h"

namespace QorvTest
{
// Paints the component into a larger transparent image with a margin all round and no clip, as an unclipped
// component paints into its parent; returns the image.
inline juce::Image paintWithMargin(juce::Component& c, int margin)
{
    juce::Image image(juce::Image::ARGB, c.getWidth() + 2 * margin, c.getHeight() + 2 * margin, true);
    juce::Graphics g(image);
    g.setOrigin(margin, margin);
    c.paint(g);
    return image;
}

// Pixels drawn outside the component's rectangle in an image from paintWithMargin.
inline int pixelsOutside(const juce::Image& image, int margin, juce::Rectangle<int> bounds)
{
    const auto inside = bounds.translated(margin, margin);
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (!inside.contains(x, y) && image.getPixelAt(x, y).getAlpha() > 0)
                ++n;
    return n;
}

} // namespace QorvTest
