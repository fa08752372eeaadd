#pragma once

#include "parameters/RawParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace Qorv
{
// Every parameter a voice reads, resolved to its atomic plain value when the tree is bound (on the message thread,
// before audio runs), so that the voice's per-block snapshot is a row of atomic loads: no identifier is built and
// no parameter is looked up by name on the audio thread.
class VoiceParameters
{
public:
    struct Oscillator
    {
        RawParameter mode, waveform, pulseWidth, drift, unisonVoices, unisonDetune, unisonBlend, unisonSpread,
            unisonPhase, octave, semi, fine, level, pan, wtTable, wtPosition, wtWarpMode, wtWarpAmount;
    };

    struct Envelope
    {
        RawParameter attack, decay, sustain, release, velocity, curve;
    };

    struct Lfo
    {
        RawParameter shape, rateFree, rateSync, syncEnabled, retrigger, fadeIn, phase, amount;
    };

    struct Slot
    {
        RawParameter source, destination, amount;
    };

    VoiceParameters() = default;
    VoiceParameters(const VoiceParameters&) = delete;
    VoiceParameters& operator=(const VoiceParameters&) = delete;

    // Looks every parameter up in the tree; call again to move to another tree.
    void bind(juce::AudioProcessorValueTreeState& tree);
    // The bound tree; nullptr until bind.
    juce::AudioProcessorValueTreeState* getTree() const noexcept { return tree; }

    Oscillator osc1, osc2;
    RawParameter subWaveform, subOctave, subLevel;
    RawParameter noiseColor, noiseFilter, noiseLevel;
    RawParameter ringEnabled, ringLevel;
    RawParameter filterType, filterCutoff, filterResonance, filterDrive, filterKeyTrack, filterEnvAmount, filterVelEnv;
    Envelope ampEnv, filterEnv, modEnv;
    Lfo lfo1, lfo2;
    std::array<Slot, 8> slots;
    RawParameter pitchBendRange, glideTime, glideMode;

private:
    juce::AudioProcessorValueTreeState* tree = nullptr;
};
} // namespace Qorv
