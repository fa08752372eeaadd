#include "parameters/ParameterChoices.h"

juce::StringArray getSyncRateChoices()
{
    return Qorv::choiceLabels<Qorv::SyncDivision>();
}
