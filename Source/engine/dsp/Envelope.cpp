/*
 * Implements the envelope's setup, parameter clamping and stage entries. Each timed stage starts
 * through startStage, which takes the current value as the stage's start, resets progress and
 * precomputes the per-tick increment and exponential factors that advance in the header multiplies
 * in. prepare sets the sample rate and returns to Idle, so it belongs before any note.
 */
#include "engine/dsp/Envelope.h"

#include "foundation/SafeMath.h"

#include <algorithm>

namespace Qorv
{
namespace
{
// Must match the 5 in applyCurve and the expNorm and logNorm constants in the header, or the
// running products and the reference law drift apart.
constexpr double curveSteepness = 5.0;
} // namespace

void Envelope::prepare(double newSampleRate) noexcept
{
    sampleRate = usableSampleRate(newSampleRate);
    reset();
}

void Envelope::reset() noexcept
{
    stage = Idle;
    value = 0.0f;
    progress = 0.0;
}

// Unlike reset, progress is left as it is.
void Envelope::clear() noexcept
{
    stage = Idle;
    value = 0.0f;
}

float Envelope::sanitiseTime(float seconds) noexcept
{
    return clampFinite(seconds, minimumTime, maximumTime, minimumTime);
}

void Envelope::setSustain(float level) noexcept
{
    sustain = clampFinite(level, 0.0f, 1.0f);
}

void Envelope::setVelocityAmount(float amount) noexcept
{
    velocityAmount = clampFinite(amount, 0.0f, 1.0f);
}

float Envelope::applyCurve(float x) const noexcept
{
    return applyCurve(curve, x);
}

float Envelope::applyCurve(Curve curveIndex, float x) noexcept
{
    switch (curveIndex)
    {
        case Curve::Exp:
            // 0 at x = 0 and 1 at x = 1; at x = 0.5 it gives about 0.918 / 0.993 = 0.924, a fast
            // start.
            return (1.0f - std::exp(-5.0f * x)) / (1.0f - std::exp(-5.0f));
        case Curve::Log:
            return (std::exp(5.0f * x) - 1.0f) / (std::exp(5.0f) - 1.0f);
        default:
            return x;
    }
}

void Envelope::noteOn(float velocity) noexcept
{
    // Velocity 0.5 with amount 0.5 gives 1 - 0.5 * 0.5 = 0.75; amount 0 keeps the peak at 1.
    peak = 1.0f + (clampFinite(velocity, 0.0f, 1.0f) - 1.0f) * velocityAmount;
    enterAttack();
}

void Envelope::noteOff() noexcept
{
    if (stage != Idle)
        forceRelease();
}

void Envelope::startStage(int newStage, float target, float seconds) noexcept
{
    stage = newStage;
    // Starting from the current value lets a retrigger or release continue without a jump.
    stageStart = value;
    stageTarget = target;
    progress = 0.0;
    // Every stage lasts at least one sample.
    increment = 1.0 / std::max(sampleRate * static_cast<double>(seconds), 1.0);
    fallingExp = 1.0;
    risingExp = 1.0;
    // After n ticks the products equal e^(-5 progress) and e^(5 progress); e.g. 0.01 s at 48000 Hz
    // gives an increment of 1/480.
    fallingStep = std::exp(-curveSteepness * increment);
    risingStep = std::exp(curveSteepness * increment);
}

void Envelope::enterAttack() noexcept
{
    startStage(Attack, peak, attack);
}

void Envelope::enterDecay() noexcept
{
    startStage(Decay, peak * sustain, decay);
}

void Envelope::enterSustain() noexcept
{
    stage = Sustain;
    value = peak * sustain;
}

void Envelope::forceRelease() noexcept
{
    startStage(Release, 0.0f, release);
}
} // namespace Qorv
