/*
 * Builds the right-click MIDI learn menu for a control and acts on the choice. A popup press
 * climbs from the pressed component to the nearest ancestor whose component ID names a parameter.
 * The menu is then built from the manager's mapping and learn state and shown through the dialogs,
 * with JUCE's own standing in for any not given. A guarded callback passes the chosen item back,
 * which starts, clears or cancels learning.
 */
#include "gui/menus/MidiLearnMenu.h"

namespace Qorv::Menus
{
juce::PopupMenu buildMidiLearnMenu(const juce::String& header, int cc, bool armed)
{
    // A negative cc means no mapping. With -1 the menu holds only "Learn MIDI CC"; with 7 it holds
    // "Mapped to CC 7", a separator, "Re-Learn MIDI CC" and "Clear MIDI Mapping".
    const bool mapped = cc >= 0;
    juce::PopupMenu menu;
    menu.addSectionHeader(header);
    if (mapped)
    {
        // Disabled, so it only informs and can never come back as a result.
        menu.addItem(MidiLearnMenuIds::mappedTo, "Mapped to CC " + juce::String(cc), false, false);
        menu.addSeparator();
    }
    if (armed)
    {
        menu.addItem(MidiLearnMenuIds::waiting, "Waiting for a controller...", false, false);
        menu.addItem(MidiLearnMenuIds::cancel, "Cancel learning");
    }
    else
    {
        menu.addItem(MidiLearnMenuIds::learn, mapped ? "Re-Learn MIDI CC" : "Learn MIDI CC");
    }
    if (mapped)
        menu.addItem(MidiLearnMenuIds::clear, "Clear MIDI Mapping");
    return menu;
}

MidiLearnMenu::MidiLearnMenu(MidiLearnManager& m, juce::AudioProcessorValueTreeState& t, juce::Component& o, Dialogs d)
    : manager(m), tree(t), owner(o), dialogs(Dialogs::orJuceWindows(std::move(d), &o))
{
}

MidiLearnMenu::~MidiLearnMenu() = default;

juce::Component* MidiLearnMenu::controlFor(juce::Component& pressed) const
{
    // Only presses inside the owner count, and the walk below stops at the owner, so the owner's
    // own ID is never taken.
    if (!owner.isParentOf(&pressed))
        return nullptr;
    // A control may be built from child components; the press finds the control that carries the identifier.
    for (auto* c = &pressed; c != &owner; c = c->getParentComponent())
        if (const auto id = c->getComponentID(); id.isNotEmpty() && tree.getParameter(id) != nullptr)
            return c;
    return nullptr;
}

juce::String MidiLearnMenu::parameterForPress(const juce::MouseEvent& e) const
{
    // A plain press, or one on no parameter's control, gives an empty ID.
    const auto* control = e.mods.isPopupMenu() && e.eventComponent != nullptr ? controlFor(*e.eventComponent) : nullptr;
    return control != nullptr ? control->getComponentID() : juce::String();
}

void MidiLearnMenu::handleMouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() && e.eventComponent != nullptr)
        showMenuFor(*e.eventComponent);
}

bool MidiLearnMenu::showMenuFor(juce::Component& pressed)
{
    auto* control = controlFor(pressed);
    if (control == nullptr)
        return false;
    showMenu(control->getComponentID(), *control);
    return true;
}

juce::PopupMenu MidiLearnMenu::buildMenu(const juce::String& parameterID) const
{
    const auto* parameter = tree.getParameter(parameterID);
    // Armed only while the manager is learning this very parameter.
    const bool armed = parameterID.isNotEmpty() && manager.getLearnParameterID() == parameterID;
    // The header falls back to the bare ID when the tree has no such parameter.
    return buildMidiLearnMenu(parameter != nullptr ? parameter->getName(64) : parameterID,
                              manager.getCCForParameter(parameterID), armed);
}

void MidiLearnMenu::showMenu(const juce::String& parameterID, juce::Component& target)
{
    dialogs.menu(buildMenu(parameterID), target, menuResultCallback(parameterID), 0);
}

std::function<void(int)> MidiLearnMenu::menuResultCallback(const juce::String& parameterID)
{
    // A dismissed menu's 0 matches no item below, so it changes nothing.
    return guardedResult(
        *this, owner, [parameterID](MidiLearnMenu& self, int itemId) { self.handleMenuResult(parameterID, itemId); });
}

void MidiLearnMenu::handleMenuResult(const juce::String& parameterID, int itemId)
{
    if (itemId == MidiLearnMenuIds::learn)
        manager.startLearning(parameterID);
    else if (itemId == MidiLearnMenuIds::clear)
        manager.removeMapping(parameterID);
    else if (itemId == MidiLearnMenuIds::cancel)
        manager.cancelLearning(parameterID);
}
} // namespace Qorv::Menus
