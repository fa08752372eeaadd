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
        int source = modSourceOff;
        int destination = modDestOff;
        float amount = 0.0f;
    };

    using SourceValues = std::array<float, numModSources>;

    // The sources of one step: a source that moves within the step (LFOs, envelopes) has a row of per-sample
    // values; one that holds still (velocity, controllers, bend, note, random) is read from the held values.
    struct StepSources
    {
        const SourceValues& held;
        std::array<const float*, numModSources> rows{};

        float at(int source, int i) const noexcept
        {
            const float* row = rows[(std::size_t)source];
            return row != nullptr ? row[i] : held[(std::size_t)source];
        }
    };

    // Stores one slot from its plain parameter values (choice indexes truncated toward zero, amount held to
    // -1..1). Out-of-range or non-finite indexes make the slot empty. Call updateActiveSlots after the last one.
    void setSlot(int slotIndex, float source, float destination, float amount) noexcept;
    // Compacts the active slots in slot order; clears every row when the set of targeted destinations changed.
    void updateActiveSlots() noexcept;

    // True for the destinations whose sums are taken sample by sample (the LFO amounts and rates).
    static constexpr bool isSummedPerSample(int destination) noexcept
    {
        return destination >= modDestLfo1Amount && destination <= modDestLfo2Rate;
    }
    // Sample i of the rows of the per-sample destinations, once every source's value at i is known.
    inline void sumSample(const StepSources& sources, int i) noexcept;
    // Samples 0 .. numSamples - 1 of the rows of every other targeted destination.
    void sumStep(const StepSources& sources, int numSamples) noexcept;
    // True when some active slot targets a per-sample destination.
    bool hasPerSampleSlots() const noexcept { return perSample.size > 0; }

    // The destination's sum at sample i of the step last summed.
    float get(int destination, int i) const noexcept { return rows[(std::size_t)destination][(std::size_t)i]; }
    const float* getRow(int destination) const noexcept { return rows[(std::size_t)destination].data(); }

    // True when an active slot targets the destination (known per block, so untouched laws can be skipped).
    bool targets(int destination) const noexcept { return (targetMask >> destination) & 1u; }
    bool usesSource(int source) const noexcept { return (sourceMask >> source) & 1u; }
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
        std::array<int, numSlots> destinations{};
        int numDestinations = 0;
    };

    std::array<Slot, numSlots> slots{};
    std::array<Slot, numSlots> activeSlots{};
    int numActiveSlots = 0;
    SlotGroup perSample, perStep;
    std::uint32_t targetMask = 0;
    std::uint32_t sourceMask = 0;
    std::array<std::array<float, maxStepSize>, numModDestinations> rows{};
};

inline void ModMatrix::sumSample(const StepSources& sources, int i) noexcept
{
    for (int d = 0; d < perSample.numDestinations; ++d)
        rows[(std::size_t)perSample.destinations[(std::size_t)d]][(std::size_t)i] = 0.0f;
    for (int s = 0; s < perSample.size; ++s)
    {
        const auto& slot = perSample.slots[(std::size_t)s];
        rows[(std::size_t)slot.destination][(std::size_t)i] += sources.at(slot.source, i) * slot.amount;
    }
}
} // namespace Qorv
