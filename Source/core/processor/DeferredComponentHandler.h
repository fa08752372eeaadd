#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>

namespace Steinberg
{
class FUnknown;
}

// The host's component handler as the VST3 wrapper hands it over, and, in the hosts that need one
// (HostKind::wantsRestartsAfterItsCalls), a go-between in the wrapper's controller that holds the controller's
// restart requests ("read every value again", "the titles changed") back until the host's own call into the plug-in
// has returned: they are posted to the message thread and merged. Edits and gestures pass straight through: they are
// the user's, made on the message thread, and the host wants them in order. Every other host hears the controller
// directly, on its own thread and inside its own call where it made one, as JUCE's wrapper talks to it.
//
// The wrapper hands the processor the host's handler (VST3ClientExtensions::setIComponentHandler) and the host's
// application object (setIHostApplication) when it connects, just before it registers its controller as a processor
// listener; the go-between goes in when all three are known. A host that sets its handler only after connecting is
// never seen here and keeps hearing the wrapper directly.
class DeferredComponentHandler
{
public:
    DeferredComponentHandler();
    ~DeferredComponentHandler();

    // The host's handler as the wrapper hands it over; null forgets it.
    void setHostHandler(Steinberg::FUnknown* handler);
    // The host's application object, which names the host.
    void setHostApplication(Steinberg::FUnknown* application);

    // A processor listener came or went; the go-between sits in the one that is the wrapper's controller.
    void listenerAdded(juce::AudioProcessorListener* listener);
    void listenerRemoved(juce::AudioProcessorListener* listener);

    // Tells the host's unit handler that the program of `listId` is now `program`, after whatever the controller has
    // asked of the host before: at once, or, where the go-between defers the controller's restarts, right after them.
    //
    // A program the host set itself is told back only behind a deferred restart. Ardour marks its preset as loaded
    // when its own load returns, and counts the values that the later restart makes it read as edits of that preset;
    // the notice after them has it mark the preset as loaded again (it reads the program parameter and records that
    // program, without loading it again). A host that hears its restart inside its own call needs no such word.
    void notifyProgramListChange(int listId, int program, bool setByTheHost);

    // The go-between itself: the wrapper's controller holds a reference of its own and may outlive the processor,
    // so it is counted rather than owned.
    struct Relay;

private:
    void installIfReady();
    void uninstall(bool controllerStays);

    std::mutex mutex;
    Steinberg::FUnknown* hostHandler = nullptr; // referenced while held
    bool deferRestarts = false;
    juce::AudioProcessorListener* controller = nullptr;
    Relay* relay = nullptr; // referenced while held

    JUCE_DECLARE_NON_COPYABLE(DeferredComponentHandler)
};
