#include "core/processor/ParameterValues.h"

#include <cmath>
#include <optional>

namespace Qorv
{
namespace
{
// How many neighbours of the normalised value are tried on either side; one or two suffice in practice.
constexpr int neighboursToTry = 8;

struct Setting
{
    float normalised; // what to set
    float plain;      // what the parameter then holds
};

float heldPlainValue(const juce::RangedAudioParameter& parameter)
{
    if (auto* p = dynamic_cast<const juce::AudioParameterFloat*>(&parameter))
        return p->get();
    if (auto* p = dynamic_cast<const juce::AudioParameterInt*>(&parameter))
        return (float)p->get();
    if (auto* p = dynamic_cast<const juce::AudioParameterChoice*>(&parameter))
        return (float)p->getIndex();
    if (auto* p = dynamic_cast<const juce::AudioParameterBool*>(&parameter))
        return p->get() ? 1.0f : 0.0f;
    return parameter.convertFrom0to1(parameter.getValue());
}

// A float parameter stores its plain value and works its normalised value out again, and through a skewed range the
// two conversions can disagree in the last bit. Of the target normalised value and its nearest neighbours, the first
// that gives the target back and holds the plain value is chosen; failing that, the first that gives the target
// back. A stepped parameter holds only values on its grid.
Setting settingFor(const juce::RangedAudioParameter& parameter, float plain)
{
    const float target = parameter.convertTo0to1(plain);
    if (dynamic_cast<const juce::AudioParameterFloat*>(&parameter) == nullptr)
    {
        const float onGrid = parameter.convertFrom0to1(target);
        return {parameter.convertTo0to1(onGrid), onGrid};
    }

    const auto& range = parameter.getNormalisableRange();
    const float wanted = juce::jlimit(range.start, range.end, plain);
    std::optional<float> roundTrips;
    float up = target, down = target;
    for (int i = 0; i <= neighboursToTry; ++i)
    {
        for (const float candidate : {up, down})
        {
            const float candidatePlain = parameter.convertFrom0to1(candidate);
            if (parameter.convertTo0to1(candidatePlain) != target)
                continue;
            if (candidatePlain == wanted)
                return {candidate, wanted};
            if (!roundTrips)
                roundTrips = candidate;
        }
        up = std::nextafter(up, 1.0f);
        down = std::nextafter(down, 0.0f);
    }
    const float normalised = roundTrips.value_or(target);
    return {normalised, parameter.convertFrom0to1(normalised)};
}
} // namespace

float savedPlainValue(const juce::RangedAudioParameter& parameter)
{
    return settingFor(parameter, heldPlainValue(parameter)).plain;
}

void restorePlainValue(juce::RangedAudioParameter& parameter, float plain)
{
    const auto setting = settingFor(parameter, plain);
    if (parameter.getValue() != parameter.convertTo0to1(setting.plain) || heldPlainValue(parameter) != setting.plain)
        parameter.setValueNotifyingHost(setting.normalised);
}
} // namespace Qorv
