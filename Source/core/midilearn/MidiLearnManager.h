#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <map>
#include <optional>

// Binds MIDI controllers 0..127 to parameters. The bindings belong to the machine: they live in the settings file,
// never in host state or presets. The audio thread applies the table and hands a learned controller to the message
// thread; everything else runs on the message thread.
class MidiLearnManager : private juce::AsyncUpdater
{
public:
    static constexpr int numControllers = 128;
    // Controllers 120..127 are channel-mode messages (All Sound Off, Reset All Controllers, All Notes Off, ...),
    // which hosts send by themselves, on transport stop among others: they are never learned, never bound (not
    // from the settings file either) and never drive a parameter. Learning stays armed for the next real one.
    static constexpr int numLearnableControllers = 120;
    static constexpr bool isLearnable(int controller) noexcept
    {
        return controller >= 0 && controller < numLearnableControllers;
    }

    // Told on the message thread, always asynchronously, that a binding was added, removed or moved, or that
    // learning was armed or disarmed. Changes close together arrive as one call: read the manager's current state
    // rather than counting calls. Never called after the listener was removed or the manager destroyed.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void midiLearnChanged(MidiLearnManager& manager) = 0;
    };

    MidiLearnManager();
    ~MidiLearnManager() override;

    void setParameterTree(juce::AudioProcessorValueTreeState* tree);

    // Message thread only.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Arms learning: the next controller message that reaches the audio callback is bound to this parameter.
    // Arming again replaces the earlier arm; an identifier that names no parameter disarms.
    void startLearning(const juce::String& parameterID);
    void stopLearning();
    // Disarms when this parameter is the armed one; another parameter's arm stays.
    void cancelLearning(const juce::String& parameterID);
    bool isLearning() const noexcept { return learnIndex.load() >= 0; }
    juce::String getLearnParameterID() const;

    int getCCForParameter(const juce::String& parameterID) const;
    void assignCC(int controller, const juce::String& parameterID);
    void removeMapping(const juce::String& parameterID);

    juce::ValueTree toValueTree() const;
    // Replaces every binding by the tree's, without saving.
    void fromValueTree(const juce::ValueTree& tree);

    void loadFromSettings();
    void saveToSettings();

    // Audio thread: applies one controller message (number 0..127, value 0..127); a channel-mode message is
    // ignored.
    void handleControllerMessage(int controller, int value) noexcept;

    // Any thread: the parameter a controller drives now (what the audio thread reads), or nullptr.
    juce::RangedAudioParameter* getParameterForController(int controller) const noexcept
    {
        return juce::isPositiveAndBelow(controller, numControllers) ? ccTable[(size_t)controller].load() : nullptr;
    }

    const std::map<juce::String, int>& getMappings() const noexcept { return mappings; }

private:
    struct MidiLearnAssignClosure;

    // A complete set of bindings, built aside and then published, so that the live table only ever changes in the
    // entries that differ.
    struct Bindings
    {
        std::map<juce::String, int> byParameter;
        std::array<juce::RangedAudioParameter*, numControllers> table{};

        bool unbind(const juce::String& parameterID);
        void bind(int controller, const juce::String& parameterID, juce::RangedAudioParameter* parameter);
    };

    juce::RangedAudioParameter* findParameter(const juce::String& parameterID) const;
    Bindings current() const;
    Bindings parse(const juce::ValueTree& tree) const;
    std::optional<Bindings> parseStoredText(const juce::String& text) const;
    void publish(Bindings next);
    Bindings reloadFromSettings();
    void completeLearn(int controller, int parameterIndex);
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState* apvts = nullptr;
    std::array<std::atomic<juce::RangedAudioParameter*>, numControllers> ccTable{};
    std::map<juce::String, int> mappings;

    // The learn request crosses threads as one atomic parameter index (-1 = not learning), so the audio thread can
    // never see half of a new identifier when the editor re-arms.
    std::atomic<int> learnIndex{-1};
    juce::String learnParameterID;

    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MidiLearnManager)
    JUCE_DECLARE_NON_COPYABLE(MidiLearnManager)
};
