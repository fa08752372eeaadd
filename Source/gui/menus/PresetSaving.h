#pragma once

#include "gui/menus/MenuSupport.h"
#include "presets/PresetManager.h"

// The header's Save button: a file chooser on the user preset folder, then the current sound written to the chosen
// file.
//
// How the editor wires it: one PresetSaver member with the preset manager and the editor as owner (the editor is
// also the component the alerts are centred on):
//     presetSaver = std::make_unique<Qorv::Menus::PresetSaver>(processor.getPresetManager(), *this);
//     save button: [this] { presetSaver->openSaveChooser(); }
// The chooser, the overwrite question and the failure message call back only while this unit and its owner are
// alive.
namespace Qorv::Menus
{
class PresetSaver
{
public:
    // The dialogs default to the ones JUCE shows, the alerts over the owner.
    PresetSaver(PresetManager& manager, juce::Component& owner, Dialogs dialogs = {});
    ~PresetSaver();

    // Opens the save dialog on the user preset folder (created first); the chosen file goes to saveAs.
    void openSaveChooser();

    // Saves to the file for the chosen name: ".qrvpreset" appended unless the name already ends with it in any
    // letter case ("Pad v1.2" is written as "Pad v1.2.qrvpreset"). A name too long to save is refused with a
    // message before anything else. When the file exists, the user is asked first (the only question: the dialog
    // asks none) and nothing is written unless they agree.
    void saveAs(const juce::File& chosen);

    // Writes the current sound to exactly this file. On success the preset is named after the file and the user
    // list rescanned; on failure the shown name stays and the user is told. Returns whether the file was written.
    bool write(const juce::File& file);

private:
    // Tells the user and returns true when the file's preset name is longer than a save can write.
    bool refuseTooLongName(const juce::File& file);

    PresetManager& manager;
    juce::Component& owner;
    Dialogs dialogs;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PresetSaver)
    JUCE_DECLARE_NON_COPYABLE(PresetSaver)
};
} // namespace Qorv::Menus
