#pragma once

#include "gui/art/EditorArt.h"

// Composites for looking at the pictures: each page as the editor would show it at rest, and the same with every
// widget's rectangle outlined.
void writePreviews(const Qorv::Art::Artwork& art, const juce::File& folder);
