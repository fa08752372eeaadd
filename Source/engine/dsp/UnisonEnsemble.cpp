/*
 * Lays out and drives the unison voices that the oscillators share. prepare draws each voice's two
 * drift rates and phases, precomputes their rotations through syncDrift, draws start phases and
 * then calls updateUnison. Every setter clamps its value and calls updateUnison, which spreads the
 * sounding voices across the stack and silences the rest. advanceDriftRamp moves the drift on by a
 * step and hands the block renders a straight-line ratio per voice.
 */
#include "engine/dsp/UnisonEnsemble.h"

#include "foundation/PanLaw.h"
#include "foundation/SafeMath.h"

#include <algorithm>

namespace Qorv
{
UnisonEnsemble::UnisonEnsemble()
{
    // Each ensemble seeds its own generator, so two oscillators draw different drift rates and
    // start phases.
    random.setSeedRandomly();
}

void UnisonEnsemble::prepare(double newSampleRate) noexcept
{
    sampleRate = usableSampleRate(newSampleRate);
    for (auto& voice : voices)
    {
        const float u1 = random.nextFloat();
        const float u2 = random.nextFloat();
        const float u3 = random.nextFloat();
        const float u4 = random.nextFloat();
        // Increments are in cycles per sample: u1 = 0.5 gives 0.3 Hz, which is 6.25e-6 per sample
        // at 48000 Hz.
        voice.driftIncrementSlow = (u1 * 0.4f + 0.1f) / sampleRate; // 0.1 to 0.5 Hz
        voice.driftIncrementFast = (u2 * 1.5f + 0.5f) / sampleRate; // 0.5 to 2 Hz
        voice.driftPhaseSlow = u3;
        voice.driftPhaseFast = u4;
        // Must follow the draws, since the sines and rotation steps come from the new phases and
        // increments.
        syncDrift(voice);
    }
    for (auto& voice : voices)
    {
        voice.phase = random.nextFloat();
        // The sync phase starts at 0 here; resetPhases instead aligns it with the voice's phase.
        voice.syncPhase = 0.0f;
    }
    updateUnison();
}

void UnisonEnsemble::syncDrift(UnisonVoice& voice) noexcept
{
    setDriftSine(voice.driftPhaseSlow, voice.driftSinSlow, voice.driftCosSlow);
    setDriftSine(voice.driftPhaseFast, voice.driftSinFast, voice.driftCosFast);
    constexpr double twoPi = 6.283185307179586476925;
    // 1 - cos(x) = 2 sin^2(x / 2), without the cancellation.
    const auto versine = [](double x) { return static_cast<float>(2.0 * std::sin(0.5 * x) * std::sin(0.5 * x)); };
    // For that 6.25e-6 the angle is about 3.9e-5 rad: its versine, about 7.7e-10, survives in
    // float, whereas 1 - cos would round to 0.
    voice.driftStepSinSlow = static_cast<float>(std::sin(twoPi * voice.driftIncrementSlow));
    voice.driftStepVersineSlow = versine(twoPi * voice.driftIncrementSlow);
    voice.driftStepSinFast = static_cast<float>(std::sin(twoPi * voice.driftIncrementFast));
    voice.driftStepVersineFast = versine(twoPi * voice.driftIncrementFast);
    // A whole step of driftStepLength samples, used by advanceDriftRamp for its usual step.
    const double stepAngleSlow = twoPi * voice.driftIncrementSlow * driftStepLength;
    const double stepAngleFast = twoPi * voice.driftIncrementFast * driftStepLength;
    voice.driftLongSinSlow = static_cast<float>(std::sin(stepAngleSlow));
    voice.driftLongVersineSlow = versine(stepAngleSlow);
    voice.driftLongSinFast = static_cast<float>(std::sin(stepAngleFast));
    voice.driftLongVersineFast = versine(stepAngleFast);
}

void UnisonEnsemble::advanceDriftRamp(int numSamples, float (&start)[maxVoices], float (&slope)[maxVoices]) noexcept
{
    const float depth = driftDepth();
    const int n = activeVoiceCount();
    // Kept at least 1 so the slope's division is never by zero.
    const int length = std::max(numSamples, 1);
    for (int v = 0; v < maxVoices; ++v)
    {
        // A flat ratio of 1 for voices past the sounding ones and for empty steps; their drift
        // phases stay where they are.
        start[v] = 1.0f;
        slope[v] = 0.0f;
        if (v >= n || numSamples <= 0)
            continue;
        auto& voice = voices[v];
        // The exact ratio at the step's first sample, read before the drift moves.
        const float first = driftRatio(voice, depth);
        if (numSamples == driftStepLength)
        {
            // The usual step: one rotation per drift sine, recomputed from the phase when it wraps.
            advanceDriftSine(voice.driftPhaseSlow, voice.driftIncrementSlow * driftStepLength, voice.driftSinSlow,
                             voice.driftCosSlow, voice.driftLongSinSlow, voice.driftLongVersineSlow);
            advanceDriftSine(voice.driftPhaseFast, voice.driftIncrementFast * driftStepLength, voice.driftSinFast,
                             voice.driftCosFast, voice.driftLongSinFast, voice.driftLongVersineFast);
        }
        else
        {
            // Any other length moves the phases directly, e.g. 32 samples add 2e-4 to a 6.25e-6
            // slow phase, and the sines are evaluated anew.
            voice.driftPhaseSlow += voice.driftIncrementSlow * numSamples;
            voice.driftPhaseFast += voice.driftIncrementFast * numSamples;
            wrapPhase(voice.driftPhaseSlow);
            wrapPhase(voice.driftPhaseFast);
            setDriftSine(voice.driftPhaseSlow, voice.driftSinSlow, voice.driftCosSlow);
            setDriftSine(voice.driftPhaseFast, voice.driftSinFast, voice.driftCosFast);
        }
        start[v] = first;
        // The slope reaches the new exact ratio at sample numSamples, the one after the step's
        // last.
        slope[v] = (driftRatio(voice, depth) - first) / (float)length;
    }
}

void UnisonEnsemble::resetPhases() noexcept
{
    for (auto& voice : voices)
    {
        voice.phase = phaseReset ? 0.0f : random.nextFloat();
        voice.syncPhase = voice.phase;
    }
}

void UnisonEnsemble::updateUnison() noexcept
{
    // numVoices is a public field, so it is held to 1..8 again before it is used as a count.
    numVoices = juce::jlimit(1, maxVoices, numVoices);
    const int n = numVoices;
    // Quadratic in detune: 0.25 gives 0.01875 semitones at the outer voices, 1 gives 0.3.
    const float outerDetune = detune * detune * 30.0f / 100.0f; // semitones at the outer voices
    const float rate = static_cast<float>(sampleRate);

    float weightSum = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        auto& voice = voices[i];
        // Evenly from -1 to 1: three voices sit at -1, 0 and 1, and a single voice at 0.
        const float position = n == 1 ? 0.0f : 2.0f * static_cast<float>(i) / static_cast<float>(n - 1) - 1.0f;
        voice.detuneSemitones = outerDetune * position;
        // The centre weighs 1 and the outer voices weigh blend, e.g. 0.5 at blend 0.5.
        voice.gain = std::max(0.0f, 1.0f - std::abs(position) * (1.0f - blend));
        weightSum += voice.gain;
        constantPowerPan(position * spread, voice.panLeft, voice.panRight);
        voice.increment = std::pow(2.0f, voice.detuneSemitones / 12.0f) * frequency / rate;
    }

    // Normalised by the square root of the summed weights (not of their squares).
    if (weightSum > 0.0f)
    {
        // Three voices at blend 0.5 weigh 0.5, 1 and 0.5, sum 2, so norm is about 0.707 and the
        // gains become 0.354, 0.707 and 0.354.
        const float norm = 1.0f / std::sqrt(weightSum);
        for (int i = 0; i < n; ++i)
            voices[i].gain *= norm;
    }

    // Voices past the sounding ones get no gain and no increment, so they are silent and their
    // phases stand still.
    for (int i = n; i < maxVoices; ++i)
    {
        voices[i].gain = 0.0f;
        voices[i].increment = 0.0f;
    }
}

void UnisonEnsemble::setFrequency(float hz) noexcept
{
    frequency = clampFinite(hz, minimumFrequency, maximumFrequency, minimumFrequency);
    updateUnison();
}

void UnisonEnsemble::setNumVoices(int n) noexcept
{
    numVoices = juce::jlimit(1, maxVoices, n);
    updateUnison();
}

void UnisonEnsemble::setDetune(float amount) noexcept
{
    detune = clampFinite(amount, 0.0f, 1.0f);
    updateUnison();
}

void UnisonEnsemble::setBlend(float amount) noexcept
{
    blend = clampFinite(amount, 0.0f, 1.0f);
    updateUnison();
}

void UnisonEnsemble::setSpread(float amount) noexcept
{
    spread = clampFinite(amount, 0.0f, 1.0f);
    updateUnison();
}
} // namespace Qorv
