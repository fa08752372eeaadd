#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>

// Binds MIDI controllers 0..127 to parameters. The bindings belong to the machine: they live in the settings file,
// never in host state or presets. The audio thread applies the table and hands a learned controller to the message
// thread; everything else runs on the message thread.
class MidiLearnManager
{
public:
    static constexpr int numControllers = 128;

    MidiLearnManager();
    ~MidiLearnManager();

    void setParameterTree(juce::AudioProcessorValueTreeState* tree);

    // Arms learning: the next controller message that reaches the audio callback is bound to this parameter.
    void startLearning(const juce::String& parameterID);
    bool isLearning() const noexcept { return learnIndex.load() >= 0; }
    juce::String getLearnParameterID() const;

    int getCCForParameter(const juce::String& parameterID) const;
    void assignCC(int controller, const juce::String& parameterID);
    void removeMapping(const juce::String& parameterID);

    juce::ValueTree toValueTree() const;
    void fromValueTree(const juce::ValueTree& tree);

    void loadFromSettings();
    void saveToSettings();

    // Audio thread: applies one controller message (number 0..127, value 0..127).
    void handleControllerMessage(int controller, int value) noexcept;

    // Optional, called on the message thread after a learned binding was made.
    std::function<void()> onMappingsChanged;

    const std::map<juce::String, int>& getMappings() const noexcept { return mappings; }

private:
    struct MidiLearnAssignClosure;

    juce::RangedAudioParameter* findParameter(const juce::String& parameterID) const;
    bool applyStoredText(const juce::String& text);
    void reloadFromSettings();
    void assignWithoutSaving(int controller, const juce::String& parameterID);
    bool removeWithoutSaving(const juce::String& parameterID);
    void completeLearn(int controller, int parameterIndex);

    juce::AudioProcessorValueTreeState* apvts = nullptr;
    std::array<std::atomic<juce::RangedAudioParameter*>, numControllers> ccTable{};
    std::map<juce::String, int> mappings;

    // The learn request crosses threads as one atomic parameter index (-1 = not learning), so the audio thread can
    // never see half of a new identifier when the editor re-arms.
    std::atomic<int> learnIndex{-1};
    juce::String learnParameterID;
    bool loading = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MidiLearnManager)
    JUCE_DECLARE_NON_COPYABLE(MidiLearnManager)
};
