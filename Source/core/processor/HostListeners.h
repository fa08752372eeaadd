#pragma once

#include "core/processor/DeferredComponentHandler.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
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
//
// That re-read calls the host back, so it never runs inside the host's own call: hosts hold locks there (Ardour
// waits for itself for ever). It is posted to the message thread, and a burst of changes is re-read once, after
// the last of them.
class HostListeners
{
public:
    explicit HostListeners(juce::AudioProcessor& processor);
    // Waits for a re-read that is running on the message thread; one still queued finds nothing to do.
    ~HostListeners();

    // What the processor's addListener and removeListener do: the base class's, recorded here.
    void add(juce::AudioProcessorListener* listener);
    void remove(juce::AudioProcessorListener* listener);

    // The VST3 host's component handler, as the wrapper hands it over (see DeferredComponentHandler).
    void setHostHandler(Steinberg::FUnknown* handler);

    // Runs the change at once with every listener detached; every host reads every value again once the message
    // thread comes round to it.
    void runUnreported(const std::function<void()>& change);

private:
    struct Pending;

    void postReread();
    void rereadAllValues();

    juce::AudioProcessor& processor;
    juce::CriticalSection lock;
    std::vector<juce::AudioProcessorListener*> listeners;
    DeferredComponentHandler deferred;
    std::shared_ptr<Pending> pending;

    JUCE_DECLARE_NON_COPYABLE(HostListeners)
};
