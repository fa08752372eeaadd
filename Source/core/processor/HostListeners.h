#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

// The processor's listeners as the plug-in wrappers register them, so that a change the host asked for (a program
// change) reaches the host as "every value changed, read them again" rather than as edits.
//
// The VST3 wrapper of JUCE 7.0.5 reports every parameter change it hears on the message thread as a user edit
// (performEdit), unless its own state restore is running, and no kind of AudioProcessor::updateHostDisplay makes it
// re-read the values and restart the host with kParamValuesChanged without an edit of the program parameter. A
// host that hears edits during its own program change records them as the user's and, on reload, replays them
// over the restored state. So the change runs with the listeners detached, and the wrapper's controller is then
// asked to re-read every value from the processor (its setComponentState, which ignores the stream it is given and
// restarts the host with kParamValuesChanged).
class HostListeners
{
public:
    explicit HostListeners(juce::AudioProcessor& processor);

    // What the processor's addListener and removeListener do: the base class's, recorded here.
    void add(juce::AudioProcessorListener* listener);
    void remove(juce::AudioProcessorListener* listener);

    // Runs the change with every listener detached, then has each host read every value again, on the calling
    // thread: the host's own program change arrives on the thread it calls its controller on, which is where it
    // wants to hear back (on Linux that is not the plug-in's message thread while no editor is open).
    void runUnreported(const std::function<void()>& change);

private:
    void rereadAllValues();

    juce::AudioProcessor& processor;
    juce::CriticalSection lock;
    std::vector<juce::AudioProcessorListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE(HostListeners)
};
