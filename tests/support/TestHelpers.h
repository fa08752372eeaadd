#pragma once

#include "core/processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The Linux message queue's own dispatch step; plug-in builds have no modal loops to run it for us.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

// The audio thread's objects, which the processor keeps from the editor.
struct ProcessorInternals
{
    static Qorv::QorvSynth& synth(QORVAudioProcessor& p) { return p.synth; }
    static Qorv::DriveUnit& drive(QORVAudioProcessor& p) { return p.drive; }
    static Qorv::ChorusUnit& chorus(QORVAudioProcessor& p) { return p.chorus; }
    static Qorv::DelayUnit& delay(QORVAudioProcessor& p) { return p.delay; }
    static Qorv::ReverbUnit& reverb(QORVAudioProcessor& p) { return p.reverb; }
};

namespace QorvTest
{
inline Qorv::QorvSynth& synth(QORVAudioProcessor& p)
{
    return ProcessorInternals::synth(p);
}
inline Qorv::DriveUnit& drive(QORVAudioProcessor& p)
{
    return ProcessorInternals::drive(p);
}
inline Qorv::ChorusUnit& chorus(QORVAudioProcessor& p)
{
    return ProcessorInternals::chorus(p);
}
inline Qorv::DelayUnit& delay(QORVAudioProcessor& p)
{
    return ProcessorInternals::delay(p);
}
inline Qorv::ReverbUnit& reverb(QORVAudioProcessor& p)
{
    return ProcessorInternals::reverb(p);
}

// Delivers every message posted so far (learned controllers, async updates).
inline void pumpMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

inline juce::RangedAudioParameter& param(QORVAudioProcessor& p, const juce::String& id)
{
    auto* parameter = p.getParameterTree().getParameter(id);
    if (parameter == nullptr)
        throw std::runtime_error(("no parameter " + id).toStdString());
    return *parameter;
}

inline float plainValue(QORVAudioProcessor& p, const juce::String& id)
{
    return p.getParameterTree().getRawParameterValue(id)->load();
}

inline void setPlain(QORVAudioProcessor& p, const juce::String& id, float value)
{
    auto& parameter = param(p, id);
    parameter.setValueNotifyingHost(parameter.convertTo0to1(value));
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
