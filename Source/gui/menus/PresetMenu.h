#pragma once

#include "core/processor/PluginProcessor.h"
#include "gui/menus/MenuSupport.h"
#include "presets/PresetManager.h"

#include <vector>

// The header's preset controls: the previous, next and Init buttons, the menu that the preset name display opens
// and the chooser that loads any preset file.
//
// How the editor wires it: one PresetBrowser member, built after the preset manager is reachable, with the processor,
// its preset manager and the editor itself as owner:
//     presetBrowser = std::make_unique<Qorv::Menus::PresetBrowser>(processor, processor.getPresetManager(), *this);
//     previous button:   [this] { presetBrowser->previous(); }          (likewise next(), initialise())
//     preset name click: [this] { presetBrowser->showMenu(*presetNameDisplay); }
// The name display opens its menu on a left click only; a right click on it opens nothing. Every selection made
// here tells the host that the program changed. The menu and the chooser call back only while this unit and its
// owner are alive.
namespace Qorv::Menus
{
// Item ids of the preset menu: each section has a range of its own, and entries beyond a range are left out so
// that no two items ever share an id.
namespace PresetMenuIds
{
inline constexpr int firstBuiltIn = 1;  // built-in list entry i is id 1 + i
inline constexpr int firstUser = 10000; // user preset i is id 10000 + i
inline constexpr int browse = 99999;    // "Browse for preset..."
inline constexpr int maxBuiltIn = firstUser - firstBuiltIn;
inline constexpr int maxUser = browse - firstUser;
} // namespace PresetMenuIds

// What the preset menu lists, taken from the manager at the moment it opens.
struct PresetMenuEntries
{
    struct Entry
    {
        juce::String name, category;
    };
    std::vector<Entry> builtIn;
    juce::StringArray userNames;
    int currentIndex = 0;
    juce::String currentName;

    static PresetMenuEntries of(const PresetManager& manager);
};

// The menu: a header per change of category (upper case), the built-in entries (the current one ticked when the
// shown name is its own), then "User" with the user presets when there are any, then "Browse for preset...".
juce::PopupMenu buildPresetMenu(const PresetMenuEntries& entries);

// What a result of the preset menu asks for.
struct PresetMenuChoice
{
    enum class Kind
    {
        nothing,
        builtIn,
        user,
        browse
    };
    Kind kind = Kind::nothing;
    int index = -1; // into the built-in or the user list

    bool operator==(const PresetMenuChoice& other) const { return kind == other.kind && index == other.index; }
};
PresetMenuChoice decodePresetMenuResult(int itemId);

class PresetBrowser
{
public:
    // The menu and the chooser default to the ones JUCE shows.
    PresetBrowser(QORVAudioProcessor& processor, PresetManager& manager, juce::Component& owner, Dialogs dialogs = {});
    ~PresetBrowser();

    void previous();
    void next();
    void initialise();

    // Rescans the user folder (files added meanwhile show up) and shows the menu below the display.
    void showMenu(juce::Component& nameDisplay);
    // The result of a menu shown by showMenu (0: dismissed).
    void handleMenuResult(int itemId);
    // What showMenu hands to the menu: handleMenuResult, as long as this unit and its owner are alive.
    std::function<void(int)> menuResultCallback();

    // Opens the file chooser on the user preset folder; a chosen file goes to loadFile.
    void openLoadChooser();
    // Loads a preset file and names the current preset after it; false (nothing changed, the user told) when it is
    // unusable.
    bool loadFile(const juce::File& file);

private:
    QORVAudioProcessor& processor;
    PresetManager& manager;
    juce::Component& owner;
    Dialogs dialogs;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PresetBrowser)
    JUCE_DECLARE_NON_COPYABLE(PresetBrowser)
};

// Both preset dialogs: on the user preset folder, filtered to preset files, the system's own where that is the rule.
FileDialog presetFileDialog(const juce::String& title, int flags);

// Opens a preset dialog on the user preset folder (created first). A chosen file (not a cancel) reaches onChosen only
// while the unit and its owner are alive.
template <typename Unit, typename OnChosen>
void launchPresetChooser(const Dialogs& dialogs, const juce::String& title, int flags, Unit& unit,
                         juce::Component& owner, OnChosen onChosen)
{
    const auto dialog = presetFileDialog(title, flags);
    dialog.folder.createDirectory();
    dialogs.chooseFile(dialog,
                       [guard = Guard<Unit>(unit, owner), onChosen](const juce::File& file)
                       {
                           if (auto* self = guard.get())
                               onChosen(*self, file);
                       });
}
} // namespace Qorv::Menus
