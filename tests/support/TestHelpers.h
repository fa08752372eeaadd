#pragma once

#include "core/parameters/ParameterChoices.h"
#include "core/processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The Linux message queue's own dispatch step; plug-in builds have no modal loops to run it for us.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace QorvTest
{
// Delivers every message posted so far (learned controllers, async updates).
inline void pumpMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

inline juce::RangedAudioParameter& param(QORVAudioProcessor& p, const juce::String& id)
{
    auto* parameter = p.apvts.getParameter(id);
    if (parameter == nullptr)
        throw std::runtime_error(("no parameter " + id).toStdString());
    return *parameter;
}

inline float plainValue(QORVAudioProcessor& p, const juce::String& id)
{
    return p.apvts.getRawParameterValue(id)->load();
}

inline void setPlain(QORVAudioProcessor& p, const juce::String& id, float value)
{
    auto& parameter = param(p, id);
    parameter.setValueNotifyingHost(parameter.convertTo0to1(value));
}

// A choice parameter set by name; the tree holds the choice's index.
template <typename Choice, typename = std::enable_if_t<std::is_enum_v<Choice>>>
void setPlain(QORVAudioProcessor& p, const juce::String& id, Choice choice)
{
    setPlain(p, id, Qorv::choiceValue(choice));
}

// Renders one block of silence-in through the processor and returns the buffer.
inline juce::AudioBuffer<float> renderBlock(QORVAudioProcessor& p, int numSamples, int numChannels = 2,
                                            juce::MidiBuffer midi = {})
{
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    buffer.clear();
    p.processBlock(buffer, midi);
    return buffer;
}
} // namespace QorvTest
