/*
 * Builds the settings menu, with the tooltip item ticked to match the switch, and acts on the
 * chosen item. The menu's result reaches handleMenuResult only through a callback guarded by this
 * unit and its owner.
 */
#include "gui/menus/SettingsMenu.h"

namespace Qorv::Menus
{
juce::PopupMenu buildSettingsMenu(bool tooltipsOn)
{
    juce::PopupMenu menu;
    menu.addItem(SettingsMenuIds::about, "About QORV");
    // Added disabled, so it is never returned as a result.
    menu.addItem(SettingsMenuIds::midiLearnHint, "MIDI Learn: right-click a control", false, false);
    menu.addSeparator();
    menu.addItem(SettingsMenuIds::showTooltips, "Show Tooltips", true, tooltipsOn);
    menu.addSeparator();
    menu.addItem(SettingsMenuIds::resetToInit, "Reset to Init");
    return menu;
}

juce::String aboutTitle()
{
    return "OBRELL QORV";
}

juce::String aboutMessage()
{
    return juce::String(JucePlugin_Name) + " " + JucePlugin_VersionString + "\n" +
           "A 16-voice hybrid subtractive and wavetable synthesizer, free software under the GPLv3.";
}

SettingsMenu::SettingsMenu(QORVAudioProcessor& p, PresetManager& m, TooltipSwitch& t, juce::Component& o, Dialogs d)
    : processor(p), manager(m), tooltips(t), owner(o), dialogs(Dialogs::orJuceWindows(std::move(d), &o))
{
}

SettingsMenu::~SettingsMenu() = default;

void SettingsMenu::showMenu(juce::Component& settingsButton)
{
    dialogs.menu(buildSettingsMenu(tooltips.isEnabled()), settingsButton, menuResultCallback(), 0);
}

std::function<void(int)> SettingsMenu::menuResultCallback()
{
    return guardedResult(*this, owner, [](SettingsMenu& self, int itemId) { self.handleMenuResult(itemId); });
}

void SettingsMenu::handleMenuResult(int itemId)
{
    switch (itemId)
    {
        case SettingsMenuIds::showTooltips:
            // The switch is flipped first, so the stored value is the new one that later editors
            // will read.
            tooltips.setEnabled(!tooltips.isEnabled());
            tooltips.saveSetting();
            return;
        case SettingsMenuIds::resetToInit:
            manager.resetToInit();
            // A reset counts as a program change, just like a preset selection.
            processor.announceProgramChange();
            return;
        case SettingsMenuIds::about:
            dialogs.tell(juce::MessageBoxIconType::InfoIcon, aboutTitle(), aboutMessage());
            return;
        // Covers 0 (dismissed) and any id without an action, such as the disabled hint.
        default:
            return;
    }
}
} // namespace Qorv::Menus
