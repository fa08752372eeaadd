#include "support/TestHelpers.h"

#include <juce_events/juce_events.h>

#include <stdexcept>

namespace juce
{
// The Linux message queue's own dispatch step; plug-in builds have no modal loops to run it for us.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace QorvTest
{
void pumpMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

juce::RangedAudioParameter& param(QORVAudioProcessor& p, const juce::String& id)
{
    auto* parameter = p.getParameterTree().getParameter(id);
    if (parameter == nullptr)
        throw std::runtime_error(("no parameter " + id).toStdString());
    return *parameter;
}

float plainValue(QORVAudioProcessor& p, const juce::String& id)
{
    return p.getParameterTree().getRawParameterValue(id)->load();
}

void setPlain(QORVAudioProcessor& p, const juce::String& id, float value)
{
    auto& parameter = param(p, id);
    parameter.setValueNotifyingHost(parameter.convertTo0to1(value));
}

juce::AudioBuffer<float> renderBlock(QORVAudioProcessor& p, int numSamples, int numChannels, juce::MidiBuffer midi)
{
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    buffer.clear();
    p.processBlock(buffer, midi);
    return buffer;
}
} // namespace QorvTest
