#pragma once

#include "parameters/ParameterChoices.h"
#include "parameters/RawParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace Qorv
{
class QorvVoice;
class WavetableBank;

// The processor's synthesiser: 16 voices on the framework's synthesiser, with Poly, Mono and Legato voice modes,
// a held-note stack for the mono modes' fallback, a polyphony limit from "voice_count", and the shared context
// (parameters, wavetables, tempo, controller positions) handed to the voices.
class QorvSynth : public juce::Synthesiser
{
public:
    static constexpr int numVoices = 16;
    static constexpr int heldNoteCapacity = 128;

    struct HeldNote
    {
        int midiChannel = 1;
        int midiNoteNumber = 0;
        float velocity = 0.0f;
    };

    QorvSynth();
    ~QorvSynth() override;

    void noteOn(int midiChannel, int midiNoteNumber, float velocity) override;
    void noteOff(int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff) override;
    void allNotesOff(int midiChannel, bool allowTailOff) override;
    void handleController(int midiChannel, int controllerNumber, int controllerValue) override;
    void handleChannelPressure(int midiChannel, int channelPressureValue) override;

    void setParameterTree(juce::AudioProcessorValueTreeState& tree);
    void setWavetableBank(const WavetableBank* bank);
    void setHostTempo(float bpm);
    void prepare(double sampleRate);

    // Once per block, before rendering: takes up a changed voice mode (see takeUpVoiceMode).
    void updateVoiceMode();

    void getMasterModulation(float& volume, float& pan);
    QorvVoice* getMonoVoice();

    // The voice-mode parameter as it stands now; note handling acts in the mode it last took up.
    VoiceMode getVoiceMode() const noexcept;
    void stopOtherVoices(QorvVoice* keep);
    juce::SynthesiserSound* findSoundFor(int midiChannel, int midiNoteNumber) const;

    // Number of voices sounding at the end of the last rendered block or the last stop of all notes; readable from
    // any thread.
    int getActiveVoiceCount() const noexcept { return activeVoiceCount.load(std::memory_order_relaxed); }

    int getNumHeldNotes() const noexcept { return numHeldNotes; }
    const HeldNote& getHeldNote(int index) const noexcept { return heldNotes[(size_t)index]; }

    juce::AudioProcessorValueTreeState* parameters = nullptr;

protected:
    void renderVoices(juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples) override;
    void renderVoices(juce::AudioBuffer<double>& outputAudio, int startSample, int numSamples) override;

private:
    template <typename Fn> void forEachQorvVoice(Fn&& fn);

    void pushHeldNote(int midiChannel, int midiNoteNumber, float velocity) noexcept;
    bool removeHeldNote(int midiChannel, int midiNoteNumber) noexcept;
    void clearHeldNotes(int midiChannel) noexcept;
    void startNoteOnVoice(juce::SynthesiserVoice* voice, juce::SynthesiserSound* sound, int midiChannel,
                          int midiNoteNumber, float velocity);
    juce::SynthesiserVoice* findVoiceForNewNote(juce::SynthesiserSound* sound, int midiChannel, int midiNoteNumber);
    juce::SynthesiserVoice* findActiveVoiceToSteal(int midiNoteNumber) const;
    int countActiveVoices() const;
    int getVoiceLimit() const noexcept;
    void takeUpVoiceMode();

    std::array<HeldNote, heldNoteCapacity> heldNotes{};
    int numHeldNotes = 0;

    // Last mod wheel and channel pressure per MIDI channel (index 1..16), so that a new note starts with the
    // wheel where it stands rather than where its voice last saw it.
    std::array<float, 17> modWheelByChannel{};
    std::array<float, 17> pressureByChannel{};

    RawParameter voiceModeParameter, voiceCountParameter;
    // The mode that note-on, note-off and the block's voice handling act in. It follows the parameter only through
    // takeUpVoiceMode, so a change from the message thread in the middle of a block cannot start a note in one mode
    // and have it handled, or released, in the other.
    VoiceMode voiceMode = VoiceMode::Poly;
    std::atomic<int> activeVoiceCount{0};
};
} // namespace Qorv
