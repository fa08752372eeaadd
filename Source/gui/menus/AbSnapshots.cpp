#include "gui/menus/AbSnapshots.h"

namespace Qorv::Menus
{
AbSnapshots::AbSnapshots(PresetManager& m) : manager(m), snapshotA(manager.apvts.copyState()), snapshotB(snapshotA) {}

void AbSnapshots::swap()
{
    (snapshotAActive ? snapshotA : snapshotB) = manager.apvts.copyState();
    snapshotAActive = !snapshotAActive;
    // The same rules as a preset: values snapped and clamped to each range, unusable ones and unknown ids skipped.
    manager.applyState(snapshotAActive ? snapshotA : snapshotB);
}
} // namespace Qorv::Menus
