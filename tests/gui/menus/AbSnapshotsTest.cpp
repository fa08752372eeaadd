/*
 * Checks the A/B switch built on the preset manager: each swap flips which snapshot is active, the
 * sound stays the same while nothing was edited, and an edit made while B is active is heard only
 * in B.
 */
#include "gui/menus/MenuTestSupport.h"

#include "gui/menus/AbSnapshots.h"

#include <gtest/gtest.h>

using namespace QorvTest;

namespace
{
// Same size, then each parameter within a tolerance relative to its size: 1e-5 for values up to 1,
// 0.005 for a value of 500.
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
    auto& manager = processor.getPresetManager();
    manager.selectPreset(12);
    const auto before = snapshot(processor);

    Qorv::Menus::AbSnapshots ab(manager);
    EXPECT_TRUE(ab.isSnapshotAActive());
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
    Qorv::Menus::AbSnapshots ab(processor.getPresetManager());
    const float original = plainValue(processor, "filter_cutoff");
    ASSERT_NE(original, 500.0f);

    ab.swap(); // to B
    setPlain(processor, "filter_cutoff", 500.0f);

    struct Step
    {
        bool aActive;
        float cutoff;
    };
    // Starting in B with cutoff 500: back to A restores the original, to B brings 500 again, to A
    // the original once more.
    for (const auto& step : {Step{true, original}, Step{false, 500.0f}, Step{true, original}})
    {
        ab.swap();
        EXPECT_EQ(ab.isSnapshotAActive(), step.aActive);
        EXPECT_NEAR(plainValue(processor, "filter_cutoff"), step.cutoff, 0.05f);
    }
}
