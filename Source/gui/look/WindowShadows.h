#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Under Wine the windows QORV opens (its menus, its alert boxes, the standalone's window) have no shadow windows; on
// Windows itself and on Linux they keep JUCE's. JUCE draws a window's shadow on Windows as four windows of their own
// around it, and Wine hands each to the window manager as a window of its own:
// - as the manager frames them Wine sometimes sees one jump to the screen's corner for a moment, and JUCE closes an
//   open menu when a window it blocks moves, so a menu opened on a press could close as it opened;
// - they are translucent (layered) windows, which Wine cannot blend without a compositor: an opaque black rim;
// - a layered window is drawn whole each time its pending repaints are asked for, which the editor's stand-in frame
//   does for every window about 30 times a second under Wine (no vertical blank comes there), and Wine takes each
//   such drawing for a move of the window and asks the window manager again for all of its states: about 1,400
//   requests a second around the standalone's window, and openbox busy with them.
// The windows are the same but for their shadow.
namespace Qorv::Look
{
// The look that asks for no shadow windows (for menus, alert boxes and any window's drop shadow) under Wine;
// JUCE's default (nullptr) elsewhere. It draws as JUCE's default look does.
juce::LookAndFeel* shadowlessLook(bool underWine);

// Gives a menu about to be shown the look it takes on this system.
void applyMenuLook(juce::PopupMenu& menu);

// Takes the drop shadow off a top-level window of JUCE's own title bar (the standalone's window) under Wine.
void leaveWithoutShadowWindows(juce::TopLevelWindow& window);

// For a program of QORV's own (the standalone), never for a plug-in, which gives the look to its windows one by one:
// under Wine the program's default look becomes the shadowless one, so that the windows JUCE opens for it with that
// look (its Options menu) go without shadow windows too. Given false, JUCE's default comes back, as it must before
// the program ends.
void leaveTheProgramWithoutShadowWindows(bool leave);

// Shows JUCE's alert box for the options and returns at once; onResult gets the button's result as JUCE's alert box
// gives it (the first button 1 and the last 0 when there are two, 0 when there is one).
void showAlertAsync(const juce::MessageBoxOptions& options, std::function<void(int)> onResult);
} // namespace Qorv::Look
