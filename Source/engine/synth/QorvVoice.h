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
// (a snapshot of atomic loads), then renders in steps of up to 64 samples: envelopes, LFOs and the matrix sample by
// sample, then each slot's oscillator for the whole step, then mix, ring, filters and amplitude sample by sample.
// Settings that cost work to apply (unison layouts, coefficients) are applied only when they change, and every
// per-sample law that no slot modulates is evaluated once per step instead.
class QorvVoice : public juce::SynthesiserVoice
{
public:
    // A block renders in steps of at most this many samples: glide moves the pitch from step to step (so a long
    // block does not stair-step it), and the oscillators render a step one unison voice at a time.
    static constexpr int stepSize = WavetableOscillator::maxBlockSize;
    static_assert(stepSize <= AnalogOscillator::maxBlockSize, "the analog oscillator renders whole steps");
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
    float getSourceValue(int source) const noexcept;
    const ModMatrix& getModMatrix() const noexcept { return matrix; }

    // Shared context, written by the synthesiser.
    VoiceParameters parameters;
    const WavetableBank* wavetableBank = nullptr;
    float hostBpm = 120.0f;

    int soundingNote = -1;
    // Sums of the master volume and pan destinations at the end of the last rendered block.
    float masterVolumeMod = 0.0f;
    float masterPanMod = 0.0f;

    AnalogOscillator analogOsc1, analogOsc2;
    WavetableOscillator wavetableOsc1, wavetableOsc2;
    SubOscillator subOsc;
    NoiseSource noise;
    FilterPair filters;
    Envelope ampEnvelope, filterEnvelope, modEnvelope;
    Lfo lfo1, lfo2;

private:
    // The snapshot values of one oscillator slot that the render applies per sample.
    struct SlotSettings
    {
        int mode = 0; // 0 analog, 1 wavetable
        float level = 0.75f;
        float pan = 0.0f;
        float pulseWidth = 0.5f;
        float detune = 0.25f;
        float transpose = 0.0f;
        float wtPosition = 0.0f;
        float warpAmount = 0.0f;
    };

    struct LfoSettings
    {
        float amount = 0.0f;
        float rateHz = 1.0f;
        // Destination sums of the previous sample: amount and rate act one sample late.
        float amountMod = 0.0f;
        float rateMod = 0.0f;
    };

    void prepareMembers(double newSampleRate);
    void readOscillatorSlot(const VoiceParameters::Oscillator& p, SlotSettings& s, AnalogOscillator& analog,
                            WavetableOscillator& wavetable);
    void readEnvelope(const VoiceParameters::Envelope& p, Envelope& envelope);
    void readLfo(const VoiceParameters::Lfo& p, Lfo& lfo, LfoSettings& settings);
    void restartModulators();
    void renderStep(float* left, float* right, int numSamples);
    void renderSlot(SlotSettings& slot, AnalogOscillator& analog, WavetableOscillator& wavetable, int pitchDest,
                    int widthDest, int detuneDest, int positionDest, int warpDest, float* left, float* right,
                    int numSamples);
    float slotFrequency(float pitch, float transpose) const noexcept;
    static bool isLfoFeedback(int destination) noexcept;
    // The sources that move within a step, at sample i of it.
    void setMovingSources(int i) noexcept;
    // The step's values of a moving source; nullptr for one that holds still for the step.
    const float* movingSource(int source) const noexcept;

    double sampleRate = defaultSampleRate;
    juce::Random random;
    ModMatrix matrix;
    ModMatrix::SourceValues sources{};

    SlotSettings slot1, slot2;
    LfoSettings lfo1Settings, lfo2Settings;

    int startedNote = -1;
    int pitchBendRange = 2;
    float currentPitch = 60.0f;
    float targetPitch = 60.0f;
    float glideTime = 0.0f;
    int glideMode = 0;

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
    float modEnvLevels[stepSize] = {}, lfo1Levels[stepSize] = {}, lfo2Levels[stepSize] = {};
    // The matrix's sums per destination and sample of the step.
    float destSums[numModDestinations][stepSize] = {};
    std::uint32_t rowsTargetMask = 0; // the matrix's targets when destSums was last cleared
    float slotPitch[stepSize] = {}, slotPosition[stepSize] = {}, slotWarp[stepSize] = {}, slotWidth[stepSize] = {};
    float slotLeft1[stepSize] = {}, slotRight1[stepSize] = {}, slotLeft2[stepSize] = {}, slotRight2[stepSize] = {};
    // The filter pair's input per sample.
    float mixLeft[stepSize] = {}, mixRight[stepSize] = {};
};
} // namespace Qorv
