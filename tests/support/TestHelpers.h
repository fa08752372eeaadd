#pragma once

#include "core/parameters/ParameterChoices.h"
#include "core/processor/PluginProcessor.h"

namespace QorvTest
{
// Delivers every message posted so far (learned controllers, async updates).
void pumpMessages();

// The processor's parameter of that id; throws when there is none, so that a renamed id fails loudly.
juce::RangedAudioParameter& param(QORVAudioProcessor& p, const juce::String& id);

float plainValue(QORVAudioProcessor& p, const juce::String& id);

// Sets a parameter by its plain value, as a host would (through the normalised value, notifying listeners).
void setPlain(QORVAudioProcessor& p, const juce::String& id, float value);

// A choice parameter set by name; the tree holds the choice's index.
template <typename Choice, typename = std::enable_if_t<std::is_enum_v<Choice>>>
void setPlain(QORVAudioProcessor& p, const juce::String& id, Choice choice)
{
    setPlain(p, id, Qorv::choiceValue(choice));
}

// Renders one block of silence-in through the processor and returns the buffer.
juce::AudioBuffer<float> renderBlock(QORVAudioProcessor& p, int numSamples, int numChannels = 2,
                                     juce::MidiBuffer midi = {});
} // namespace QorvTest
