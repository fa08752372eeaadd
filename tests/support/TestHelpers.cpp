/*
 * Drives the message queue by hand and reaches the processor's parameters and audio by id for
 * tests. runMessagesUntil dispatches one queued message at a time until its condition holds or the
 * time is up, and runMessagesFor and pumpMessages reuse that dispatch step.
 */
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
bool runMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    struct Wake : juce::Timer
    {
        void timerCallback() override {}
    } wake;
    // The 50 ms timer posts a message at least that often, so the blocking dispatch below returns
    // and the deadline is checked even when nothing else arrives.
    wake.startTimer(50);
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        juce::dispatchNextMessageOnSystemQueue(false);
    }
    return true;
}

void runMessagesFor(std::chrono::milliseconds duration)
{
    // A condition that never holds runs the loop for the whole duration.
    runMessagesUntil([] { return false; }, duration);
}

void pumpMessages()
{
    // The cap of 1000 ends the loop even if each message posts another; it also stops once the
    // queue is empty.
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
    // Cleared so the processor starts from silence.
    buffer.clear();
    p.processBlock(buffer, midi);
    return buffer;
}
} // namespace QorvTest
