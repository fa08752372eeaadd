#include "core/midilearn/MidiLearnManager.h"

#include "core/foundation/UntrustedXml.h"
#include "core/settings/SettingsFile.h"

namespace
{
const juce::Identifier midiLearnType{"MIDI_LEARN"};
const juce::Identifier mapType{"Map"};
const juce::Identifier paramProperty{"param"};
const juce::Identifier ccProperty{"cc"};

juce::String readStoredText()
{
    juce::ApplicationProperties properties;
    properties.setStorageParameters(getSettingsFileOptions());
    if (auto* settings = properties.getUserSettings())
        return settings->getValue(SettingsKeys::midiLearnMappings, {});
    return {};
}
} // namespace

// Carries a learned controller from the audio thread to the message thread. It holds a weak reference, because the
// plug-in may be destroyed before the message is delivered.
struct MidiLearnManager::MidiLearnAssignClosure
{
    juce::WeakReference<MidiLearnManager> manager;
    int controller;
    int parameterIndex;

    void operator()() const
    {
        if (auto* m = manager.get())
            m->completeLearn(controller, parameterIndex);
    }
};

MidiLearnManager::MidiLearnManager()
{
    for (auto& entry : ccTable)
        entry.store(nullptr);
    // Creates the shared weak-reference master now, so that the audio thread never allocates it.
    juce::WeakReference<MidiLearnManager> warmUp(this);
}

MidiLearnManager::~MidiLearnManager()
{
    masterReference.clear();
}

void MidiLearnManager::setParameterTree(juce::AudioProcessorValueTreeState* tree)
{
    apvts = tree;
}

juce::RangedAudioParameter* MidiLearnManager::findParameter(const juce::String& parameterID) const
{
    if (apvts == nullptr || parameterID.isEmpty())
        return nullptr;
    return apvts->getParameter(parameterID);
}

void MidiLearnManager::startLearning(const juce::String& parameterID)
{
    auto* parameter = findParameter(parameterID);
    if (parameter == nullptr)
        return;
    learnParameterID = parameterID;
    learnIndex.store(parameter->getParameterIndex());
}

juce::String MidiLearnManager::getLearnParameterID() const
{
    return isLearning() ? learnParameterID : juce::String();
}

int MidiLearnManager::getCCForParameter(const juce::String& parameterID) const
{
    const auto it = mappings.find(parameterID);
    return it == mappings.end() ? -1 : it->second;
}

bool MidiLearnManager::removeWithoutSaving(const juce::String& parameterID)
{
    const auto it = mappings.find(parameterID);
    if (it == mappings.end())
        return false;
    if (juce::isPositiveAndBelow(it->second, numControllers))
        ccTable[(size_t)it->second].store(nullptr);
    mappings.erase(it);
    return true;
}

void MidiLearnManager::assignWithoutSaving(int controller, const juce::String& parameterID)
{
    auto* parameter = findParameter(parameterID);
    if (parameter == nullptr || !juce::isPositiveAndBelow(controller, numControllers))
        return;

    removeWithoutSaving(parameterID);

    if (auto* previous = ccTable[(size_t)controller].load())
    {
        for (auto it = mappings.begin(); it != mappings.end();)
        {
            if (findParameter(it->first) == previous)
                it = mappings.erase(it);
            else
                ++it;
        }
    }

    ccTable[(size_t)controller].store(parameter);
    mappings[parameterID] = controller;
}

void MidiLearnManager::reloadFromSettings()
{
    // Another instance may have changed the bindings since we read them; start from what is stored.
    const juce::ScopedValueSetter<bool> guard(loading, true);
    applyStoredText(readStoredText());
}

void MidiLearnManager::assignCC(int controller, const juce::String& parameterID)
{
    if (findParameter(parameterID) == nullptr || !juce::isPositiveAndBelow(controller, numControllers))
        return;

    if (loading)
    {
        assignWithoutSaving(controller, parameterID);
        return;
    }

    reloadFromSettings();
    assignWithoutSaving(controller, parameterID);
    saveToSettings();
}

void MidiLearnManager::removeMapping(const juce::String& parameterID)
{
    if (loading)
    {
        removeWithoutSaving(parameterID);
        return;
    }

    reloadFromSettings();
    if (removeWithoutSaving(parameterID))
        saveToSettings();
}

juce::ValueTree MidiLearnManager::toValueTree() const
{
    juce::ValueTree tree(midiLearnType);
    for (const auto& [parameterID, controller] : mappings)
    {
        juce::ValueTree map(mapType);
        map.setProperty(paramProperty, parameterID, nullptr);
        map.setProperty(ccProperty, controller, nullptr);
        tree.appendChild(map, nullptr);
    }
    return tree;
}

void MidiLearnManager::fromValueTree(const juce::ValueTree& tree)
{
    for (auto& entry : ccTable)
        entry.store(nullptr);
    mappings.clear();

    if (!tree.hasType(midiLearnType))
        return;

    const juce::ScopedValueSetter<bool> guard(loading, true);
    for (const auto& child : tree)
    {
        if (!child.hasType(mapType))
            continue;
        const auto parameterID = child.getProperty(paramProperty, juce::String()).toString();
        const int controller = child.getProperty(ccProperty).toString().getIntValue();
        assignCC(controller, parameterID);
    }
}

bool MidiLearnManager::applyStoredText(const juce::String& text)
{
    if (text.isEmpty())
    {
        fromValueTree({});
        return true;
    }

    if (auto xml = Qorv::parseUntrustedXml(text))
    {
        fromValueTree(juce::ValueTree::fromXml(*xml));
        return true;
    }
    return false;
}

void MidiLearnManager::loadFromSettings()
{
    applyStoredText(readStoredText());
}

void MidiLearnManager::saveToSettings()
{
    juce::String text;
    if (auto xml = toValueTree().createXml())
        text = xml->toString();

    juce::ApplicationProperties properties;
    properties.setStorageParameters(getSettingsFileOptions());
    if (auto* settings = properties.getUserSettings())
    {
        settings->setValue(SettingsKeys::midiLearnMappings, text);
        properties.saveIfNeeded();
    }
}

void MidiLearnManager::handleControllerMessage(int controller, int value) noexcept
{
    if (!juce::isPositiveAndBelow(controller, numControllers))
        return;

    const int index = learnIndex.exchange(-1);
    if (index >= 0)
    {
        // The one allocation of the audio callback: a learned controller is rare and user-initiated.
        juce::MessageManager::callAsync(
            MidiLearnAssignClosure{juce::WeakReference<MidiLearnManager>(this), controller, index});
        return;
    }

    if (auto* parameter = ccTable[(size_t)controller].load())
        parameter->setValueNotifyingHost(juce::jlimit(0.0f, 1.0f, (float)value / 127.0f));
}

void MidiLearnManager::completeLearn(int controller, int parameterIndex)
{
    if (apvts == nullptr)
        return;

    const auto& parameters = apvts->processor.getParameters();
    if (!juce::isPositiveAndBelow(parameterIndex, parameters.size()))
        return;

    if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(parameters[parameterIndex]))
    {
        assignCC(controller, parameter->paramID);
        if (onMappingsChanged)
            onMappingsChanged();
    }
}
