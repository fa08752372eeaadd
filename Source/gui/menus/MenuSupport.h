#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What every menu unit of the editor shares: how a late callback finds out that its editor is gone, how the user
// is told or asked something, and how the host learns that the editor changed the program.
namespace Qorv::Menus
{
// The two things an asynchronous callback (menu, file chooser, alert) must find alive before it acts: the unit that
// opened it and the component it belongs to (the editor). JUCE calls a dismissed menu back with 0 after its target
// was deleted, and a dialog can outlive the window that opened it.
template <typename Unit> class Guard
{
public:
    Guard(Unit& unit, juce::Component& owner) : unit(&unit), owner(&owner) {}

    // The unit when both are alive, else nullptr.
    Unit* get() const { return owner != nullptr ? unit.get() : nullptr; }

private:
    juce::WeakReference<Unit> unit;
    juce::Component::SafePointer<juce::Component> owner;
};

// A callback of one int (a menu result) that reaches the unit only while it and its owner are alive.
template <typename Unit, typename Action>
std::function<void(int)> guardedResult(Unit& unit, juce::Component& owner, Action action)
{
    return [guard = Guard<Unit>(unit, owner), action](int result)
    {
        if (auto* alive = guard.get())
            action(*alive, result);
    };
}

// Whether file dialogs are the operating system's own. Everywhere but Linux they are, as musicians expect there.
// On Linux they are JUCE's own: JUCE's "native" one there is zenity or kdialog run as a separate program, found or
// not depending on the desktop; it changes the whole process's working directory and environment (the host's, for a
// plug-in), is tied to the editor only when a window of JUCE's own is active (never a plug-in's in its host) and
// leaves the editor clickable meanwhile. JUCE's own is the same on every machine, keeps the editor waiting and comes
// forward when the editor is clicked.
bool usesSystemFileDialogs();

// A file dialog to show: what it says, where it starts, what it lists and its JUCE browser flags.
struct FileDialog
{
    juce::String title;
    juce::File folder;
    juce::String filters;
    int flags = 0;
    bool systemDialog = usesSystemFileDialogs();
};

// Every window a unit opens for the user: messages, questions, menus and file dialogs. The units take them as
// callables, so that tests see what would be shown and answer it without a window; a member left empty is JUCE's own.
struct Dialogs
{
    // Shows a message and returns at once.
    std::function<void(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)> tell;
    // Asks to go ahead with something; the answer arrives later, true for yes. The asker guards its own answer.
    std::function<void(const juce::String& title, const juce::String& message, const juce::String& yesText,
                       std::function<void(bool)> answer)>
        ask;
    // Shows a menu below a component, at least minimumWidth wide (0: the menu's own width); the result (0 when
    // dismissed) arrives later. The caller guards its own callback.
    std::function<void(juce::PopupMenu menu, juce::Component& target, std::function<void(int)> onResult,
                       int minimumWidth)>
        menu;
    // Shows a file dialog; a chosen file arrives later, a cancel never does. A dialog still open when the next one
    // is shown, or when these dialogs are destroyed, is closed. The caller guards its own callback.
    std::function<void(const FileDialog& dialog, std::function<void(const juce::File&)> onChosen)> chooseFile;

    // JUCE's own windows, the alerts associated with a component (which may be null); the system's file dialogs
    // belong to the window that holds it.
    static Dialogs juceWindows(juce::Component* associated);
    // The given dialogs, and JUCE's own for each one not given.
    static Dialogs orJuceWindows(Dialogs given, juce::Component* associated);
};
} // namespace Qorv::Menus
