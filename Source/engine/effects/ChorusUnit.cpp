/*
 * Runs a stereo chorus. prepare sizes the two delay lines from the sample rate and sets the centre
 * delay, the sweep and the starting LFO phases. process first writes each input sample into both
 * lines. Every voice then reads its line at a sine-swept delay, each side's voice sum is divided
 * by that side's voice count, and spread sets how far the two sides stand from their mean before
 * the wet signal is mixed with the dry. prepare must run before process; process leaves the buffer
 * untouched while mix is inaudible or a line is not ready.
 */
#include "engine/effects/ChorusUnit.h"

#include "engine/effects/DelayLine.h"
#include "engine/effects/EffectLimits.h"
#include "engine/effects/StereoBlock.h"
#include "foundation/SafeMath.h"

#include <algorithm>
#include <cmath>

namespace Qorv
{
namespace
{
constexpr float minRate = 0.01f;
constexpr float maxRate = 20.0f;
constexpr float lineSeconds = 0.022f; // 18 ms of sweep at most, plus headroom
constexpr float centreMs = 12.0f;
constexpr float excursionMs = 6.0f;
} // namespace

void ChorusUnit::prepare(double newSampleRate)
{
    sampleRate = usableEffectSampleRate(newSampleRate);
    // At 48000 Hz the line holds 2 + 1056 = 1058 samples, more than the deepest read of 18 ms (864
    // samples).
    bufferLength = 2 + (int)(sampleRate * (double)lineSeconds);
    bufferLeft.assign((size_t)bufferLength, 0.0f);
    bufferRight.assign((size_t)bufferLength, 0.0f);

    const auto rateF = (float)sampleRate;
    baseDelaySamples = rateF * centreMs / 1000.0f;
    depthSamples = rateF * excursionMs / 1000.0f;
    // prepare puts the phases back to quarter cycles, replacing any values set by setPhases before
    // it.
    phases = {0.0f, 0.25f, 0.5f, 0.75f};

    writeIndex = 0;
    // Recomputed here because setRate, if called before prepare, divided by the previous sample
    // rate.
    phaseIncrement = rate / rateF;
}

void ChorusUnit::reset() noexcept
{
    std::fill(bufferLeft.begin(), bufferLeft.end(), 0.0f);
    std::fill(bufferRight.begin(), bufferRight.end(), 0.0f);
    writeIndex = 0;
}

void ChorusUnit::setRate(float hz) noexcept
{
    rate = clampFinite(hz, minRate, maxRate, 0.5f);
    phaseIncrement = rate / (float)sampleRate;
}

void ChorusUnit::setDepth(float newDepth) noexcept
{
    depth = clampFinite(newDepth, 0.0f, 1.0f);
}

void ChorusUnit::setSpread(float newSpread) noexcept
{
    spread = clampFinite(newSpread, 0.0f, 1.0f);
}

void ChorusUnit::setMix(float newMix) noexcept
{
    mix = clampFinite(newMix, 0.0f, 1.0f);
}

void ChorusUnit::setNumVoices(int newNumVoices) noexcept
{
    numVoices = juce::jlimit(2, maxVoices, newNumVoices);
}

void ChorusUnit::setPhases(const std::array<float, maxVoices>& cycles) noexcept
{
    for (size_t k = 0; k < phases.size(); ++k)
    {
        const float wrapped = std::isfinite(cycles[k]) ? cycles[k] - std::floor(cycles[k]) : 0.0f;
        phases[k] = wrapped < 1.0f ? wrapped : 0.0f; // a tiny negative value wraps to 1 in float
    }
}

float ChorusUnit::readInterpolated(const std::vector<float>& line, float delay) const noexcept
{
    // The current input is written before the voices read, so a delay of 0 is the current sample.
    return readDelayLine(line, bufferLength, writeIndex, delay, 0.0f);
}

void ChorusUnit::process(juce::AudioBuffer<float>& buffer) noexcept
{
    const float wetShare = mix;
    if (wetShare <= inaudibleMix)
        return;

    const StereoBlock block(buffer);
    if (block.isEmpty() || !isLineReady(bufferLeft, bufferLength) || !isLineReady(bufferRight, bufferLength))
        return;

    const int voices = numVoices;
    // Voices 0 and 2 go left, voices 1 and 3 right. With three voices that gives (3 + 1) / 2 = 2
    // left and 3 / 2 = 1 right, and the two-voice minimum keeps rightDivisor above zero.
    const float leftDivisor = (float)((voices + 1) / 2);
    const float rightDivisor = (float)(voices / 2);
    // The rate is at most 20 Hz, far below one cycle per sample, so a phase needs at most one wrap.
    const float increment = phaseIncrement;
    const float sweep = depth * depthSamples;
    const float width = spread;
    const float dryShare = 1.0f - wetShare;

    for (int i = 0; i < block.numSamples; ++i)
    {
        const float inL = block.left[i];
        const float inR = block.rightIn[i];
        bufferLeft[(size_t)writeIndex] = limitEffectInput(inL);
        bufferRight[(size_t)writeIndex] = limitEffectInput(inR);

        float sumL = 0.0f, sumR = 0.0f;
        for (int k = 0; k < voices; ++k)
        {
            auto& phase = phases[(size_t)k];
            // The delay swings around the centre by up to the sweep. At 48000 Hz with depth 0.3
            // that is 576 ± 86.4 samples.
            const float d = std::sin(juce::MathConstants<float>::twoPi * phase) * sweep + baseDelaySamples;
            if ((k & 1) == 0)
                sumL += readInterpolated(bufferLeft, d);
            else
                sumR += readInterpolated(bufferRight, d);

            phase += increment;
            if (phase >= 1.0f)
                phase -= 1.0f;
        }

        sumL /= leftDivisor;
        sumR /= rightDivisor;

        // A width of 0 gives both sides the mean (a mono wet signal); a width of 1 keeps each
        // side's own sum.
        const float mid = (sumL + sumR) * 0.5f;
        const float wetL = mid + (sumL - mid) * width;
        const float wetR = mid + (sumR - mid) * width;

        // The dry and wet shares always add up to 1.
        block.write(i, dryShare * inL + wetShare * wetL, dryShare * inR + wetShare * wetR);
        writeIndex = nextIndex(writeIndex, bufferLength);
    }
}
} // namespace Qorv
