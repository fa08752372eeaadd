#pragma once

#include "core/audio/DcBlocker.h"
#include "core/audio/MasterStage.h"
#include "core/audio/ScopeRing.h"
#include "core/midilearn/MidiLearnManager.h"
#include "core/processor/AbSnapshots.h"
#include "core/processor/HostListeners.h"
#include "engine/effects/ChorusUnit.h"
#include "engine/effects/DelayUnit.h"
#include "engine/effects/DriveUnit.h"
#include "engine/effects/ReverbUnit.h"
#include "engine/synth/QorvSynth.h"
#include "engine/wavetable/WavetableBank.h"
#include "parameters/RawParameter.h"
#include "presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class QORVAudioProcessor : public juce::AudioProcessor, public juce::VST3ClientExtensions
{
public:
    QORVAudioProcessor();
    ~QORVAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    void addListener(juce::AudioProcessorListener* listener) override;
    void removeListener(juce::AudioProcessorListener* listener) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    // The VST3 host's component handler and application object (see HostListeners): the name tells which hosts
    // want the restarts they ask for only after their own call has returned.
    void setIComponentHandler(Steinberg::FUnknown* handler) override;
    void setIHostApplication(Steinberg::FUnknown* application) override;

    // The editor chose a preset (‹ ›, the preset menu, INIT, "Reset to Init") and the preset manager holds it: the
    // host hears the program parameter as the user's edit, then, for an entry of the program list, that the list's
    // current program changed.
    void announceProgramChange();

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // What the editor works with, each safe to use from the message thread while audio runs: the tree, the preset
    // manager and MIDI learn are built for the message thread and meet the audio thread only as their own notes
    // say, the keyboard state locks itself, and the wavetable bank is filled in the constructor and only read after.
    // The synthesiser and the effect units are the audio thread's alone and have no accessor.
    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return apvts; }
    const juce::AudioProcessorValueTreeState& getParameterTree() const noexcept { return apvts; }
    Qorv::PresetManager& getPresetManager() noexcept { return presetManager; }
    // The editor's A/B snapshots live here, so that they outlive every window of this instance.
    Qorv::AbSnapshots& getAbSnapshots() noexcept { return abSnapshots; }
    MidiLearnManager& getMidiLearn() noexcept { return midiLearn; }
    const Qorv::WavetableBank& getWavetableBank() const noexcept { return wavetableBank; }
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }

    // Meter values for the editor; written by the audio thread, read without locks.
    struct OutputPeaks
    {
        float left = 0.0f, right = 0.0f;
    };
    OutputPeaks getOutputPeaks() const noexcept;
    float getOutputLevel() const noexcept;
    float getCpuLoad() const noexcept { return cpuLoad.load(std::memory_order_relaxed); }
    float getHostBpm() const noexcept { return hostBpm.load(std::memory_order_relaxed); }
    juce::int64 getLastMidiTimeMs() const noexcept { return lastMidiTimeMs.load(std::memory_order_relaxed); }
    bool isMidiActive() const noexcept;
    // How long the MIDI light stays on after the last block that carried MIDI.
    static constexpr juce::int64 midiLitMs = 150;
    // True while less than midiLitMs have passed since the stamp; never before the first stamp (0), and not while
    // the clock reads earlier than the stamp (a wall clock set back), which would otherwise keep the light on.
    static bool isMidiActiveAt(juce::int64 lastMidiMs, juce::int64 nowMs) noexcept;
    int getNumActiveVoices() const noexcept;
    // The monotonic clock's time (Qorv::monotonicMs) at the end of the last block that updated the meters; 0 before
    // the first one and after the engine was released.
    juce::int64 getLastBlockMs() const noexcept { return lastBlockMs.load(std::memory_order_relaxed); }
    // How long after the last block the displays fall to rest: a host may stop calling the processor without
    // releasing it, and what the meters last showed is no longer coming out.
    static constexpr juce::int64 restAfterMs = 500;
    // True while less than restAfterMs have passed since the stamp; never before the first stamp (0). A clock read
    // a moment before the audio thread stamped counts as fresh.
    static bool isAudioRunningAt(juce::int64 lastBlockMs, juce::int64 nowMs) noexcept;
    const Qorv::ScopeRing& getScope() const noexcept { return scope; }
    int getScopeWriteIndex() const noexcept { return scope.getWriteIndex(); }
    float getScopeSample(int i) const noexcept { return scope.getSample(i); }
    double getCurrentSampleRate() const noexcept { return currentSampleRate.load(std::memory_order_relaxed); }

private:
    // Tests reach the audio thread's objects through this; the editor has no way to them.
    friend struct ProcessorInternals;

    struct EffectParameters
    {
        Qorv::RawParameter driveBypass, driveType, driveAmount, driveTone, driveOutput, driveMix;
        Qorv::RawParameter chorusBypass, chorusRate, chorusDepth, chorusVoices, chorusSpread, chorusMix;
        Qorv::RawParameter delayBypass, delayTimeL, delayTimeR, delaySync, delaySyncRateL, delaySyncRateR;
        Qorv::RawParameter delayFeedback, delayTone, delayPingPong, delayMix;
        Qorv::RawParameter reverbBypass, reverbSize, reverbDamping, reverbPredelay, reverbWidth, reverbMix;
        Qorv::RawParameter masterVolume, masterPan;
    };

    void bindParameters();
    void handleLearnedControllers(const juce::MidiBuffer& midi);
    void updateTempoFromPlayHead();
    void updateEffectParameters();
    void runEffectChain(juce::AudioBuffer<float>& buffer);
    void applyMasterStage(juce::AudioBuffer<float>& buffer);

    juce::AudioProcessorValueTreeState apvts;
    Qorv::PresetManager presetManager;
    Qorv::AbSnapshots abSnapshots{presetManager};
    juce::MidiKeyboardState keyboardState;
    Qorv::QorvSynth synth;
    Qorv::WavetableBank wavetableBank;
    MidiLearnManager midiLearn;
    Qorv::DriveUnit drive;
    Qorv::ChorusUnit chorus;
    Qorv::DelayUnit delay;
    Qorv::ReverbUnit reverb;

    std::atomic<double> currentSampleRate{48000.0};
    std::atomic<float> hostBpm{120.0f};
    std::atomic<float> outputPeakLeft{0.0f}, outputPeakRight{0.0f};
    std::atomic<float> cpuLoad{0.0f};
    std::atomic<juce::int64> lastMidiTimeMs{0};
    std::atomic<juce::int64> lastBlockMs{0};
    Qorv::ScopeRing scope;
    Qorv::DcBlocker dcBlocker;
    Qorv::MasterStage masterStage;

    EffectParameters params;
    HostListeners hostListeners{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QORVAudioProcessor)
};
