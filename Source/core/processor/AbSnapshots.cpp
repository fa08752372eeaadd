#include "core/processor/AbSnapshots.h"

namespace Qorv
{
AbSnapshots::AbSnapshots(PresetManager& m) : manager(m) {}

void AbSnapshots::takeIfNotTaken()
{
    if (taken)
        return;
    snapshotA = manager.apvts.copyState();
    snapshotB = snapshotA;
    taken = true;
}

void AbSnapshots::swap()
{
    takeIfNotTaken();
    (snapshotAActive ? snapshotA : snapshotB) = manager.apvts.copyState();
    snapshotAActive = !snapshotAActive;
    // The same rules as a preset: values snapped and clamped to each range, unusable ones and unknown ids skipped.
    manager.applyState(snapshotAActive ? snapshotA : snapshotB);
}
} // namespace Qorv
