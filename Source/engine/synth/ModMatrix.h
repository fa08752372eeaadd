#pragma once

#include "parameters/ParameterChoices.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Qorv
{
constexpr int numModSources = numChoices<ModSource>;
constexpr int numModDestinations = numChoices<ModDestination>;
static_assert(numModDestinations <= 32, "the target mask has a bit per destination");

// The voice's eight-slot modulation matrix. The slots are set once per block from their parameters; a slot is
// active only when both its source and its destination name something (source 1..11, destination 1..26), so a
// value from a damaged state or a host can never index outside the tables. Per sample, every active slot adds
// source value x amount to its destination; slots that share a destination add up, in slot order from 0.
//
// The voice renders in steps of up to maxStepSize samples, and the matrix keeps one row of sums per destination
// for the step. The LFO amount and rate destinations feed the LFOs' next sample, so their sums are taken sample by
// sample as the step's sources are made (sumSample); every other destination's row is filled for the whole step
// once its sources are known (sumStep). A destination that no slot targets reads 0.
class ModMatrix
{
public:
    static constexpr int numSlots = 8;
    static constexpr int maxStepSize = 64;

    struct Slot
    {
        ModSource source = ModSource::Off;
        ModDestination destination = ModDestination::Off;
        float amount = 0.0f;
    };

    using SourceValues = ChoiceArray<ModSource, float>;

    // The sources of one step: a source that moves within the step (LFOs, envelopes) has a row of per-sample
    // values; one that holds still (velocity, controllers, bend, note, random) is read from the held values.
    struct StepSources
    {
        const SourceValues& held;
        ChoiceArray<ModSource, const float*> rows{};

        float at(ModSource source, int i) const noexcept
        {
            const float* row = rows[source];
            return row != nullptr ? row[i] : held[source];
        }
    };

    // Stores one slot from its plain parameter values (choice indexes truncated toward zero, amount held to
    // -1..1). Out-of-range or non-finite indexes make the slot empty. Call updateActiveSlots after the last one.
    void setSlot(int slotIndex, float source, float destination, float amount) noexcept;
    // Compacts the active slots in slot order; clears every row when the set of targeted destinations changed.
    void updateActiveSlots() noexcept;

    // True for the destinations whose sums are taken sample by sample (the LFO amounts and rates).
    static constexpr bool isSummedPerSample(ModDestination destination) noexcept
    {
        return destination >= ModDestination::Lfo1Amount && destination <= ModDestination::Lfo2Rate;
    }
    // Sample i of the rows of the per-sample destinations, once every source's value at i is known.
    inline void sumSample(const StepSources& sources, int i) noexcept;
    // Samples 0 .. numSamples - 1 of the rows of every other targeted destination.
    void sumStep(const StepSources& sources, int numSamples) noexcept;
    // True when some active slot targets a per-sample destination.
    bool hasPerSampleSlots() const noexcept { return perSample.size > 0; }

    // The destination's sum at sample i of the step last summed.
    float get(ModDestination destination, int i) const noexcept { return rows[destination][(std::size_t)i]; }
    const float* getRow(ModDestination destination) const noexcept { return rows[destination].data(); }

    // True when an active slot targets the destination (known per block, so untouched laws can be skipped).
    bool targets(ModDestination destination) const noexcept { return (targetMask >> (int)destination) & 1u; }
    bool usesSource(ModSource source) const noexcept { return (sourceMask >> (int)source) & 1u; }
    int getNumActiveSlots() const noexcept { return numActiveSlots; }
    const Slot& getSlot(int slotIndex) const noexcept { return slots[(std::size_t)slotIndex]; }
    // The active slots, compacted in slot order (0 .. getNumActiveSlots() - 1).
    const Slot& getActiveSlot(int index) const noexcept { return activeSlots[(std::size_t)index]; }
    std::uint32_t getTargetMask() const noexcept { return targetMask; }

private:
    // The slots and their targeted destinations (each once, for clearing), apart for the two kinds of
    // destination; each list keeps slot order.
    struct SlotGroup
    {
        std::array<Slot, numSlots> slots{};
        int size = 0;
        std::array<ModDestination, numSlots> destinations{};
        int numDestinations = 0;
    };

    std::array<Slot, numSlots> slots{};
    std::array<Slot, numSlots> activeSlots{};
    int numActiveSlots = 0;
    SlotGroup perSample, perStep;
    std::uint32_t targetMask = 0;
    std::uint32_t sourceMask = 0;
    ChoiceArray<ModDestination, std::array<float, maxStepSize>> rows{};
};

inline void ModMatrix::sumSample(const StepSources& sources, int i) noexcept
{
    for (int d = 0; d < perSample.numDestinations; ++d)
        rows[perSample.destinations[(std::size_t)d]][(std::size_t)i] = 0.0f;
    for (int s = 0; s < perSample.size; ++s)
    {
        const auto& slot = perSample.slots[(std::size_t)s];
        rows[slot.destination][(std::size_t)i] += sources.at(slot.source, i) * slot.amount;
    }
}
} // namespace Qorv
