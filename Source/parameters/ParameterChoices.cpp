#include "parameters/ParameterChoices.h"

#include <cmath>

int Qorv::choiceEntryOf(float plainValue)
{
    if (!std::isfinite(plainValue))
        return -1;
    // Bounded before the conversion: a float beyond int's range has no defined int value.
    return (int)juce::jlimit(-1.0f, 1.0e6f, plainValue + 0.5f);
}

juce::StringArray getSyncRateChoices()
{
    return Qorv::choiceLabels<Qorv::SyncDivision>();
}
