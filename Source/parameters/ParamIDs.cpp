/*
 * Builds the three per-slot modulation identifiers by joining "modslot", the slot number and a
 * suffix: slot 3 gives "modslot3_amount".
 */
#include "parameters/ParamIDs.h"

namespace ParamIDs
{
juce::String modSlotSourceID(int slot)
{
    return "modslot" + juce::String(slot) + "_source";
}

juce::String modSlotDestID(int slot)
{
    return "modslot" + juce::String(slot) + "_dest";
}

juce::String modSlotAmountID(int slot)
{
    return "modslot" + juce::String(slot) + "_amount";
}
} // namespace ParamIDs
