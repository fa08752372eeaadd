#pragma once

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
    // The drift phases advance by a few millionths per sample: in float they would round by a percent of a cycle
    // over one period, so they are doubles.
    double driftPhaseSlow = 0.0;
    double driftPhaseFast = 0.0;
    double driftIncrementSlow = 0.0;
    double driftIncrementFast = 0.0;

    // sin and cos of 2 pi times each drift phase, carried along by a rotation per sample instead of two library
    // sines, and recomputed from the phase at every eighth of a cycle (and by prepare, which draws the phases).
    float driftSinSlow = 0.0f, driftCosSlow = 1.0f;
    float driftSinFast = 0.0f, driftCosFast = 1.0f;
    // The rotation per sample: sin and 1 - cos of 2 pi times each drift increment. The cosine is kept as its
    // distance from 1, which float holds precisely, so the carried sines keep their amplitude.
    float driftStepSinSlow = 0.0f, driftStepVersineSlow = 0.0f;
    float driftStepSinFast = 0.0f, driftStepVersineFast = 0.0f;
    // The same rotation over a whole step of UnisonEnsemble::driftStepLength samples, for advanceDriftRamp.
    float driftLongSinSlow = 0.0f, driftLongVersineSlow = 0.0f;
    float driftLongSinFast = 0.0f, driftLongVersineFast = 0.0f;
};
} // namespace Qorv
