#include "core/processor/HostListeners.h"

#include "core/processor/Vst3Interfaces.h"

#include <algorithm>

HostListeners::HostListeners(juce::AudioProcessor& p) : processor(p) {}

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

void HostListeners::setHostApplication(Steinberg::FUnknown* application)
{
    deferred.setHostApplication(application);
}

void HostListeners::runUnreported(const std::function<void()>& change)
{
    const juce::ScopedLock sl(lock);
    for (auto* listener : listeners)
        processor.juce::AudioProcessor::removeListener(listener);
    change();
    for (auto* listener : listeners)
        processor.juce::AudioProcessor::addListener(listener);
    rereadAllValues();
}

// Runs under runUnreported's lock, so that a controller the host terminates on another thread meanwhile waits for
// the end of the re-read instead of going away under it.
void HostListeners::rereadAllValues()
{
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

void HostListeners::programChosen([[maybe_unused]] int program, [[maybe_unused]] ChosenBy by)
{
#if QORV_TALKS_TO_VST3
    // The list is the controller's own (the wrapper publishes the programs as one list); without one the host has
    // no program list to follow.
    std::vector<int> lists;
    {
        const juce::ScopedLock sl(lock);
        for (auto* listener : listeners)
        {
            auto* controller = dynamic_cast<Steinberg::Vst::IEditController*>(listener);
            void* found = nullptr;
            if (controller == nullptr ||
                controller->queryInterface(Steinberg::Vst::IUnitInfo_iid, &found) != Steinberg::kResultOk ||
                found == nullptr)
                continue;
            auto* units = static_cast<Steinberg::Vst::IUnitInfo*>(found);
            Steinberg::Vst::ProgramListInfo info{};
            if (units->getProgramListCount() > 0 && units->getProgramListInfo(0, info) == Steinberg::kResultOk)
                lists.push_back((int)info.id);
            units->release();
        }
    }
    for (const int list : lists)
        deferred.notifyProgramListChange(list, program, by == ChosenBy::host);
#endif
}
