#pragma once

#include "support/TempFolder.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <map>

namespace QorvTest
{
// A preset document with the given children, e.g. {{"filter_cutoff", "500"}}; a value of nullptr leaves the
// "value" attribute out.
struct ParamEntry
{
    const char* id;
    const char* value;
};

inline juce::String presetText(std::initializer_list<ParamEntry> entries, const juce::String& root = "QORV")
{
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n";
    for (const auto& e : entries)
    {
        text << "  <PARAM id=\"" << e.id << "\"";
        if (e.value != nullptr)
            text << " value=\"" << e.value << "\"";
        text << "/>\n";
    }
    return text + "</" + root + ">\n";
}

inline std::vector<juce::RangedAudioParameter*> allParameters(QORVAudioProcessor& p)
{
    std::vector<juce::RangedAudioParameter*> result;
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            result.push_back(ranged);
    return result;
}

// Every parameter's plain value by identifier.
inline std::map<juce::String, float> snapshot(QORVAudioProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* parameter : allParameters(p))
        values[parameter->paramID] = parameter->convertFrom0to1(parameter->getValue());
    return values;
}

inline float defaultPlain(QORVAudioProcessor& p, const juce::String& id)
{
    auto& parameter = param(p, id);
    return parameter.convertFrom0to1(parameter.getDefaultValue());
}

// Counts the value changes announced for each parameter while it is alive.
class ChangeCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ChangeCounter(QORVAudioProcessor& p) : parameters(allParameters(p))
    {
        for (auto* parameter : parameters)
            parameter->addListener(this);
    }
    ~ChangeCounter() override
    {
        for (auto* parameter : parameters)
            parameter->removeListener(this);
    }

    std::map<int, int> counts; // parameter index -> announced changes
    std::map<int, std::vector<float>> values;

private:
    void parameterValueChanged(int index, float newValue) override
    {
        ++counts[index];
        values[index].push_back(newValue);
    }
    void parameterGestureChanged(int, bool) override {}

    std::vector<juce::RangedAudioParameter*> parameters;
};
// A processor with its preset manager and a scratch folder for preset files.
class PresetTest : public ::testing::Test
{
protected:
    // Moves every parameter away from its default, so that a preset that forgot to restore one shows it.
    void scrambleAllParameters()
    {
        for (auto* parameter : allParameters(processor))
            parameter->setValueNotifyingHost(parameter->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
    }

    QORVAudioProcessor processor;
    Qorv::PresetManager& manager = processor.getPresetManager();
    TempFolder folder;
};
} // namespace QorvTest
