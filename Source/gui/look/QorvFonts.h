#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's two type faces, carried inside the program so that text looks the same on every machine. The design
// names Windows faces that Linux lacks (and JUCE would silently fall back to a proportional regular face, losing
// bold and monospace): "Consolas" is served by DejaVu Sans Mono Bold, "Segoe UI" by DejaVu Sans.
namespace Qorv::Fonts
{
enum class Face
{
    monoBold, // values, displays and menus: the design's bold "Consolas"
    sans,     // tooltips: the design's "Segoe UI"
    sansBold  // titles and labels printed on the pictures
};

juce::Typeface::Ptr getTypeface(Face face);

// Bold monospace text at the given height.
juce::Font mono(float height);

// Proportional text at the given height, plain or bold.
juce::Font sans(float height, bool bold = false);

// The font for a face name of the design ("Consolas", "Segoe UI") with juce::Font style flags. Consolas is always
// drawn bold, as everywhere in the design; any other name gives the proportional face.
juce::Font byName(const juce::String& name, float height, int styleFlags = juce::Font::plain);
} // namespace Qorv::Fonts
