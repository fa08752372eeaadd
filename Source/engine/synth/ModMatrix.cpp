/*
 * Routes modulation sources to destinations through a fixed set of slots. setSlot stores one slot
 * with its choices and amount limited. updateActiveSlots must run afterwards for any change to
 * count: it compiles the routed slots into an active list, a per-sample and a per-step group, and
 * bitmasks of the targets and sources used. sumStep then fills each per-step destination's row for
 * a block from that group alone.
 */
#include "engine/synth/ModMatrix.h"

#include "foundation/SafeMath.h"

#include <algorithm>

namespace Qorv
{
namespace
{
// A choice value truncated toward zero when it lies in [1, count), else "Off". NaN fails both tests.
template <typename Choice> Choice choiceOrOff(float value) noexcept
{
    // With five choices, 2.7 gives 2, while 0.5, -3 and 5 give Off.
    return (Choice)(value >= 1.0f && value < (float)numChoices<Choice> ? (int)value : 0);
}
} // namespace

void ModMatrix::setSlot(int slotIndex, float source, float destination, float amount) noexcept
{
    if (slotIndex < 0 || slotIndex >= numSlots)
        return;
    auto& slot = slots[(size_t)slotIndex];
    slot.source = choiceOrOff<ModSource>(source);
    slot.destination = choiceOrOff<ModDestination>(destination);
    slot.amount = clampFinite(amount, -1.0f, 1.0f, 0.0f);
}

void ModMatrix::updateActiveSlots() noexcept
{
    const std::uint32_t previousTargets = targetMask;
    numActiveSlots = 0;
    perSample = {};
    perStep = {};
    targetMask = 0;
    sourceMask = 0;
    for (const auto& slot : slots)
    {
        if (slot.source == ModSource::Off || slot.destination == ModDestination::Off)
            continue;
        activeSlots[(size_t)numActiveSlots++] = slot;
        auto& group = isSummedPerSample(slot.destination) ? perSample : perStep;
        group.slots[(size_t)group.size++] = slot;
        // Each enum value must stay below 32 for its bit to fit the 32-bit masks.
        const auto bit = 1u << (int)slot.destination;
        // The first slot on a destination lists it in its group; the group depends only on the
        // destination, so each destination is listed once.
        if ((targetMask & bit) == 0)
            group.destinations[(size_t)group.numDestinations++] = slot.destination;
        targetMask |= bit;
        sourceMask |= 1u << (int)slot.source;
    }

    // Only targeted rows are written, so the others must already read 0.
    if (targetMask != previousTargets)
        for (auto& row : rows)
            row.fill(0.0f);
}

void ModMatrix::sumStep(const StepSources& sources, int numSamples) noexcept
{
    // A longer block is summed only up to maxStepSize samples.
    numSamples = std::min(numSamples, maxStepSize);
    for (int d = 0; d < perStep.numDestinations; ++d)
    {
        float* row = rows[perStep.destinations[(size_t)d]].data();
        // Each listed row is cleared once before the slots add in, so slots on one destination
        // sum: amounts 0.5 and 0.3 on a source at 1 give 0.8.
        std::fill(row, row + numSamples, 0.0f);
    }
    for (int s = 0; s < perStep.size; ++s)
    {
        const auto& slot = perStep.slots[(size_t)s];
        float* row = rows[slot.destination].data();
        // A null row marks a source that holds still; its value then comes from held.
        if (const float* moving = sources.rows[slot.source])
            for (int i = 0; i < numSamples; ++i)
                row[i] += moving[i] * slot.amount;
        else
        {
            // A source that holds still gives the same product every sample.
            const float product = sources.held[slot.source] * slot.amount;
            for (int i = 0; i < numSamples; ++i)
                row[i] += product;
        }
    }
}
} // namespace Qorv
