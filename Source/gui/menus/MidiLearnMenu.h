#pragma once

#include "core/midilearn/MidiLearnManager.h"
#include "gui/menus/MenuSupport.h"

// The right-click menu of every parameter control: it names the parameter, shows the controller it is mapped to,
// and arms learning for it (or, while it is armed, says so and cancels) or clears its mapping.
//
// How the editor wires it: a member with the MIDI-learn manager, the parameter tree and the editor as owner; the
// editor listens to the mouse of all its children (addMouseListener(this, true)) and hands the component under every
// right press on to it:
//     midiLearnMenu = std::make_unique<Qorv::Menus::MidiLearnMenu>(processor.getMidiLearn(),
//                                                                   processor.getParameterTree(), *this);
//     on a right press on a child: midiLearnMenu->showMenuFor(*e.eventComponent);
// Only a control that carries a parameter's identifier as its component ID (or a part of one) opens the menu; the
// control itself never acts on a right press. The menu calls back only while this unit and its owner are alive.
namespace Qorv::Menus
{
namespace MidiLearnMenuIds
{
inline constexpr int learn = 1;
inline constexpr int clear = 2;
inline constexpr int mappedTo = 3; // the "Mapped to CC n" line: shown disabled, never a result
inline constexpr int waiting = 4;  // the "Waiting for a controller..." line: shown disabled, never a result
inline constexpr int cancel = 5;
} // namespace MidiLearnMenuIds

// The menu for a parameter (its name as the header) mapped to controller cc, or unmapped when cc < 0. While the
// parameter is armed, the menu says it waits for a controller and offers to cancel instead of to learn.
juce::PopupMenu buildMidiLearnMenu(const juce::String& header, int cc, bool armed);

class MidiLearnMenu
{
public:
    // The menu defaults to JUCE's own.
    MidiLearnMenu(MidiLearnManager& manager, juce::AudioProcessorValueTreeState& tree, juce::Component& owner,
                  Dialogs dialogs = {});
    ~MidiLearnMenu();

    // The parameter a press asks the menu for: a right press on the owner's descendant (or one of its parents
    // below the owner) whose component ID names a parameter; empty for any other press.
    juce::String parameterForPress(const juce::MouseEvent& e) const;

    // Opens the menu for the press when parameterForPress finds a parameter.
    void handleMouseDown(const juce::MouseEvent& e);

    // The control a press on this component belongs to: the component or one of its parents below the owner whose
    // component ID names a parameter; null when there is none (a display, a button, the owner itself).
    juce::Component* controlFor(juce::Component& pressed) const;
    // Opens the menu of that control, when there is one; returns whether it did.
    bool showMenuFor(juce::Component& pressed);

    // The menu of one parameter as it is now: its name (at most 64 characters; the identifier when no parameter
    // has it), its mapping and whether it is armed.
    juce::PopupMenu buildMenu(const juce::String& parameterID) const;
    void showMenu(const juce::String& parameterID, juce::Component& target);
    // The result of a menu shown for the parameter (0: dismissed).
    void handleMenuResult(const juce::String& parameterID, int itemId);
    // What showMenu hands to the menu: handleMenuResult, as long as this unit and its owner are alive.
    std::function<void(int)> menuResultCallback(const juce::String& parameterID);

private:
    MidiLearnManager& manager;
    juce::AudioProcessorValueTreeState& tree;
    juce::Component& owner;
    Dialogs dialogs;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MidiLearnMenu)
    JUCE_DECLARE_NON_COPYABLE(MidiLearnMenu)
};
} // namespace Qorv::Menus
