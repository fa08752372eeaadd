#pragma once

#include "core/processor/PluginProcessor.h"
#include "parameters/ParameterChoices.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>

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
// Delivers messages as they come until done() holds or the time is up; whether it held. A timer of its own wakes the
// loop when nothing else comes (a window that gets no frames posts nothing).
bool runMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
// Delivers messages as they come for that long.
void runMessagesFor(std::chrono::milliseconds duration);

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
