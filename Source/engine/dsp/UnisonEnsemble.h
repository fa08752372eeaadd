#pragma once

#include "engine/dsp/OscillatorLimits.h"
#include "engine/dsp/UnisonVoice.h"
#include "foundation/FastExp.h"
#include "foundation/FastSine.h"
#include "foundation/Phase.h"
#include "foundation/SafeMath.h"

#include <juce_core/juce_core.h>

namespace Qorv
{
// The unison voices of one oscillator and the arithmetic that both oscillator kinds share: the layout (detune,
// weights, pans, increments), the drift, the start phases and the oscillator's own random generator. The
// oscillators derive from it and add their waveforms.
class UnisonEnsemble
{
public:
    static constexpr int maxVoices = 8;
    // The voices' usual step: advanceDriftRamp rotates the drift sines over a step of this length instead of
    // evaluating them anew.
    static constexpr int driftStepLength = 64;
    static constexpr float minimumFrequency = 0.001f;
    static constexpr float maximumFrequency = maximumOscillatorFrequency;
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
    // Recomputes a voice's drift sines and rotation steps from its drift phases and increments; prepare does this
    // for every voice after drawing them.
    static void syncDrift(UnisonVoice& voice) noexcept;
    // The drift of a whole step of numSamples for the sounding voices, for the oscillators' block renders: the
    // ratio of sample i is start[v] + i slope[v], a straight line through the exact ratios at the step's first
    // sample and at the one after its last (the drift moves by at most a millionth of its range per sample, so the
    // line is within 1e-9 of the curve over a step of 64). The drift phases move on by numSamples and their sines
    // are recomputed. Voices past the sounding ones get a ratio of 1 and keep their drift.
    void advanceDriftRamp(int numSamples, float (&start)[maxVoices], float (&slope)[maxVoices]) noexcept;

    // The phase step of sample i of a block render for a unison voice: its increment, times its drift ratio on the
    // step's line (advanceDriftRamp), times the sample's pitch ratio. T is float or simd::Vec (several voices).
    template <typename T> static T blockStep(T increment, T driftStart, T driftSlope, int i, float pitchRatio) noexcept
    {
        return increment * (driftStart + driftSlope * T((float)i)) * T(pitchRatio);
    }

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
    double sampleRate = defaultSampleRate;
    juce::Random random;

private:
    // The drift ratio at the voice's current drift sines.
    static inline float driftRatio(const UnisonVoice& voice, float depth) noexcept;
    // One drift oscillator: the phase advances, and its sine and cosine rotate with it (or are recomputed at a wrap).
    static inline void advanceDriftSine(double& phase, double increment, float& sine, float& cosine, float stepSine,
                                        float stepVersine) noexcept;
    static inline void setDriftSine(double phase, float& sine, float& cosine) noexcept;
};

inline float UnisonEnsemble::driftRatio(const UnisonVoice& voice, float depth) noexcept
{
    if (depth == 0.0f)
        return 1.0f;
    // The wander is at most 10 cents (|y| < 0.006), where 1 + y + y^2 / 2 is closer to 2^octaves than the
    // table (error below 4e-8).
    const float y = (voice.driftSinFast * 0.5f + voice.driftSinSlow) * depth * 0.693147181f;
    return 1.0f + y * (1.0f + y * 0.5f);
}

inline float UnisonEnsemble::advanceDrift(UnisonVoice& voice, float depth) noexcept
{
    const float ratio = driftRatio(voice, depth);

    advanceDriftSine(voice.driftPhaseSlow, voice.driftIncrementSlow, voice.driftSinSlow, voice.driftCosSlow,
                     voice.driftStepSinSlow, voice.driftStepVersineSlow);
    advanceDriftSine(voice.driftPhaseFast, voice.driftIncrementFast, voice.driftSinFast, voice.driftCosFast,
                     voice.driftStepSinFast, voice.driftStepVersineFast);
    return ratio;
}

inline void UnisonEnsemble::advanceDriftSine(double& phase, double increment, float& sine, float& cosine,
                                             float stepSine, float stepVersine) noexcept
{
    // The rotation gathers rounding error from step to step; starting it afresh from the phase at every eighth of
    // a cycle (and at the wrap) keeps the carried sine within a few millionths of the exact one even for the slowest
    // drift, whose cycle lasts ten seconds.
    const double before = phase;
    phase += increment;
    if (phase >= 1.0 || (int)(phase * 8.0) != (int)(before * 8.0))
    {
        wrapPhase(phase);
        setDriftSine(phase, sine, cosine);
        return;
    }
    const float s = sine + (cosine * stepSine - sine * stepVersine);
    cosine = cosine - (sine * stepSine + cosine * stepVersine);
    sine = s;
}

inline void UnisonEnsemble::setDriftSine(double phase, float& sine, float& cosine) noexcept
{
    const float p = static_cast<float>(phase);
    sine = sinTwoPi(p);
    cosine = sinTwoPi(p + 0.25f);
}
} // namespace Qorv
