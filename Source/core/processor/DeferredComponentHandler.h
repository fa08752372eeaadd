#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Steinberg
{
class FUnknown;
}

// Puts a go-between into the VST3 wrapper's controller in place of the host's component handler, so that the
// controller's restart requests ("read every value again", "the titles changed") reach the host only after the host's
// own call into the plug-in has returned, posted to the message thread and coalesced. Edits and gestures pass straight
// through: they are the user's, made on the message thread, and the host wants them in order.
//
// Hosts may hold their locks while they call the plug-in. Ardour holds a non-recursive plug-in mutex while it loads a
// preset (a program, or one of its own stored states) and takes the same mutex in its restartComponent: the JUCE
// 7.0.5 wrapper answers a host's setComponentState with restartComponent at once, inside that call, and the host
// would wait for itself for ever.
//
// The wrapper hands the processor the host's handler (VST3ClientExtensions::setIComponentHandler) when it connects,
// just before it registers its controller as a processor listener; the go-between goes in when both are known. A
// host that sets its handler only after connecting is never seen here and keeps hearing the wrapper directly.
class DeferredComponentHandler
{
public:
    DeferredComponentHandler();
    ~DeferredComponentHandler();

    // The host's handler as the wrapper hands it over; null forgets it.
    void setHostHandler(Steinberg::FUnknown* handler);

    // A processor listener came or went; the go-between sits in the one that is the wrapper's controller.
    void listenerAdded(juce::AudioProcessorListener* listener);
    void listenerRemoved(juce::AudioProcessorListener* listener);

    // The go-between itself: the wrapper's controller holds a reference of its own and may outlive the processor,
    // so it is counted rather than owned.
    struct Relay;

private:
    void installIfReady();
    void uninstall();

    std::mutex mutex;
    Steinberg::FUnknown* hostHandler = nullptr; // referenced while held
    juce::AudioProcessorListener* controller = nullptr;
    Relay* relay = nullptr; // referenced while held

    JUCE_DECLARE_NON_COPYABLE(DeferredComponentHandler)
};
