#pragma once

#include "core/parameters/ParameterChoices.h"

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
// source value x amount to its destination; slots that share a destination add up.
class ModMatrix
{
public:
    static constexpr int numSlots = 8;

    struct Slot
    {
        ModSource source = ModSource::Off;
        ModDestination destination = ModDestination::Off;
        float amount = 0.0f;
    };

    using SourceValues = ChoiceArray<ModSource, float>;

    // Stores one slot from its plain parameter values (choice indexes truncated toward zero, amount held to
    // -1..1). Out-of-range or non-finite indexes make the slot empty. Call updateActiveSlots after the last one.
    void setSlot(int slotIndex, float source, float destination, float amount) noexcept;
    // Compacts the active slots in slot order and clears every destination sum.
    void updateActiveSlots() noexcept;

    // One sample: the sums of every destination that an active slot targets. sources[0] is never read.
    inline void process(const SourceValues& sources) noexcept;

    float get(ModDestination destination) const noexcept { return sums[destination]; }
    // True when an active slot targets the destination (known per block, so untouched laws can be skipped).
    bool targets(ModDestination destination) const noexcept { return (targetMask >> (int)destination) & 1u; }
    bool usesSource(ModSource source) const noexcept { return (sourceMask >> (int)source) & 1u; }
    int getNumActiveSlots() const noexcept { return numActiveSlots; }
    const Slot& getSlot(int slotIndex) const noexcept { return slots[(std::size_t)slotIndex]; }
    // The active slots, compacted in slot order (0 .. getNumActiveSlots() - 1).
    const Slot& getActiveSlot(int index) const noexcept { return activeSlots[(std::size_t)index]; }
    std::uint32_t getTargetMask() const noexcept { return targetMask; }

private:
    std::array<Slot, numSlots> slots{};
    std::array<Slot, numSlots> activeSlots{};
    int numActiveSlots = 0;
    ChoiceArray<ModDestination, float> sums{};
    // Destinations that active slots target, each once, for clearing the sums per sample.
    std::array<ModDestination, numSlots> touched{};
    int numTouched = 0;
    std::uint32_t targetMask = 0;
    std::uint32_t sourceMask = 0;
};

inline void ModMatrix::process(const SourceValues& sources) noexcept
{
    for (int i = 0; i < numTouched; ++i)
        sums[touched[(std::size_t)i]] = 0.0f;
    for (int i = 0; i < numActiveSlots; ++i)
    {
        const auto& slot = activeSlots[(std::size_t)i];
        sums[slot.destination] += sources[slot.source] * slot.amount;
    }
}
} // namespace Qorv
