#pragma once

#include "core/processor/DeferredComponentHandler.h"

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
//
// The re-read runs inside the host's call, on the host's thread, as the wrapper's own answer to a state does: the
// controller then holds the program's values before the host's next step, and a value the host sets right after
// is never overwritten by a late re-read. Where a host cannot take a restart inside its own call, the
// DeferredComponentHandler holds the controller's restart back until the call has returned.
class HostListeners
{
public:
    explicit HostListeners(juce::AudioProcessor& processor);

    // What the processor's addListener and removeListener do: the base class's, recorded here.
    void add(juce::AudioProcessorListener* listener);
    void remove(juce::AudioProcessorListener* listener);

    // The VST3 host's component handler and application object, as the wrapper hands them over.
    void setHostHandler(Steinberg::FUnknown* handler);
    void setHostApplication(Steinberg::FUnknown* application);

    // Runs the change with every listener detached, then has every host read every value again.
    void runUnreported(const std::function<void()>& change);

    // Whose choice a program is: the user's, in the plug-in, or the host's own (its setCurrentProgram).
    enum class ChosenBy
    {
        user,
        host
    };

    // A program chosen: once the wrapper has reported it, the host hears that the program list's current program is
    // now `program`. Hosts that follow a plug-in's program only that way (Ardour) show it. Which hosts hear of their
    // own choice is the DeferredComponentHandler's to say.
    void programChosen(int program, ChosenBy by);

private:
    void rereadAllValues();

    juce::AudioProcessor& processor;
    juce::CriticalSection lock;
    std::vector<juce::AudioProcessorListener*> listeners;
    DeferredComponentHandler deferred;

    JUCE_DECLARE_NON_COPYABLE(HostListeners)
};
