/*
 * Checks how the modulation matrix keeps slots in range and sums sources into destinations.
 * setSlot stores a slot, and updateActiveSlots must run before the sums reflect it. sumStep, or
 * sumSample for a single index, then fills the per-destination rows that get reads back. Sources
 * come from a StepSources that holds fixed values plus optional per-sample rows.
 */
#include "engine/synth/ModMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

using Qorv::ModMatrix;

TEST(ModMatrix, OnlySlotsNamingASourceAndADestinationInRangeTakePart)
{
    const float nan = std::nanf("");
    // Source and destination arrive as floats and are truncated toward zero. Sources 1 to 11 and
    // destinations 1 to 26 are kept; anything else, NaN included, becomes 0. A slot counts as
    // active only when both are nonzero.
    const struct
    {
        float source, destination;
        int expectedSource, expectedDestination; // 0: the slot stays empty
    } cases[] = {
        {1, 1, 1, 1},   {11, 26, 11, 26}, {11.9f, 26.9f, 11, 26}, {12, 1, 0, 1},
        {-1, 1, 0, 1},  {1, 27, 1, 0},    {1, -3, 1, 0},          {nan, 5, 0, 5},
        {5, nan, 5, 0}, {0, 5, 0, 5},     {1.0e9f, 1.0e9f, 0, 0}, {0.99f, 1, 0, 1},
    };

    // A fresh matrix for each case, so earlier slots cannot add to the count.
    for (const auto& c : cases)
    {
        ModMatrix matrix;
        matrix.setSlot(3, c.source, c.destination, 0.5f);
        matrix.updateActiveSlots();
        EXPECT_EQ((int)matrix.getSlot(3).source, c.expectedSource) << c.source;
        EXPECT_EQ((int)matrix.getSlot(3).destination, c.expectedDestination) << c.destination;
        const bool active = c.expectedSource != 0 && c.expectedDestination != 0;
        EXPECT_EQ(matrix.getNumActiveSlots(), active ? 1 : 0) << c.source << " " << c.destination;
    }
}

TEST(ModMatrix, SlotIndexAndAmountAreHeldToTheirRanges)
{
    ModMatrix matrix;
    // Slot indices -1 and 8 are ignored, so slots run from 0 to 7. Amounts clamp to [-1, 1], and
    // NaN becomes 0.
    matrix.setSlot(-1, 1, 1, 1.0f);
    matrix.setSlot(8, 1, 1, 1.0f);
    matrix.updateActiveSlots();
    EXPECT_EQ(matrix.getNumActiveSlots(), 0);

    matrix.setSlot(0, 1, 1, 5.0f);
    matrix.setSlot(1, 1, 2, -5.0f);
    matrix.setSlot(2, 1, 3, std::nanf(""));
    EXPECT_EQ(matrix.getSlot(0).amount, 1.0f);
    EXPECT_EQ(matrix.getSlot(1).amount, -1.0f);
    EXPECT_EQ(matrix.getSlot(2).amount, 0.0f);
}

TEST(ModMatrix, SlotsOnOneDestinationAddUpAndOthersStayZero)
{
    ModMatrix matrix;
    // The two Lfo1 slots at 0.5 on the cutoff add up to the LFO value itself. Velocity 0.8 × -0.25
    // gives -0.2 at every sample. The Off slot reaches no destination.
    matrix.setSlot(0, Qorv::choiceValue(Qorv::ModSource::Lfo1), Qorv::choiceValue(Qorv::ModDestination::FilterCutoff),
                   0.5f);
    matrix.setSlot(4, Qorv::choiceValue(Qorv::ModSource::Lfo1), Qorv::choiceValue(Qorv::ModDestination::FilterCutoff),
                   0.5f);
    matrix.setSlot(6, Qorv::choiceValue(Qorv::ModSource::Velocity), Qorv::choiceValue(Qorv::ModDestination::Osc2Pan),
                   -0.25f);
    matrix.setSlot(7, Qorv::choiceValue(Qorv::ModSource::Off), Qorv::choiceValue(Qorv::ModDestination::Osc1Pitch),
                   1.0f);
    matrix.updateActiveSlots();

    // LFO 1 moves within the step; velocity holds still.
    ModMatrix::SourceValues held{};
    // Held values stand for the whole step; a row pointer in StepSources supplies a per-sample
    // source instead.
    held[Qorv::ModSource::Velocity] = 0.8f;
    const float lfo[] = {-1.0f, 0.25f, 1.0f};
    ModMatrix::StepSources step{held};
    step.rows[Qorv::ModSource::Lfo1] = lfo;
    matrix.sumStep(step, 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(matrix.get(Qorv::ModDestination::FilterCutoff, i), lfo[i]) << i;
        EXPECT_FLOAT_EQ(matrix.get(Qorv::ModDestination::Osc2Pan, i), -0.2f) << i;
        EXPECT_EQ(matrix.get(Qorv::ModDestination::Osc1Pitch, i), 0.0f) << i;
    }
    EXPECT_TRUE(matrix.targets(Qorv::ModDestination::FilterCutoff));
    EXPECT_FALSE(matrix.targets(Qorv::ModDestination::Osc1Pitch));
    EXPECT_TRUE(matrix.usesSource(Qorv::ModSource::Velocity));
    EXPECT_FALSE(matrix.usesSource(Qorv::ModSource::Lfo2));

    // Each step starts from zero.
    const float nextLfo[] = {0.5f, 0.5f, 0.5f};
    step.rows[Qorv::ModSource::Lfo1] = nextLfo;
    // With 0.5 throughout this step, the cutoff reads 0.5 (0.25 + 0.25), not the earlier sum plus
    // this one.
    matrix.sumStep(step, 3);
    EXPECT_FLOAT_EQ(matrix.get(Qorv::ModDestination::FilterCutoff, 0), 0.5f);
}

TEST(ModMatrix, LfoAmountAndRateAreSummedSampleBySampleAndUntargetedRowsReadZero)
{
    ModMatrix matrix;
    matrix.setSlot(1, Qorv::choiceValue(Qorv::ModSource::Lfo2), Qorv::choiceValue(Qorv::ModDestination::Lfo1Rate),
                   0.5f);
    matrix.setSlot(2, Qorv::choiceValue(Qorv::ModSource::ModWheel), Qorv::choiceValue(Qorv::ModDestination::Lfo1Rate),
                   -0.25f);
    matrix.setSlot(3, Qorv::choiceValue(Qorv::ModSource::AmpEnv), Qorv::choiceValue(Qorv::ModDestination::FilterDrive),
                   1.0f);
    matrix.updateActiveSlots();
    // Slots on an LFO's rate make the matrix need per-sample sums.
    EXPECT_TRUE(matrix.hasPerSampleSlots());

    ModMatrix::SourceValues held{};
    held[Qorv::ModSource::ModWheel] = 1.0f;
    float lfo2[ModMatrix::maxStepSize] = {}, amp[ModMatrix::maxStepSize] = {};
    ModMatrix::StepSources step{held};
    step.rows[Qorv::ModSource::Lfo2] = lfo2;
    step.rows[Qorv::ModSource::AmpEnv] = amp;
    // Sample by sample, as the voice makes its sources: each sum is ready before the next sample's source exists.
    for (int i = 0; i < ModMatrix::maxStepSize; ++i)
    {
        lfo2[i] = (float)i / 32.0f - 1.0f;
        // sumSample fills only index i; at i = 0, 0.5 × -1 − 0.25 = −0.75.
        matrix.sumSample(step, i);
        EXPECT_FLOAT_EQ(matrix.get(Qorv::ModDestination::Lfo1Rate, i), 0.5f * lfo2[i] - 0.25f) << i;
    }
    for (int i = 0; i < ModMatrix::maxStepSize; ++i)
        amp[i] = 0.5f;
    // sumStep fills the other destinations but leaves the per-sample Lfo1Rate values standing.
    matrix.sumStep(step, ModMatrix::maxStepSize);
    EXPECT_FLOAT_EQ(matrix.get(Qorv::ModDestination::FilterDrive, ModMatrix::maxStepSize - 1), 0.5f);
    EXPECT_FLOAT_EQ(matrix.get(Qorv::ModDestination::Lfo1Rate, 3), 0.5f * lfo2[3] - 0.25f) << "the step leaves them";

    // A slot taken off leaves no stale sums behind.
    matrix.setSlot(1, 0, 0, 0.0f);
    matrix.setSlot(2, 0, 0, 0.0f);
    matrix.setSlot(3, Qorv::choiceValue(Qorv::ModSource::AmpEnv), Qorv::choiceValue(Qorv::ModDestination::FilterCutoff),
                   1.0f);
    matrix.updateActiveSlots();
    EXPECT_FALSE(matrix.hasPerSampleSlots());
    matrix.sumStep(step, ModMatrix::maxStepSize);
    for (int i = 0; i < ModMatrix::maxStepSize; ++i)
    {
        ASSERT_EQ(matrix.get(Qorv::ModDestination::FilterDrive, i), 0.0f) << i;
        ASSERT_EQ(matrix.get(Qorv::ModDestination::Lfo1Rate, i), 0.0f) << i;
    }
}
