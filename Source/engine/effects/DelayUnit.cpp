/*
 * Runs a stereo feedback delay in place over a buffer. prepare sizes both circular lines for the
 * rate and must come first, since process leaves the buffer untouched while a line is unsized. The
 * setters turn milliseconds and tone into sample delays and a filter coefficient, which process
 * reads as they stand. For each sample, process reads both lines at the shared write index,
 * low-passes what will recirculate, writes input plus feedback (crossed for ping-pong) and only
 * then advances the index.
 */
#include "engine/effects/DelayUnit.h"

#include "engine/effects/DelayLine.h"
#include "engine/effects/EffectLimits.h"
#include "engine/effects/StereoBlock.h"
#include "foundation/SafeMath.h"

#include <algorithm>

namespace Qorv
{
namespace
{
constexpr float defaultTimeMs = 250.0f;
constexpr float lowestCutoffHz = 1000.0f;
} // namespace

void DelayUnit::prepare(double newSampleRate)
{
    sampleRate = usableEffectSampleRate(newSampleRate);
    // Two seconds of samples plus two: at 48 kHz that is 96002, so the longest time, 2000 ms or
    // 96000 samples, stays inside the readable limit of length - 1.
    bufferLength = 2 + (int)(2.0 * sampleRate);
    bufferLeft.assign((size_t)bufferLength, 0.0f);
    bufferRight.assign((size_t)bufferLength, 0.0f);
    writeIndex = 0;
    toneStateLeft = 0.0f;
    toneStateRight = 0.0f;
    // The coefficient depends on the rate and no tone value is kept, so preparing sets the 4 kHz
    // cutoff of tone 0.
    setTone(0.0f);
    // Both times go back to 250 ms at the new rate: 12000 samples at 48 kHz.
    delayLeftSamples = delayRightSamples = msToSamples(defaultTimeMs);
}

void DelayUnit::reset() noexcept
{
    std::fill(bufferLeft.begin(), bufferLeft.end(), 0.0f);
    std::fill(bufferRight.begin(), bufferRight.end(), 0.0f);
    toneStateLeft = 0.0f;
    toneStateRight = 0.0f;
    writeIndex = 0;
}

void DelayUnit::setTone(float tone) noexcept
{
    const float t = clampFinite(tone, -1.0f, 1.0f, 0.0f);
    // 1 kHz times 16^((t + 1) / 2): two octaves either side of 4 kHz.
    const float cutoff = lowestCutoffHz * std::pow(2.0f, std::log2(16.0f) * (t + 1.0f) * 0.5f);
    const auto rate = (float)sampleRate;
    // A one-pole coefficient: at 48 kHz, 4 kHz gives 1 - e^(-0.52) ≈ 0.41 and 16 kHz about 0.88.
    toneCoefficient = 1.0f - std::exp(-juce::MathConstants<float>::twoPi * cutoff / rate);
}

float DelayUnit::msToSamples(float ms) const noexcept
{
    return (float)sampleRate * clampFinite(ms, minTimeMs, maxTimeMs, defaultTimeMs) / 1000.0f;
}

void DelayUnit::setTimeLeft(float ms) noexcept
{
    delayLeftSamples = msToSamples(ms);
}

void DelayUnit::setTimeRight(float ms) noexcept
{
    delayRightSamples = msToSamples(ms);
}

void DelayUnit::setFeedback(float newFeedback) noexcept
{
    feedback = clampFinite(newFeedback, 0.0f, maxFeedback);
}

void DelayUnit::setMix(float newMix) noexcept
{
    mix = clampFinite(newMix, 0.0f, 1.0f);
}

void DelayUnit::setPingPong(bool shouldPingPong) noexcept
{
    pingPong = shouldPingPong;
}

float DelayUnit::readInterpolated(const std::vector<float>& line, float delay) const noexcept
{
    return readDelayLine(line, bufferLength, writeIndex, delay, 1.0f);
}

void DelayUnit::process(juce::AudioBuffer<float>& buffer) noexcept
{
    const float wetShare = mix;
    const float fb = feedback;
    // Only when mix and feedback are both inaudible are the block and the lines left as they were;
    // at zero mix alone the lines still run under the dry signal.
    if (wetShare <= inaudibleMix && fb <= inaudibleMix)
        return;

    const StereoBlock block(buffer);
    if (block.isEmpty() || !isLineReady(bufferLeft, bufferLength) || !isLineReady(bufferRight, bufferLength))
        return;

    const float coefficient = toneCoefficient;
    const float dryShare = 1.0f - wetShare;

    for (int i = 0; i < block.numSamples; ++i)
    {
        const float inL = block.left[i];
        const float inR = block.rightIn[i];

        // The read comes before the write, which is why at least one sample of delay is kept: at 0
        // it would return the slot about to be overwritten.
        const float dL = readInterpolated(bufferLeft, delayLeftSamples);
        const float dR = readInterpolated(bufferRight, delayRightSamples);

        // Only the recirculated part is darkened; the echo that is heard is the line's own output.
        toneStateLeft += (dL - toneStateLeft) * coefficient;
        toneStateRight += (dR - toneStateRight) * coefficient;
        const float fbL = toneStateLeft * fb;
        const float fbR = toneStateRight * fb;

        const auto w = (size_t)writeIndex;
        // Only the input is limited; the feedback is at most 0.98 of a low-passed line output,
        // with or without the crossing.
        bufferLeft[w] = limitEffectInput(inL) + (pingPong ? fbR : fbL);
        bufferRight[w] = limitEffectInput(inR) + (pingPong ? fbL : fbR);

        block.write(i, dryShare * inL + wetShare * dL, dryShare * inR + wetShare * dR);
        writeIndex = nextIndex(writeIndex, bufferLength);
    }
}
} // namespace Qorv
