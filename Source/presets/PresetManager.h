#pragma once

#include "presets/FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

namespace Qorv
{
class WavetableBank;

// The selectable presets ("INIT", the built-in sounds, then the files of the factory folder), the default state
// that "INIT" restores, the current preset's index and shown name, and the user's preset files. Sound changes only
// through the parameter tree, one parameter at a time with host notification.
//
// The editor (message thread) and the host's program calls (any thread) drive the manager at the same time, so its
// operations are serialised by a lock of its own; the audio thread never calls it. The host's program queries
// (the list, its names, the index) take no lock, so they never wait for a preset being applied.
class PresetManager : private juce::AsyncUpdater
{
public:
    // Told on the message thread that the current preset (its index or shown name) may have changed: a selection,
    // a step, a reset to "INIT", a loaded or saved file or the host's program change. Always asynchronous, even
    // for a change made on the message thread: the change may come from a host thread while the manager's lock is
    // held, and a listener that selects a preset itself must not re-enter the change that called it. Changes close
    // together arrive as one call, so read the manager's current state rather than counting calls. Never called
    // after the listener was removed or the manager destroyed.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void currentPresetChanged(PresetManager& manager) = 0;
    };

    struct Preset
    {
        juce::String name;
        juce::String category; // "Init", "Bass", "Pad", "Lead" or "File"
        // Sets this preset's parameters; false when it could not be applied (a factory file that is gone or
        // broken), in which case nothing was changed.
        std::function<bool(PresetManager&)> apply;
    };

    struct UserPreset
    {
        juce::String name; // file name without extension
        juce::File file;
    };

    explicit PresetManager(juce::AudioProcessorValueTreeState& tree,
                           const juce::File& factoryFolder = getFactoryPresetFolder());
    ~PresetManager() override;

    // Message thread only.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // The folder "FactoryPresets" of the assets directory.
    static juce::File getFactoryPresetFolder();
    // The folder "QORV Presets" of the user's documents folder; never created here.
    static juce::File getUserPresetFolder();

    // The bank whose tables the oscillators' table parameters select, once it is filled; set before any preset is
    // saved or loaded. Preset files then carry the chosen tables' names, and a loaded name selects its table where
    // the folder's order moved it. Without a bank, names are neither written nor followed.
    void setWavetableBank(const WavetableBank* bank) noexcept { wavetableBank = bank; }

    // Keeps a copy of the parameter tree as the state that "INIT" restores. Only the first call counts: the
    // processor makes it while every parameter still holds its default.
    void captureDefaultState();

    // Sets every parameter that a direct child ("id", "value") of the tree names. Children without an identifier or
    // without a usable number (missing, empty, not a number, not finite) are skipped; values are snapped and clamped
    // by the parameter's range. Returns the number of parameters set.
    int applyState(const juce::ValueTree& state);
    // Sets one parameter by identifier and plain value under the same rules; false when nothing was set.
    bool setParameterValue(const juce::String& parameterID, float plainValue);

    // Applies the entry and makes it current. An index outside the list, or an entry that fails to apply, changes
    // nothing (no parameter, index or name). Returns whether the entry was applied.
    bool selectPreset(int index);
    // Step to the neighbouring entry, wrapping at both ends. An entry that fails to apply (a factory file that
    // broke or vanished since start-up) is passed over for the one after it, at most once round the list.
    void previousPreset();
    void nextPreset();
    void resetToInit();

    int getCurrentPresetIndex() const noexcept { return currentPresetIndex.load(); }
    // Whether the current preset is the list's entry itself, rather than a file or a name shown over the entry.
    bool isCurrentPresetAnEntry() const;
    // The name override when one is set (a loaded or saved file), else the current entry's name.
    juce::String getCurrentPresetName() const;
    const juce::String& getPresetName(int index) const;
    // Shows a name as the current preset's without applying anything (a restored host state names the sound it
    // carries); the index is kept. An empty name goes back to the current entry's.
    void setCurrentPresetName(const juce::String& name);
    const juce::String& getPresetCategory(int index) const;

    // What a saved state records of the current preset: the list entry (the host's program, where steps start),
    // the shown name and, while that name is a file of the user preset folder, the file's name.
    struct CurrentPreset
    {
        int index = -1; // -1: not recorded
        juce::String name;
        juce::String userFileName;
    };
    CurrentPreset getCurrentPreset() const;
    // Makes a recorded preset current again without applying anything (the parameters come with the state). The
    // recorded entry must still carry the recorded name, the recorded user file must still be in the user folder;
    // otherwise, and for a record without an index, the name is shown over "INIT": nothing is ticked, steps start
    // from "INIT" and the host reads program 0.
    void restoreCurrentPreset(const CurrentPreset& recorded);

    // Applies a preset file over the current values; false (and nothing changed) when it is missing, not a regular
    // file, too large, too deeply nested, malformed, not a preset document or sets no parameter at all.
    bool loadPresetFile(const juce::File& file);
    // Loads a file and, only when that succeeded, shows its name as the current preset. The index is kept.
    bool loadUserPreset(const juce::File& file);
    bool loadUserPresetByIndex(int index);
    // Writes the current parameters to the file (the preset extension added when missing, its folder created) and,
    // only when the write succeeded, shows the file's name and rescans the user folder. A name that does not
    // fit (PresetFile::nameFits: its bytes, and the system's path limit in its folder) is refused before anything is
    // written.
    bool saveUserPreset(const juce::File& chosen);

    // Rebuilds the user preset list from the user folder, sorted by name without regard to case.
    void scanUserPresets();
    std::vector<UserPreset> getUserPresets() const;

    juce::AudioProcessorValueTreeState& apvts;
    // Fixed after construction; read without the lock.
    const std::vector<Preset> presets;
    // Index into presets of the current entry. Read-only outside the manager, which writes it only under its lock
    // and only after the entry applied; atomic because the host asks for the current program from any thread.
    std::atomic<int> currentPresetIndex{0};

private:
    static std::vector<Preset> makePresetList(const juce::File& factoryFolder);
    // A preset file's tree, its table names followed (see setWavetableBank); invalid when the file is unusable.
    juce::ValueTree readPresetFile(const juce::File& file) const;
    bool applyBuiltIn(const BuiltInPreset& preset);
    bool applyPlainValue(juce::RangedAudioParameter& parameter, double plainValue);
    void step(int direction);
    void handleAsyncUpdate() override;

    mutable juce::CriticalSection lock; // recursive: apply functions call back into the manager
    std::vector<UserPreset> userPresets;
    juce::ValueTree defaultState;
    juce::String currentPresetName;
    // The file whose name is shown, after a load or a save; empty after a selection.
    juce::File currentFile;
    juce::ListenerList<Listener> listeners;
    const WavetableBank* wavetableBank = nullptr;

    JUCE_DECLARE_NON_COPYABLE(PresetManager)
};
} // namespace Qorv
