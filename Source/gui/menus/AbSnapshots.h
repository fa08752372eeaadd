#pragma once

#include "presets/PresetManager.h"

// The two sound snapshots that the header's A/B button swaps between. They belong to one editor window: taken when
// it opens, gone when it closes, never saved.
//
// How the editor wires it: a member built with the preset manager in the editor's constructor (it takes both
// snapshots from the sound at that moment):
//     abSnapshots = std::make_unique<Qorv::Menus::AbSnapshots>(processor.getPresetManager());
//     A/B button:           [this] { abSnapshots->swap(); }
//     A/B indicator's feed: [this] { return abSnapshots->isSnapshotAActive(); }
// Everything runs at once on the message thread; there is no callback to guard.
namespace Qorv::Menus
{
class AbSnapshots
{
public:
    explicit AbSnapshots(PresetManager& manager);

    // Stores the current sound in the active snapshot, makes the other one active and applies it: every parameter
    // it names is written without a gesture, as a preset is.
    void swap();

    bool isSnapshotAActive() const noexcept { return snapshotAActive; }

private:
    PresetManager& manager;
    juce::ValueTree snapshotA, snapshotB;
    bool snapshotAActive = true;

    JUCE_DECLARE_NON_COPYABLE(AbSnapshots)
};
} // namespace Qorv::Menus
