#pragma once

#include "core/processor/PluginProcessor.h"
#include "gui/menus/MenuSupport.h"
#include "gui/menus/Tooltips.h"
#include "presets/PresetManager.h"

// The header's settings button: a small menu with the About box, the tooltip switch and a reset to "INIT".
//
// How the editor wires it: a member built after the TooltipSwitch, with the processor, its preset manager, the
// switch and the editor as owner:
//     settingsMenu = std::make_unique<Qorv::Menus::SettingsMenu>(processor, processor.getPresetManager(),
//                                                                 *tooltips, *this);
//     settings button: [this] { settingsMenu->showMenu(*settingsButton); }
// The menu calls back only while this unit and its owner are alive.
namespace Qorv::Menus
{
namespace SettingsMenuIds
{
inline constexpr int about = 1;
inline constexpr int midiLearnHint = 2; // shown disabled: learning lives in each control's right-click menu
inline constexpr int resetToInit = 3;
inline constexpr int showTooltips = 4;
} // namespace SettingsMenuIds

juce::PopupMenu buildSettingsMenu(bool tooltipsOn);

// The About box's title and message.
juce::String aboutTitle();
juce::String aboutMessage();

class SettingsMenu
{
public:
    // The dialogs default to JUCE's own.
    SettingsMenu(QORVAudioProcessor& processor, PresetManager& manager, TooltipSwitch& tooltips, juce::Component& owner,
                 Dialogs dialogs = {});
    ~SettingsMenu();

    void showMenu(juce::Component& settingsButton);
    // The result of a menu shown by showMenu (0: dismissed).
    void handleMenuResult(int itemId);
    // What showMenu hands to the menu: handleMenuResult, as long as this unit and its owner are alive.
    std::function<void(int)> menuResultCallback();

private:
    QORVAudioProcessor& processor;
    PresetManager& manager;
    TooltipSwitch& tooltips;
    juce::Component& owner;
    Dialogs dialogs;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SettingsMenu)
    JUCE_DECLARE_NON_COPYABLE(SettingsMenu)
};
} // namespace Qorv::Menus
