#include "core/processor/HostListeners.h"

#include "core/processor/Vst3Interfaces.h"

#include <algorithm>
#include <atomic>
#include <mutex>

// What a queued re-read needs to find out whether its listeners still exist. The destructor clears `owner` under the
// mutex, which a running re-read holds, so the re-read never outlives what it reads.
struct HostListeners::Pending
{
    explicit Pending(HostListeners* o) : owner(o) {}
    std::mutex mutex;
    HostListeners* owner;
    std::atomic<bool> posted{false};
};

HostListeners::HostListeners(juce::AudioProcessor& p) : processor(p), pending(std::make_shared<Pending>(this)) {}

HostListeners::~HostListeners()
{
    const std::lock_guard<std::mutex> guard(pending->mutex);
    pending->owner = nullptr;
}

// Under the lock, so that a listener that comes or goes while a change runs waits for its end and is never left
// attached to, or detached from, the processor by mistake.
void HostListeners::add(juce::AudioProcessorListener* listener)
{
    {
        const juce::ScopedLock sl(lock);
        processor.juce::AudioProcessor::addListener(listener);
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
    }
    deferred.listenerAdded(listener);
}

void HostListeners::remove(juce::AudioProcessorListener* listener)
{
    deferred.listenerRemoved(listener);
    const juce::ScopedLock sl(lock);
    processor.juce::AudioProcessor::removeListener(listener);
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void HostListeners::setHostHandler(Steinberg::FUnknown* handler)
{
    deferred.setHostHandler(handler);
}

void HostListeners::runUnreported(const std::function<void()>& change)
{
    {
        const juce::ScopedLock sl(lock);
        for (auto* listener : listeners)
            processor.juce::AudioProcessor::removeListener(listener);
        change();
        for (auto* listener : listeners)
            processor.juce::AudioProcessor::addListener(listener);
    }

    postReread();
}

void HostListeners::postReread()
{
    if (pending->posted.exchange(true))
        return;
    const bool queued = juce::MessageManager::callAsync(
        [state = pending]
        {
            // Cleared first: a change that comes while this one reads is read again after it.
            state->posted = false;
            const std::lock_guard<std::mutex> guard(state->mutex);
            if (state->owner != nullptr)
                state->owner->rereadAllValues();
        });
    if (!queued)
        pending->posted = false;
}

// Under the lock, so that a controller the host terminates meanwhile waits for the end of the re-read instead of
// going away under it. Nothing here calls the host while a relay defers its restarts.
void HostListeners::rereadAllValues()
{
    const juce::ScopedLock sl(lock);
#if QORV_TALKS_TO_VST3
    for (auto* listener : listeners)
        if (auto* controller = dynamic_cast<Steinberg::Vst::IEditController*>(listener))
            controller->setComponentState(nullptr);
#endif
    // Every other kind of host learns it from the program change; for the VST3 wrapper, whose program parameter now
    // holds the current program, this reports nothing more.
    processor.updateHostDisplay(
        juce::AudioProcessor::ChangeDetails().withProgramChanged(true).withParameterInfoChanged(true));
}
