#pragma once

#include "gui/art/EditorArt.h"

// The rules the pictures must keep for the editor to work with them. Each check returns one sentence per broken
// rule; an empty list means the pictures are fit to ship.
namespace Qorv::Art
{
// No printed text or symbol lies over a widget of its page other than the one it belongs to.
std::vector<juce::String> checkMarks(const std::vector<Mark>& marks);

// Sizes, opacity, the key colour only on the amount tracks, and one header band and bottom bar for both pages.
std::vector<juce::String> checkPictures(const std::map<juce::String, juce::Image>& pictures);

// Reads a folder as the editor will: every file by its exact name, checked against the build's record, decoded, then
// the picture rules.
std::vector<juce::String> checkFolder(const juce::File& folder);

// Writes the pictures as PNG files into the folder (created when missing), with the record the editor checks them
// against; false with a reason on failure.
bool writePictures(const std::map<juce::String, juce::Image>& pictures, const juce::File& folder, juce::String& error);
} // namespace Qorv::Art
