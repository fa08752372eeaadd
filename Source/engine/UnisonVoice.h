#pragma once

#include "engine/FastExp.h"
#include "engine/FastSine.h"

#include <juce_core/juce_core.h>

namespace Qorv
{
// One of the up to eight copies that an oscillator plays at once: its phase, detune, weight, constant-power pan and
// its slow random pitch wander. `syncPhase` is the second read cycle of the wavetable's Sync warp; the analog
// oscillator leaves it alone.
struct UnisonVoice
{
    float phase = 0.0f;
    float syncPhase = 0.0f;
    float increment = 0.0f;
    float detuneSemitones = 0.0f;
    float gain = 1.0f;
    float panLeft = 0.7071f;
    float panRight = 0.7071f;
    float driftPhaseSlow = 0.0f;
    float driftPhaseFast = 0.0f;
    float driftIncrementSlow = 0.0f;
    float driftIncrementFast = 0.0f;
};

// Reduces a phase into [0, 1). Subtracting 1 once is not enough once the step reaches a whole cycle (high notes
// transposed up, or a low sample rate), so anything at or past 1 is reduced with floor.
inline void wrapPhase(float& phase) noexcept
{
    if (phase >= 1.0f)
        phase -= std::floor(phase);
}

// The unison voices of one oscillator and the arithmetic that both oscillator kinds share: the layout (detune,
// weights, pans, increments), the drift, the start phases and the oscillator's own random generator. The
// oscillators derive from it and add their waveforms.
class UnisonEnsemble
{
public:
    static constexpr int maxVoices = 8;
    static constexpr float minimumFrequency = 0.001f;
    static constexpr float maximumFrequency = 1.0e6f;
    static constexpr float maxPitchModSemitones = 192.0f;

    UnisonEnsemble();

    // Stores the rate, draws drift rates and phases and all start phases, then lays the voices out.
    void prepare(double newSampleRate) noexcept;
    // Start phases of a note: all 0 with phaseReset, otherwise fresh random ones. The drift runs on.
    void resetPhases() noexcept;
    // Recomputes detune, weights, pans and increments from the settings below.
    void updateUnison() noexcept;

    void setFrequency(float hz) noexcept;
    void setNumVoices(int n) noexcept;
    void setDetune(float amount) noexcept;
    void setBlend(float amount) noexcept;
    void setSpread(float amount) noexcept;

    // Pitch ratio of the pitch modulation, once per rendered sample for all unison voices.
    // Held to +-192 semitones (the most the modulation can ask for), so a wild value cannot overflow the phase step.
    float pitchRatio() const noexcept
    {
        const float semitones = std::isfinite(pitchModSemitones)
                                    ? juce::jlimit(-maxPitchModSemitones, maxPitchModSemitones, pitchModSemitones)
                                    : 0.0f;
        return semitones == 0.0f ? 1.0f : fastExp2(semitones / 12.0f);
    }
    // Octaves of wander per unit of the two drift sines, once per rendered sample: at most +-10 cents at drift 1.
    float driftDepth() const noexcept { return drift * 10.0f / 1200.0f * (2.0f / 3.0f); }
    // Reads the drift sines at the voice's drift phases, advances them, and returns the voice's drift ratio.
    static inline float advanceDrift(UnisonVoice& voice, float depth) noexcept;

    // Sounding voices, safe to loop over even if numVoices was written directly.
    int activeVoiceCount() const noexcept
    {
        return numVoices < 1 ? 1 : (numVoices > maxVoices ? maxVoices : numVoices);
    }

    double getSampleRate() const noexcept { return sampleRate; }

    UnisonVoice voices[maxVoices];
    int numVoices = 1;
    float frequency = 440.0f;
    float detune = 0.25f;
    float blend = 0.5f;
    float spread = 0.5f;
    float drift = 0.25f;
    bool phaseReset = false;
    float pitchModSemitones = 0.0f;
    double sampleRate = 48000.0;
    juce::Random random;
};

inline float UnisonEnsemble::advanceDrift(UnisonVoice& voice, float depth) noexcept
{
    float ratio = 1.0f;
    if (depth != 0.0f)
    {
        const float slow = sinTwoPi(voice.driftPhaseSlow);
        const float fast = sinTwoPi(voice.driftPhaseFast);
        ratio = fastExp2((fast * 0.5f + slow) * depth);
    }
    voice.driftPhaseSlow += voice.driftIncrementSlow;
    voice.driftPhaseFast += voice.driftIncrementFast;
    wrapPhase(voice.driftPhaseSlow);
    wrapPhase(voice.driftPhaseFast);
    return ratio;
}
} // namespace Qorv
