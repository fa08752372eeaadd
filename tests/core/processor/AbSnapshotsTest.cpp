/*
 * Tests the processor's A/B snapshot pair. takeIfNotTaken captures the live sound into both slots
 * once, and later calls are ignored. Each swap stores the live sound into the slot being left and
 * loads the other slot. Sounds are compared as the maps of parameter id to value that snapshot()
 * returns.
 */
#include "support/PresetTestHelpers.h"

#include "core/processor/AbSnapshots.h"

#include <gtest/gtest.h>

using namespace QorvTest;

namespace
{
// Compares two parameter maps id by id, using a relative tolerance of 1e-5 of the value with a
// 1e-5 floor; for example, a value of 2000 may differ by 0.02. The size check comes first, so at()
// only looks up ids that both maps should share.
void expectSameSound(const std::map<juce::String, float>& now, const std::map<juce::String, float>& before)
{
    ASSERT_EQ(now.size(), before.size());
    for (const auto& [id, value] : now)
        EXPECT_NEAR(value, before.at(id), 1e-5f * juce::jmax(1.0f, std::abs(value))) << id;
}
} // namespace

TEST(AbSnapshots, AFirstPressBringsBackTheSameSoundAndMovesToB)
{
    QORVAudioProcessor processor;
    processor.getPresetManager().selectPreset(12);
    const auto before = snapshot(processor);

    auto& ab = processor.getAbSnapshots();
    ab.takeIfNotTaken();
    EXPECT_TRUE(ab.isSnapshotAActive());
    // Both slots hold the same capture right after taking, so moving to B leaves every parameter
    // as it was.
    ab.swap();
    EXPECT_FALSE(ab.isSnapshotAActive());
    expectSameSound(snapshot(processor), before);

    ab.swap();
    EXPECT_TRUE(ab.isSnapshotAActive());
    expectSameSound(snapshot(processor), before);
}

TEST(AbSnapshots, AChangeMadeWhileBIsActiveStaysInB)
{
    QORVAudioProcessor processor;
    auto& ab = processor.getAbSnapshots();
    ab.takeIfNotTaken();
    const float original = plainValue(processor, "filter_cutoff");
    // The test only shows something if 500 differs from the default cutoff.
    ASSERT_NE(original, 500.0f);

    ab.swap(); // to B
    setPlain(processor, "filter_cutoff", 500.0f);

    struct Step
    {
        bool aActive;
        float cutoff;
    };
    // Leaving B stored the 500 there. A brings back the original, B brings back 500, and A again
    // the original.
    for (const auto& step : {Step{true, original}, Step{false, 500.0f}, Step{true, original}})
    {
        ab.swap();
        EXPECT_EQ(ab.isSnapshotAActive(), step.aActive);
        EXPECT_NEAR(plainValue(processor, "filter_cutoff"), step.cutoff, 0.5f);
    }
}

// The snapshots are the sound as the instance's first window opened: later windows find them as they were left.
TEST(AbSnapshots, OnlyTheFirstTakingCounts)
{
    struct Case
    {
        const char* what;
        bool takenFirst;
    };
    // In the first case, B keeps the original from the early take. In the second case, the first
    // take happens after the cutoff is set to 500, so both slots hold 500.
    for (const auto& c : {Case{"taken when the first window opened", true}, Case{"taken by the first press", false}})
    {
        QORVAudioProcessor processor;
        auto& ab = processor.getAbSnapshots();
        const float original = plainValue(processor, "filter_cutoff");
        if (c.takenFirst)
            ab.takeIfNotTaken();
        EXPECT_EQ(ab.areTaken(), c.takenFirst) << c.what;

        setPlain(processor, "filter_cutoff", 500.0f);
        ab.takeIfNotTaken(); // a second window opens
        ab.swap();
        EXPECT_TRUE(ab.areTaken()) << c.what;
        EXPECT_FALSE(ab.isSnapshotAActive()) << c.what;
        EXPECT_NEAR(plainValue(processor, "filter_cutoff"), c.takenFirst ? original : 500.0f, 0.5f) << c.what;
    }
}
