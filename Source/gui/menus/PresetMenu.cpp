/*
 * Builds the preset menu from a snapshot of the preset manager, turns a chosen item id back into a
 * kind and an index, and lets PresetBrowser act on it. showMenu rescans the user folder, snapshots
 * the entries, builds the menu and hands it a guarded callback. The result is decoded and then
 * goes to the manager by index, or to the file chooser, whose chosen file reaches loadFile. Every
 * change the manager reports as made is announced to the host as a program change.
 */
#include "gui/menus/PresetMenu.h"

#include "presets/PresetFile.h"

namespace Qorv::Menus
{
// Copies only names, categories and the current index and name, so the menu does not depend on the
// manager's lists after it is built.
PresetMenuEntries PresetMenuEntries::of(const PresetManager& manager)
{
    PresetMenuEntries entries;
    for (const auto& preset : manager.presets)
        entries.builtIn.push_back({preset.name, preset.category});
    for (const auto& user : manager.getUserPresets())
        entries.userNames.add(user.name);
    entries.currentIndex = manager.getCurrentPresetIndex();
    entries.currentName = manager.getCurrentPresetName();
    return entries;
}

juce::PopupMenu buildPresetMenu(const PresetMenuEntries& entries)
{
    juce::PopupMenu menu;
    juce::String lastCategory;
    // Caps the built-in entries at maxBuiltIn (9999) so that their ids stay below firstUser.
    const int builtInCount = juce::jmin((int)entries.builtIn.size(), PresetMenuIds::maxBuiltIn);
    for (int i = 0; i < builtInCount; ++i)
    {
        const auto& entry = entries.builtIn[(size_t)i];
        // A header is added whenever the category differs from the previous entry's. Scattered
        // categories therefore get repeated headers, and leading entries with an empty category
        // get none, because lastCategory starts empty.
        if (entry.category != lastCategory)
        {
            menu.addSectionHeader(entry.category.toUpperCase());
            lastCategory = entry.category;
        }
        // A loaded or saved file keeps the index of the entry chosen before it; that entry is ticked only while
        // the shown name is still its own.
        const bool ticked = i == entries.currentIndex && entries.currentName == entry.name;
        menu.addItem(PresetMenuIds::firstBuiltIn + i, entry.name, true, ticked);
    }

    if (!entries.userNames.isEmpty())
    {
        menu.addSeparator();
        menu.addSectionHeader("User");
        // Caps the user entries at maxUser (89999) so that the last id stays below browse.
        const int userCount = juce::jmin(entries.userNames.size(), PresetMenuIds::maxUser);
        for (int i = 0; i < userCount; ++i)
            menu.addItem(PresetMenuIds::firstUser + i, entries.userNames[i]);
    }

    menu.addSeparator();
    menu.addItem(PresetMenuIds::browse, "Browse for preset...");
    return menu;
}

// Ranges are checked from the top down, for example 99999 gives browse, 10003 gives user index 3,
// 5 gives built-in index 4, and 0 (dismissed), negatives or anything above 99999 give nothing.
PresetMenuChoice decodePresetMenuResult(int itemId)
{
    using Kind = PresetMenuChoice::Kind;
    if (itemId == PresetMenuIds::browse)
        return {Kind::browse, -1};
    if (itemId >= PresetMenuIds::firstUser && itemId < PresetMenuIds::browse)
        return {Kind::user, itemId - PresetMenuIds::firstUser};
    if (itemId >= PresetMenuIds::firstBuiltIn && itemId < PresetMenuIds::firstUser)
        return {Kind::builtIn, itemId - PresetMenuIds::firstBuiltIn};
    return {};
}

FileDialog presetFileDialog(const juce::String& title, int flags)
{
    FileDialog dialog;
    dialog.title = title;
    dialog.folder = PresetManager::getUserPresetFolder();
    dialog.filters = PresetFile::wildcard;
    dialog.flags = flags;
    return dialog;
}

// The dialogs passed in, or JUCE's own shown over the owner when none are given.
PresetBrowser::PresetBrowser(QORVAudioProcessor& p, PresetManager& m, juce::Component& o, Dialogs d)
    : processor(p), manager(m), owner(o), dialogs(Dialogs::orJuceWindows(std::move(d), &o))
{
}

PresetBrowser::~PresetBrowser() = default;

// Unlike a menu choice, stepping announces a program change without checking whether the manager
// changed anything.
void PresetBrowser::previous()
{
    manager.previousPreset();
    processor.announceProgramChange();
}

void PresetBrowser::next()
{
    manager.nextPreset();
    processor.announceProgramChange();
}

void PresetBrowser::initialise()
{
    manager.resetToInit();
    processor.announceProgramChange();
}

void PresetBrowser::showMenu(juce::Component& nameDisplay)
{
    // The rescan runs before the snapshot, so files added since the last menu are listed and the
    // user indices match the manager's list.
    manager.scanUserPresets();
    dialogs.menu(buildPresetMenu(PresetMenuEntries::of(manager)), nameDisplay, menuResultCallback(),
                 nameDisplay.getWidth());
}

std::function<void(int)> PresetBrowser::menuResultCallback()
{
    // The callback reaches handleMenuResult only while both this browser and the owner still
    // exist.
    return guardedResult(*this, owner, [](PresetBrowser& self, int itemId) { self.handleMenuResult(itemId); });
}

void PresetBrowser::handleMenuResult(int itemId)
{
    const auto choice = decodePresetMenuResult(itemId);
    switch (choice.kind)
    {
        case PresetMenuChoice::Kind::nothing:
            return;
        case PresetMenuChoice::Kind::browse:
            openLoadChooser();
            return;
        case PresetMenuChoice::Kind::builtIn:
            // The host is told only when the manager accepts the index.
            if (manager.selectPreset(choice.index))
                processor.announceProgramChange();
            return;
        case PresetMenuChoice::Kind::user:
            if (manager.loadUserPresetByIndex(choice.index))
                processor.announceProgramChange();
            return;
    }
}

void PresetBrowser::openLoadChooser()
{
    launchPresetChooser(dialogs, "Load QORV preset",
                        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, *this, owner,
                        [](PresetBrowser& self, const juce::File& file) { self.loadFile(file); });
}

bool PresetBrowser::loadFile(const juce::File& file)
{
    // On failure nothing is announced, and the message names the full path.
    if (!manager.loadUserPreset(file))
    {
        dialogs.tell(juce::MessageBoxIconType::WarningIcon, "Preset not loaded",
                     "QORV could not load the preset file\n" + file.getFullPathName() +
                         "\nIt is not a QORV preset or holds no setting QORV can use.");
        return false;
    }
    processor.announceProgramChange();
    return true;
}
} // namespace Qorv::Menus
