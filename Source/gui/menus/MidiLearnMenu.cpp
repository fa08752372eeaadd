#include "gui/menus/MidiLearnMenu.h"

namespace Qorv::Menus
{
juce::PopupMenu buildMidiLearnMenu(const juce::String& header, int cc)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(header);
    if (cc < 0)
    {
        menu.addItem(MidiLearnMenuIds::learn, "Learn MIDI CC");
        return menu;
    }
    menu.addItem(MidiLearnMenuIds::mappedTo, "Mapped to CC " + juce::String(cc), false, false);
    menu.addSeparator();
    menu.addItem(MidiLearnMenuIds::learn, "Re-Learn MIDI CC");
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
    return buildMidiLearnMenu(parameter != nullptr ? parameter->getName(64) : parameterID,
                              manager.getCCForParameter(parameterID));
}

void MidiLearnMenu::showMenu(const juce::String& parameterID, juce::Component& target)
{
    dialogs.menu(buildMenu(parameterID), target, menuResultCallback(parameterID), 0);
}

std::function<void(int)> MidiLearnMenu::menuResultCallback(const juce::String& parameterID)
{
    return guardedResult(
        *this, owner, [parameterID](MidiLearnMenu& self, int itemId) { self.handleMenuResult(parameterID, itemId); });
}

void MidiLearnMenu::handleMenuResult(const juce::String& parameterID, int itemId)
{
    if (itemId == MidiLearnMenuIds::learn)
        manager.startLearning(parameterID);
    else if (itemId == MidiLearnMenuIds::clear)
        manager.removeMapping(parameterID);
}
} // namespace Qorv::Menus
