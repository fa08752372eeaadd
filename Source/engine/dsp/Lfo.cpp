/*
 * Sets up the LFO, clamps its parameters and handles the phase wrap and random draws;
 * getNextSample in the header advances the phase and calls wrapPhase when it reaches 1. heldRandom
 * feeds SampleAndHold, and smoothFrom and smoothTo are the ends of the Random shape's ramp.
 * prepare must come first so that setRate and setFadeIn use the current sample rate.
 */
#include "engine/dsp/Lfo.h"

#include "foundation/FastExp.h"
#include "foundation/Phase.h"
#include "foundation/SafeMath.h"
#include "foundation/TempoSync.h"

namespace Qorv
{
Lfo::Lfo()
{
    heldRandom = draw();
    smoothFrom = draw();
    smoothTo = draw();
}

void Lfo::prepare(double newSampleRate) noexcept
{
    sampleRate = usableSampleRate(newSampleRate);
    inverseSampleRate = 1.0 / sampleRate;
    reset();
}

void Lfo::reset() noexcept
{
    phase = startPhase;
    fadeCounter = 0.0f;
    drawAll();
}

void Lfo::drawAll() noexcept
{
    heldRandom = draw();
    smoothFrom = draw();
    smoothTo = draw();
}

void Lfo::setFadeIn(float seconds) noexcept
{
    const double s = clampFinite(seconds, 0.0f, 3600.0f);
    // Counted in samples at the rate set when called: 0.5 s at 48000 Hz is 24000. prepare does not
    // recompute it.
    fadeInSamples = static_cast<float>(sampleRate * s);
}

void Lfo::setPhaseDegrees(float degrees) noexcept
{
    if (!std::isfinite(degrees))
        degrees = 0.0f;
    // Example: -90 degrees gives -90, then 270, so a start phase of 0.75.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    // fmod of a tiny negative value plus 360 can round up to 360 itself.
    startPhase = d >= 360.0f ? 0.0f : d / 360.0f;
}

void Lfo::setAmount(float newAmount) noexcept
{
    amount = clampFinite(newAmount, 0.0f, 1.0f);
}

float Lfo::tempoSyncedRateHz(float divisionIndex, double bpm) noexcept
{
    // Truncated, so 3.7 selects division 3.
    const int index = static_cast<int>(clampFinite(divisionIndex, 0.0f, float(numSyncDivisions - 1)));
    const double hz = syncIndexToHz(index, bpm);
    if (!(std::isfinite(hz) && hz > 0.0))
        return fallbackRateHz;
    return static_cast<float>(std::min(hz, 1.0e6));
}

void Lfo::noteOn() noexcept
{
    if (retrigger)
    {
        phase = startPhase;
        // Both random shapes start from the same draw.
        heldRandom = smoothFrom = draw();
        smoothTo = draw();
    }
    // The fade restarts on every note, with or without retrigger.
    fadeCounter = 0.0f;
}

void Lfo::drawRandom() noexcept
{
    smoothFrom = smoothTo;
    // The held value equals the ramp's new target, so at each wrap SampleAndHold jumps to where
    // Random is heading.
    smoothTo = heldRandom = draw();
}

void Lfo::wrapPhase() noexcept
{
    // floor keeps the phase in range even if a very low sample rate pushes the increment past one cycle.
    phase -= std::floor(phase);
    drawRandom();
}
} // namespace Qorv
