#include "core/processor/HostListeners.h"

#include <algorithm>

#if JucePlugin_Build_VST3 && __has_include(<pluginterfaces/vst/ivsteditcontroller.h>)
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wshadow", "-Wunused-parameter", "-Wnon-virtual-dtor",
                                    "-Wzero-as-null-pointer-constant")
#include <pluginterfaces/vst/ivsteditcontroller.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
#define QORV_TALKS_TO_VST3_CONTROLLER 1
#else
#define QORV_TALKS_TO_VST3_CONTROLLER 0
#endif

HostListeners::HostListeners(juce::AudioProcessor& p) : processor(p) {}

// Under the lock, so that a listener that comes or goes while a change runs waits for its end and is never left
// attached to, or detached from, the processor by mistake.
void HostListeners::add(juce::AudioProcessorListener* listener)
{
    const juce::ScopedLock sl(lock);
    processor.juce::AudioProcessor::addListener(listener);
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void HostListeners::remove(juce::AudioProcessorListener* listener)
{
    const juce::ScopedLock sl(lock);
    processor.juce::AudioProcessor::removeListener(listener);
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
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

    rereadAllValues();
}

void HostListeners::rereadAllValues()
{
    std::vector<juce::AudioProcessorListener*> current;
    {
        const juce::ScopedLock sl(lock);
        current = listeners;
    }
#if QORV_TALKS_TO_VST3_CONTROLLER
    for (auto* listener : current)
        if (auto* controller = dynamic_cast<Steinberg::Vst::IEditController*>(listener))
            controller->setComponentState(nullptr);
#endif
    // Every other kind of host learns it from the program change; for the VST3 wrapper, whose program parameter now
    // holds the current program, this reports nothing more.
    processor.updateHostDisplay(
        juce::AudioProcessor::ChangeDetails().withProgramChanged(true).withParameterInfoChanged(true));
}
