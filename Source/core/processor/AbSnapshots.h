#pragma once

#include "presets/PresetManager.h"

namespace Qorv
{
// The two sound snapshots that the editor's A/B button swaps between. They belong to one plug-in instance, so
// closing and reopening the window keeps both and the active marker; they are taken when the first window opens
// and are never saved with the project or in any file.
//
// Message thread only: the editor takes them when it opens and swaps them on a click.
class AbSnapshots
{
public:
    explicit AbSnapshots(PresetManager& manager);

    // Takes both snapshots from the sound as it is now, the first time only; later calls change nothing.
    void takeIfNotTaken();
    bool areTaken() const noexcept { return taken; }

    // Stores the current sound in the active snapshot, makes the other one active and applies it: every parameter
    // it names is written without a gesture, as a preset is. Before any window opened, the snapshots are taken first.
    void swap();

    bool isSnapshotAActive() const noexcept { return snapshotAActive; }

private:
    PresetManager& manager;
    juce::ValueTree snapshotA, snapshotB;
    bool snapshotAActive = true;
    bool taken = false;

    JUCE_DECLARE_NON_COPYABLE(AbSnapshots)
};
} // namespace Qorv
