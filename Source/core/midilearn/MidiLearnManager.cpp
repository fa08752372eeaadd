#include "core/midilearn/MidiLearnManager.h"

#include "core/settings/SettingsFile.h"
#include "foundation/UntrustedXml.h"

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
    cancelPendingUpdate();
    masterReference.clear();
}

void MidiLearnManager::setParameterTree(juce::AudioProcessorValueTreeState* tree)
{
    apvts = tree;
}

void MidiLearnManager::addListener(Listener* listener)
{
    listeners.add(listener);
}

void MidiLearnManager::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void MidiLearnManager::handleAsyncUpdate()
{
    // GCC takes the list's own bookkeeping of its running iteration for a dangling pointer.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdangling-pointer")
    listeners.call([this](Listener& l) { l.midiLearnChanged(*this); });
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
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
    {
        // Keeping the earlier arm would bind the next controller to a parameter the user no longer asked for.
        stopLearning();
        return;
    }
    learnParameterID = parameterID;
    learnIndex.store(parameter->getParameterIndex());
    triggerAsyncUpdate();
}

void MidiLearnManager::stopLearning()
{
    learnIndex.store(-1);
    learnParameterID.clear();
    triggerAsyncUpdate();
}

void MidiLearnManager::cancelLearning(const juce::String& parameterID)
{
    if (parameterID.isNotEmpty() && getLearnParameterID() == parameterID)
        stopLearning();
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

bool MidiLearnManager::Bindings::unbind(const juce::String& parameterID)
{
    const auto it = byParameter.find(parameterID);
    if (it == byParameter.end())
        return false;
    if (juce::isPositiveAndBelow(it->second, numControllers))
        table[(size_t)it->second] = nullptr;
    byParameter.erase(it);
    return true;
}

void MidiLearnManager::Bindings::bind(int controller, const juce::String& parameterID,
                                      juce::RangedAudioParameter* parameter)
{
    // One controller per parameter and one parameter per controller: the new binding takes both from older ones.
    unbind(parameterID);
    if (auto* previous = table[(size_t)controller])
        byParameter.erase(previous->paramID);
    table[(size_t)controller] = parameter;
    byParameter[parameterID] = controller;
}

MidiLearnManager::Bindings MidiLearnManager::current() const
{
    Bindings bindings;
    bindings.byParameter = mappings;
    for (size_t i = 0; i < ccTable.size(); ++i)
        bindings.table[i] = ccTable[i].load();
    return bindings;
}

void MidiLearnManager::publish(Bindings next)
{
    // The audio thread reads the table without a lock, so only the entries that differ are written: a controller
    // whose binding stays is never seen unmapped while another binding changes.
    bool changed = false;
    for (size_t i = 0; i < ccTable.size(); ++i)
    {
        if (ccTable[i].load() != next.table[i])
        {
            ccTable[i].store(next.table[i]);
            changed = true;
        }
    }
    if (mappings != next.byParameter)
    {
        mappings = std::move(next.byParameter);
        changed = true;
    }
    if (changed)
        triggerAsyncUpdate();
}

MidiLearnManager::Bindings MidiLearnManager::parse(const juce::ValueTree& tree) const
{
    Bindings bindings;
    if (!tree.hasType(midiLearnType))
        return bindings;

    for (const auto& child : tree)
    {
        if (!child.hasType(mapType))
            continue;
        const auto parameterID = child.getProperty(paramProperty, juce::String()).toString();
        const int controller = child.getProperty(ccProperty).toString().getIntValue();
        if (auto* parameter = findParameter(parameterID); parameter != nullptr && isLearnable(controller))
            bindings.bind(controller, parameterID, parameter);
    }
    return bindings;
}

std::optional<MidiLearnManager::Bindings> MidiLearnManager::parseStoredText(const juce::String& text) const
{
    if (text.isEmpty())
        return Bindings{};
    if (auto xml = Qorv::parseUntrustedXml(text))
        return parse(juce::ValueTree::fromXml(*xml));
    return std::nullopt;
}

MidiLearnManager::Bindings MidiLearnManager::reloadFromSettings()
{
    // Another instance may have changed the bindings since we read them; start from what is stored.
    auto stored = parseStoredText(readStoredText());
    return stored.has_value() ? std::move(*stored) : current();
}

void MidiLearnManager::assignCC(int controller, const juce::String& parameterID)
{
    auto* parameter = findParameter(parameterID);
    if (parameter == nullptr || !isLearnable(controller))
        return;

    auto next = reloadFromSettings();
    next.bind(controller, parameterID, parameter);
    publish(std::move(next));
    saveToSettings();
}

void MidiLearnManager::removeMapping(const juce::String& parameterID)
{
    auto next = reloadFromSettings();
    const bool removed = next.unbind(parameterID);
    publish(std::move(next));
    if (removed)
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
    publish(parse(tree));
}

void MidiLearnManager::loadFromSettings()
{
    if (auto stored = parseStoredText(readStoredText()))
        publish(std::move(*stored));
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
    // Checked before the arm is taken, so that a host's All Notes Off on stop cannot use it up.
    if (!isLearnable(controller))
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
    // Learning ended on the audio thread, which cannot notify; listeners hear of it here, bound or not.
    triggerAsyncUpdate();
    if (apvts == nullptr)
        return;

    const auto& parameters = apvts->processor.getParameters();
    if (!juce::isPositiveAndBelow(parameterIndex, parameters.size()))
        return;

    if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(parameters[parameterIndex]))
        assignCC(controller, parameter->paramID);
}
