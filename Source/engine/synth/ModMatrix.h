#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Qorv
{
// Modulation sources, in the order of the slot source choices ("Off" marks an empty slot).
enum ModSource
{
    modSourceOff = 0,
    modSourceLfo1,
    modSourceLfo2,
    modSourceAmpEnv,
    modSourceFilterEnv,
    modSourceModEnv,
    modSourceVelocity,
    modSourceAftertouch,
    modSourceModWheel,
    modSourcePitchBend,
    modSourceNote,
    modSourceRandom,
    numModSources
};

// Modulation destinations, in the order of the slot destination choices.
enum ModDestination
{
    modDestOff = 0,
    modDestOsc1Pitch,
    modDestOsc2Pitch,
    modDestOsc1Level,
    modDestOsc2Level,
    modDestOsc1Pan,
    modDestOsc2Pan,
    modDestOsc1PulseWidth,
    modDestOsc2PulseWidth,
    modDestOsc1Detune,
    modDestOsc2Detune,
    modDestSubLevel,
    modDestNoiseLevel,
    modDestFilterCutoff,
    modDestFilterResonance,
    modDestFilterDrive,
    modDestFilterEnvAmount,
    modDestLfo1Amount,
    modDestLfo2Amount,
    modDestLfo1Rate,
    modDestLfo2Rate,
    modDestMasterVolume,
    modDestMasterPan,
    modDestOsc1WtPosition,
    modDestOsc2WtPosition,
    modDestOsc1WarpAmount,
    modDestOsc2WarpAmount,
    numModDestinations
};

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
        int source = modSourceOff;
        int destination = modDestOff;
        float amount = 0.0f;
    };

    using SourceValues = std::array<float, numModSources>;

    // Stores one slot from its plain parameter values (choice indexes truncated toward zero, amount held to
    // -1..1). Out-of-range or non-finite indexes make the slot empty. Call updateActiveSlots after the last one.
    void setSlot(int slotIndex, float source, float destination, float amount) noexcept;
    // Compacts the active slots in slot order and clears every destination sum.
    void updateActiveSlots() noexcept;

    // One sample: the sums of every destination that an active slot targets. sources[0] is never read.
    inline void process(const SourceValues& sources) noexcept;

    float get(int destination) const noexcept { return sums[(std::size_t)destination]; }
    // True when an active slot targets the destination (known per block, so untouched laws can be skipped).
    bool targets(int destination) const noexcept { return (targetMask >> destination) & 1u; }
    bool usesSource(int source) const noexcept { return (sourceMask >> source) & 1u; }
    int getNumActiveSlots() const noexcept { return numActiveSlots; }
    const Slot& getSlot(int slotIndex) const noexcept { return slots[(std::size_t)slotIndex]; }
    // The active slots, compacted in slot order (0 .. getNumActiveSlots() - 1).
    const Slot& getActiveSlot(int index) const noexcept { return activeSlots[(std::size_t)index]; }
    std::uint32_t getTargetMask() const noexcept { return targetMask; }

private:
    std::array<Slot, numSlots> slots{};
    std::array<Slot, numSlots> activeSlots{};
    int numActiveSlots = 0;
    std::array<float, numModDestinations> sums{};
    // Destinations that active slots target, each once, for clearing the sums per sample.
    std::array<int, numSlots> touched{};
    int numTouched = 0;
    std::uint32_t targetMask = 0;
    std::uint32_t sourceMask = 0;
};

inline void ModMatrix::process(const SourceValues& sources) noexcept
{
    for (int i = 0; i < numTouched; ++i)
        sums[(std::size_t)touched[(std::size_t)i]] = 0.0f;
    for (int i = 0; i < numActiveSlots; ++i)
    {
        const auto& slot = activeSlots[(std::size_t)i];
        sums[(std::size_t)slot.destination] += sources[(std::size_t)slot.source] * slot.amount;
    }
}
} // namespace Qorv
