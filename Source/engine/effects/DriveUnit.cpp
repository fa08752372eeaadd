/*
 * Shapes each sample through one of four curves at a gain of 1 to 10 set by the amount, then
 * divides by the square root of that gain. The result is split at 1 kHz by a one-pole low-pass and
 * the two bands are tilted against each other, scaled by the output gain and mixed with the dry
 * input. prepare fixes the filter coefficient for the rate and clears both filter states; process
 * reads the limited settings once per block.
 */
#include "engine/effects/DriveUnit.h"

#include "engine/effects/EffectLimits.h"
#include "engine/effects/StereoBlock.h"
#include "foundation/SafeMath.h"

namespace Qorv
{
namespace
{
constexpr float toneSplitHz = 1000.0f;
// Bounds the fold loop; 2.5 folds once to -0.5, and 3.5 twice, to -1.5 and then -0.5.
constexpr int maxFoldReflections = 8;

float driveGain(float amount) noexcept
{
    return 1.0f + 9.0f * amount;
}
} // namespace

void DriveUnit::prepare(double newSampleRate) noexcept
{
    sampleRate = usableEffectSampleRate(newSampleRate);
    // At 48 kHz: 1 - e^(-0.131) ≈ 0.123.
    toneCoefficient = 1.0f - std::exp(-juce::MathConstants<float>::twoPi * toneSplitHz / (float)sampleRate);
    reset();
}

void DriveUnit::reset() noexcept
{
    toneStateLeft = 0.0f;
    toneStateRight = 0.0f;
}

void DriveUnit::setTone(float newTone) noexcept
{
    tone = clampFinite(newTone, -1.0f, 1.0f, 0.0f);
}

void DriveUnit::setMix(float newMix) noexcept
{
    mix = clampFinite(newMix, 0.0f, 1.0f);
}

void DriveUnit::setType(Type newType) noexcept
{
    // An out-of-range type is pulled to Soft or Fold, so the default branch of applyCurve is
    // reached only through direct calls.
    type = (Type)juce::jlimit((int)Type::Soft, (int)Type::Fold, (int)newType);
}

void DriveUnit::setAmount(float newAmount) noexcept
{
    amount = clampFinite(newAmount, 0.0f, 1.0f);
}

void DriveUnit::setOutputGain(float newGain) noexcept
{
    outputGain = clampFinite(newGain, 0.0f, 4.0f, 1.0f);
}

float DriveUnit::applyCurve(Type curve, float y) noexcept
{
    switch (curve)
    {
        case Type::Soft:
            return std::tanh(y);
        case Type::Hard:
            return juce::jlimit(-1.0f, 1.0f, y);
        case Type::Tube:
            // Asymmetric: large positive input approaches 1, large negative input approaches
            // -0.85.
            return y >= 0.0f ? std::tanh(0.8f * y) : 0.85f * std::tanh(1.2f * y);
        case Type::Fold:
            for (int n = 0; n < maxFoldReflections && (y > 1.0f || y < -1.0f); ++n)
                y = y > 1.0f ? 2.0f - y : -2.0f - y;
            return y;
        default:
            return 0.0f;
    }
}

float DriveUnit::shape(float x) const noexcept
{
    const float k = driveGain(amount);
    // A small signal rises by k / sqrt(k) = sqrt(k), about 3.16 at amount 1, while a saturated
    // output of 1 drops to about 0.32.
    return applyCurve(type, k * limitEffectInput(x)) / std::sqrt(k);
}

void DriveUnit::process(juce::AudioBuffer<float>& buffer) noexcept
{
    const float wetShare = mix;
    // At amount 0 the gain is 1 but the curve still shapes, so only zero mix and zero amount
    // together skip the block.
    if (wetShare <= inaudibleMix && amount <= inaudibleMix)
        return;

    const StereoBlock block(buffer);
    if (block.isEmpty())
        return;

    const float k = driveGain(amount);
    const float sqrtK = std::sqrt(k);
    // Tone -1 gives 1.5 low and 0.5 high, +1 the reverse; at 0 both are 1 and the two bands add
    // back to the shaped sample exactly.
    const float lowGain = 1.0f - tone * 0.5f;
    const float highGain = 1.0f + tone * 0.5f;
    const float gain = outputGain;
    const float coefficient = toneCoefficient;
    const float dryShare = 1.0f - wetShare;

    for (int i = 0; i < block.numSamples; ++i)
    {
        const float dryL = block.left[i];
        const float dryR = block.rightIn[i];
        const float sL = applyCurve(type, k * limitEffectInput(dryL)) / sqrtK;
        const float sR = applyCurve(type, k * limitEffectInput(dryR)) / sqrtK;

        // The state is the band below 1 kHz; the shaped sample minus it is the band above.
        toneStateLeft += (sL - toneStateLeft) * coefficient;
        toneStateRight += (sR - toneStateRight) * coefficient;

        const float wetL = (lowGain * toneStateLeft + highGain * (sL - toneStateLeft)) * gain;
        const float wetR = (lowGain * toneStateRight + highGain * (sR - toneStateRight)) * gain;

        block.write(i, dryShare * dryL + wetShare * wetL, dryShare * dryR + wetShare * wetR);
    }
}
} // namespace Qorv
