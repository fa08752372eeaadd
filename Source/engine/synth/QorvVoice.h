#pragma once

#include "engine/dsp/AnalogOscillator.h"
#include "engine/dsp/Envelope.h"
#include "engine/dsp/FilterPair.h"
#include "engine/dsp/Lfo.h"
#include "engine/dsp/NoiseSource.h"
#include "engine/dsp/SubOscillator.h"
#include "engine/dsp/WavetableOscillator.h"
#include "engine/synth/ModMatrix.h"
#include "engine/synth/VoiceParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace Qorv
{
class WavetableBank;

// One voice of the synthesiser: two oscillator slots (each an analog and a wavetable oscillator, one of them
// sounding), sub oscillator, noise, ring modulator, a stereo pair of filters, three envelopes, two LFOs and the
// eight-slot modulation matrix.
//
// The voice copies the parameters it uses at every note start and at the start of every rendered sub-block
// (a snapshot of atomic loads), then renders in steps of up to 64 samples: envelopes and LFOs sample by sample
// (with the matrix's sums for the LFO amounts and rates, which act on the next sample), the matrix's sums of every
// other destination for the whole step, each slot's oscillator for the whole step, then mix, ring, filters and
// amplitude. Settings that cost work to apply (unison layouts, coefficients) are applied only when they change, and
// every per-sample law that no slot modulates is evaluated once per step instead.
class QorvVoice : public juce::SynthesiserVoice
{
public:
    // A block renders in steps of at most this many samples: glide moves the pitch from step to step (so a long
    // block does not stair-step it), and the oscillators render a step one unison voice at a time.
    static constexpr int stepSize = WavetableOscillator::maxBlockSize;
    static_assert(stepSize <= AnalogOscillator::maxBlockSize, "the analog oscillator renders whole steps");
    static_assert(stepSize <= ModMatrix::maxStepSize, "the matrix sums whole steps");
    static_assert(stepSize <= FilterPair::maxStepSize, "the filter pair filters whole steps");
    static constexpr float minimumGlideTime = 0.001f;
    static constexpr float outputGain = 0.5f;

    QorvVoice();

    bool canPlaySound(juce::SynthesiserSound* sound) override;
    void startNote(int midiNoteNumber, float velocity, juce::SynthesiserSound* sound,
                   int currentPitchWheelPosition) override;
    void stopNote(float velocity, bool allowTailOff) override;
    void pitchWheelMoved(int newPitchWheelValue) override;
    void controllerMoved(int controllerNumber, int newControllerValue) override;
    void channelPressureChanged(int newChannelPressureValue) override;
    void renderNextBlock(juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    // Prepares every member for the rate (48000 Hz when the rate is not a finite value above 0).
    void prepare(double sampleRate);
    // Changes the sounding note of an active voice (Mono and Legato); with retrigger the envelopes and LFOs
    // restart from where they are.
    void legatoNoteChange(int midiNoteNumber, float velocity, bool retrigger);

    // The synthesiser hands a starting voice the channel's current mod wheel and pressure (0..1).
    void setControllerSources(float modWheel, float aftertouch);
    // True while the amplitude envelope is in its release or finished.
    bool isAmpEnvelopeReleasingOrIdle() const;

    // The parameter snapshot; a no-op without a parameter tree.
    void updateParameters();
    // Pushes the current pitch (with bend and each slot's transposition) into the oscillators.
    void updateFrequencies();
    // One glide step over numSamples: the remaining distance shrinks by e^(-t / glide time).
    void advanceGlide(int numSamples);

    double getVoiceSampleRate() const noexcept { return sampleRate; }
    float getCurrentPitch() const noexcept { return currentPitch; }
    float getTargetPitch() const noexcept { return targetPitch; }
    float getSourceValue(ModSource source) const noexcept;
    const ModMatrix& getModMatrix() const noexcept { return matrix; }

    // The matrix destinations of one oscillator slot.
    struct SlotDestinations
    {
        ModDestination pitch, level, pan, pulseWidth, detune, wtPosition, warpAmount;
    };

    // One oscillator slot: its analog and wavetable oscillators (one of them sounding), the snapshot values that the
    // render applies per sample, and the slot's rows of the step being rendered.
    struct OscillatorSlot
    {
        AnalogOscillator analog;
        WavetableOscillator wavetable;
        SlotDestinations destinations{};

        OscMode mode = OscMode::Subtractive;
        float level = 0.75f;
        float pan = 0.0f;
        float pulseWidth = 0.5f;
        float detune = 0.25f;
        float transpose = 0.0f;
        float wtPosition = 0.0f;
        float warpAmount = 0.0f;

        // The slot's output for the step, after level and pan; silence when it is not audible.
        float left[stepSize] = {}, right[stepSize] = {};
        // The oscillator's modulation rows.
        float pitchMod[stepSize] = {}, positionMod[stepSize] = {}, warpMod[stepSize] = {}, widthMod[stepSize] = {};

        void read(const VoiceParameters::Oscillator& p, const WavetableBank* bank);
        // A note starts: the unison phases restart and no pitch modulation is left over.
        void startNote();
        void setFrequency(float hz) noexcept;
        // Renders the step into left and right.
        void render(const ModMatrix& matrix, int numSamples);

    private:
        void renderWavetable(const ModMatrix& matrix, int numSamples);
        void renderAnalog(const ModMatrix& matrix, int numSamples);
        void applyLevelAndPan(const ModMatrix& matrix, int numSamples);
    };

    // One LFO with its snapshot values and its output for the step being rendered.
    struct ModLfo
    {
        Lfo lfo;
        ModSource source = ModSource::Lfo1;
        ModDestination amountDestination = ModDestination::Lfo1Amount, rateDestination = ModDestination::Lfo1Rate;

        float amount = 0.0f;
        float rateHz = 1.0f;
        // Destination sums of the previous sample: amount and rate act one sample late.
        float amountMod = 0.0f;
        float rateMod = 0.0f;
        bool amountModulated = false, rateModulated = false;

        float levels[stepSize] = {};

        void read(const VoiceParameters::Lfo& p, float hostBpm);
        // Takes the step's amount and rate modulation from the matrix's targets.
        void beginStep(const ModMatrix& matrix) noexcept;
        inline float nextSample(int i) noexcept;
        // Takes the sums of sample i for the next sample.
        inline void followMatrix(const ModMatrix& matrix, int i) noexcept;
    };

    // Shared context, written by the synthesiser.
    VoiceParameters parameters;
    const WavetableBank* wavetableBank = nullptr;
    float hostBpm = 120.0f;

    int soundingNote = -1;
    // Sums of the master volume and pan destinations at the end of the last rendered block.
    float masterVolumeMod = 0.0f;
    float masterPanMod = 0.0f;

    std::array<OscillatorSlot, 2> oscillators;
    SubOscillator subOsc;
    NoiseSource noise;
    FilterPair filters;
    Envelope ampEnvelope, filterEnvelope, modEnvelope;
    std::array<ModLfo, 2> lfos;

private:
    // The filter stage's values for one step, worked out at its start.
    struct FilterStep
    {
        float velocityScale = 1.0f;
        float envAmount = 0.0f;
        float trackedCutoff = 8000.0f;
        // The cutoff moves when an envelope amount or a destination moves it.
        bool cutoffMoves = false;
        bool cutoffModulated = false, resonanceModulated = false, driveModulated = false, envAmountModulated = false;
    };

    // The sub oscillator and the noise for one step: sounding at all, and with a modulated level.
    struct MonoStep
    {
        bool subOn = false, subModulated = false;
        bool noiseOn = false, noiseModulated = false;
    };

    void prepareMembers(double newSampleRate);
    void readEnvelope(const VoiceParameters::Envelope& p, Envelope& envelope);
    void restartModulators();
    float slotFrequency(float pitch, float transpose) const noexcept;

    // The stages of one step.
    void renderStep(float* left, float* right, int numSamples);
    // Envelopes and LFOs sample by sample, with the matrix's per-sample sums; returns the number of samples that
    // sound (the voice ends with its amplitude envelope).
    int renderModulators(int numSamples);
    // Sample i of the three envelopes; false once the amplitude envelope has ended.
    inline bool renderEnvelopes(int i) noexcept;
    ModMatrix::StepSources stepSources() const noexcept;
    FilterStep beginFilterStep();
    void followFilterModulation(const FilterStep& step, int i);
    float monoSample(const MonoStep& step, int i);
    void mixAndFilter(int numSamples);
    void applyAmplitude(float* left, float* right, int numSamples) const noexcept;
    void endStep(int numSamples) noexcept;

    double sampleRate = defaultSampleRate;
    juce::Random random;
    ModMatrix matrix;
    ModMatrix::SourceValues sources{};

    int startedNote = -1;
    int pitchBendRange = 2;
    float currentPitch = 60.0f;
    float targetPitch = 60.0f;
    float glideTime = 0.0f;
    GlideMode glideMode = GlideMode::Always;

    float subLevel = 0.0f;
    float noiseLevel = 0.0f;
    bool ringEnabled = false;
    float ringLevel = 0.0f;
    float filterCutoff = 8000.0f;
    float filterResonance = 0.1f;
    float filterDrive = 0.0f;
    float filterEnvAmount = 0.0f;
    float filterKeyTrack = 0.0f;
    float filterVelocityAmount = 0.0f;

    // Per-sample values of the step being rendered.
    float ampLevels[stepSize] = {};
    float filterEnvLevels[stepSize] = {};
    float modEnvLevels[stepSize] = {};
    // The filter pair's input per sample.
    float mixLeft[stepSize] = {}, mixRight[stepSize] = {};
};
} // namespace Qorv
