#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look a menu is shown with: JUCE's default (nullptr) on Windows and Linux; under Wine one that asks for no
// shadow windows around the menu. A window manager takes each of those as a window of its own and, as it frames them,
// Wine sees one jump to the screen's corner for a moment; JUCE closes an open menu when a window the menu blocks
// moves, so a menu opened on a press could close as it opened. The menu is the same but for its shadow.
namespace Qorv::Look
{
juce::LookAndFeel* menuLook(bool underWine);

// Gives a menu about to be shown the look it takes on this system.
void applyMenuLook(juce::PopupMenu& menu);
} // namespace Qorv::Look
