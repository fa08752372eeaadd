#include "engine/synth/ModMatrix.h"

#include "core/foundation/SafeMath.h"

namespace Qorv
{
namespace
{
// A choice value truncated toward zero when it lies in [1, count), else 0 ("Off"). NaN fails both tests.
template <typename Choice> Choice choiceOrOff(float value) noexcept
{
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
    numActiveSlots = 0;
    numTouched = 0;
    targetMask = 0;
    sourceMask = 0;
    for (const auto& slot : slots)
    {
        if (slot.source == ModSource::Off || slot.destination == ModDestination::Off)
            continue;
        activeSlots[(size_t)numActiveSlots++] = slot;
        const auto bit = 1u << (int)slot.destination;
        if ((targetMask & bit) == 0)
            touched[(size_t)numTouched++] = slot.destination;
        targetMask |= bit;
        sourceMask |= 1u << (int)slot.source;
    }
    sums.fill(0.0f);
}
} // namespace Qorv
