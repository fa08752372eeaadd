#include "gui/menus/PresetSaving.h"

#include "gui/menus/PresetMenu.h"
#include "presets/PresetFile.h"

namespace Qorv::Menus
{
PresetSaver::PresetSaver(PresetManager& m, juce::Component& o, Dialogs d)
    : manager(m), owner(o), dialogs(Dialogs::orJuceWindows(std::move(d), &o))
{
}

PresetSaver::~PresetSaver() = default;

void PresetSaver::openSaveChooser()
{
    // The dialog is not asked to warn about overwriting: saveAs asks about every existing file itself. Windows'
    // dialog, asked to, questions the name it adds the extension to, but a "No" there followed by Cancel still
    // hands JUCE that file under Wine, which would then be replaced unasked.
    launchPresetChooser(dialogs, "Save QORV preset",
                        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles, *this, owner,
                        [](PresetSaver& self, const juce::File& file) { self.saveAs(file); });
}

bool PresetSaver::refuseTooLongName(const juce::File& file)
{
    const bool bytesFit = PresetFile::nameFitsBytes(file), pathFits = PresetFile::nameFitsPath(file);
    if (bytesFit && pathFits)
        return false;
    // Told before anything is written: the write itself would fail on the temporary file and blame the folder.
    juce::String message = "The preset name is too long.";
    if (!bytesFit)
        message << "\nA name may have at most " << PresetFile::maxNameBytes
                << " bytes in UTF-8: that many plain letters, fewer where accented or other letters take two to four "
                   "bytes each.";
    if (!pathFits)
        message << "\nIn " << file.getParentDirectory().getFullPathName() << " a name may have at most "
                << PresetFile::maxNameLengthForPath(file.getParentDirectory())
                << " characters: the system limits the length of a whole path.";
    dialogs.tell(juce::MessageBoxIconType::WarningIcon, "Preset not saved", message);
    return true;
}

void PresetSaver::saveAs(const juce::File& chosen)
{
    if (chosen == juce::File())
        return;
    const auto file = PresetFile::withPresetExtension(chosen);
    if (refuseTooLongName(file))
        return;
    if (!file.exists())
    {
        write(file);
        return;
    }

    Guard<PresetSaver> guard(*this, owner);
    dialogs.ask("Replace preset?", "\"" + file.getFileName() + "\" already exists. Do you want to replace it?",
                "Replace",
                [guard, file](bool replace)
                {
                    if (auto* self = guard.get(); self != nullptr && replace)
                        self->write(file);
                });
}

bool PresetSaver::write(const juce::File& file)
{
    if (refuseTooLongName(file))
        return false;
    if (manager.saveUserPreset(file))
        return true;
    dialogs.tell(juce::MessageBoxIconType::WarningIcon, "Preset not saved",
                 "QORV could not write the preset file\n" + file.getFullPathName() +
                     "\nCheck that the folder exists and can be written to.");
    return false;
}
} // namespace Qorv::Menus
