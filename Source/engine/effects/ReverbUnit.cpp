/*
 * Turns each side's input into a reverb tail: a shared-index pre-delay, four summed feedback combs
 * with a one-pole low-pass in each loop, then two allpasses in series. A mid/side width and a
 * dry/wet mix follow. prepare scales every line length from the 44100 Hz tunings to the rate and
 * writes the loop values into the combs. process does nothing until every comb and allpass is
 * sized. size and damping reach the combs only through updateCombs, which each of their setters
 * calls.
 */
#include "engine/effects/ReverbUnit.h"

#include "engine/effects/DelayLine.h"
#include "engine/effects/EffectLimits.h"
#include "engine/effects/StereoBlock.h"
#include "foundation/SafeMath.h"

#include <algorithm>

namespace Qorv
{
namespace
{
// Line lengths at 44100 Hz: Freeverb's first four comb tunings and two of its allpass tunings, the right side
// offset by its stereo spread of 23 samples.
constexpr std::array<int, ReverbUnit::numCombs> combTunings{1116, 1188, 1277, 1356, 1139, 1211, 1300, 1379};
// The right allpasses, 248 and 579, are the left ones plus the 23-sample spread.
constexpr std::array<int, ReverbUnit::numAllpasses> allpassTunings{225, 556, 248, 579};
constexpr double tuningRate = 44100.0;
// Scales each side's input before it feeds four combs whose outputs are summed.
constexpr float inputGain = 0.25f;
} // namespace

//==============================================================================
void ReverbUnit::CombFilter::setLength(int n)
{
    // A length below 2 becomes 1, so the line holds at least one sample and nextIndex always wraps
    // to 0.
    length = n < 2 ? 1 : n;
    buffer.assign((size_t)length, 0.0f);
    position = 0;
    filterState = 0.0f;
}

void ReverbUnit::CombFilter::clear() noexcept
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    position = 0;
    filterState = 0.0f;
}

float ReverbUnit::CombFilter::process(float x) noexcept
{
    if ((size_t)position >= buffer.size()) // unsized line, or a position from outside
        return 0.0f;

    // The oldest sample leaves before the new one enters, so the comb delays by exactly its
    // length.
    const float y = buffer[(size_t)position];
    // The coefficient weights the line output: at 0 nothing recirculates and the comb is a plain delay.
    filterState += (y - filterState) * damping;
    // With size and damping at 0.5 (feedback 0.84, coefficient 0.2), each pass keeps 0.84 of a
    // state that moves a fifth of the way toward the line output.
    buffer[(size_t)position] = filterState * feedback + x;
    position = nextIndex(position, length);
    return y;
}

void ReverbUnit::AllpassFilter::setLength(int n)
{
    length = n < 2 ? 1 : n;
    buffer.assign((size_t)length, 0.0f);
    position = 0;
}

void ReverbUnit::AllpassFilter::clear() noexcept
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    position = 0;
}

float ReverbUnit::AllpassFilter::process(float x) noexcept
{
    if ((size_t)position >= buffer.size()) // unsized line, or a position from outside
        return 0.0f;

    const float y = buffer[(size_t)position];
    // Stores the input plus half the delayed value and returns the delayed value minus the input.
    buffer[(size_t)position] = y * gain + x;
    position = nextIndex(position, length);
    return y - x;
}

//==============================================================================
void ReverbUnit::prepare(double newSampleRate)
{
    sampleRate = usableEffectSampleRate(newSampleRate);
    // At 48 kHz the factor is about 1.088: the 1116-sample comb becomes 1214 samples and the
    // 225-sample allpass 244.
    const double scale = sampleRate / tuningRate;

    for (size_t i = 0; i < combs.size(); ++i)
        combs[i].setLength(std::max(1, (int)(scale * combTunings[i])));
    for (size_t i = 0; i < allpasses.size(); ++i)
        allpasses[i].setLength(std::max(1, (int)(scale * allpassTunings[i])));

    // Half a second, 24000 samples at 48 kHz, so a 500 ms setting is cut to 23999.
    preDelayLength = (int)(sampleRate * 0.5);
    preDelayLeft.assign((size_t)preDelayLength, 0.0f);
    preDelayRight.assign((size_t)preDelayLength, 0.0f);
    preDelayWrite = 0;
    // The pre-delay keeps its sample count, not its milliseconds, and is limited to the new line.
    preDelaySamples = juce::jlimit(0, std::max(0, preDelayLength - 1), preDelaySamples);

    // The combs hold their own default loop values until this call writes them from size and
    // damping.
    updateCombs();
}

void ReverbUnit::reset() noexcept
{
    for (auto& comb : combs)
        comb.clear();
    for (auto& allpass : allpasses)
        allpass.clear();
    std::fill(preDelayLeft.begin(), preDelayLeft.end(), 0.0f);
    std::fill(preDelayRight.begin(), preDelayRight.end(), 0.0f);
    preDelayWrite = 0;
}

void ReverbUnit::updateCombs() noexcept
{
    // Size 0 gives a loop gain of 0.7, 0.5 gives 0.84 and 1 gives 0.98; damping 0..1 gives a
    // coefficient of 0..0.4.
    const float loopGain = size * 0.28f + 0.7f;
    const float loopCoefficient = damping * 0.4f;
    for (auto& comb : combs)
    {
        comb.feedback = loopGain;
        comb.damping = loopCoefficient;
    }
}

void ReverbUnit::setSize(float newSize) noexcept
{
    size = clampFinite(newSize, 0.0f, 1.0f, 0.5f);
    updateCombs();
}

void ReverbUnit::setDamping(float newDamping) noexcept
{
    damping = clampFinite(newDamping, 0.0f, 1.0f, 0.5f);
    updateCombs();
}

void ReverbUnit::setPreDelay(float ms) noexcept
{
    const float limitedMs = clampFinite(ms, 0.0f, maxPreDelayMs);
    // At 48 kHz, 100 ms becomes 4800 samples; before prepare the line length is 0, so the result
    // is 0.
    const int samples = (int)((float)sampleRate * limitedMs / 1000.0f);
    preDelaySamples = juce::jlimit(0, std::max(0, preDelayLength - 1), samples);
}

void ReverbUnit::setWidth(float newWidth) noexcept
{
    width = clampFinite(newWidth, 0.0f, 1.0f, 1.0f);
}

void ReverbUnit::setMix(float newMix) noexcept
{
    mix = clampFinite(newMix, 0.0f, 1.0f);
}

float ReverbUnit::processPreDelay(std::vector<float>& line, int writePosition, float input) const noexcept
{
    const int length = preDelayLength;
    // An unsized line passes the input through without recording it.
    if (!isLineReady(line, length))
        return input;

    const int n = preDelaySamples;
    float output = input;
    if (n != 0)
    {
        // preDelaySamples is at most length - 1, so one wrap suffices: writing at 10 with a delay
        // of 100 on a 24000-sample line reads 23910.
        int readPosition = writePosition - n;
        if (readPosition < 0)
            readPosition += length;
        output = line[(size_t)readPosition];
    }
    line[(size_t)writePosition] = input;
    return output;
}

bool ReverbUnit::isPrepared() const noexcept
{
    // Only the combs and allpasses are checked; an unsized pre-delay passes its input through
    // instead.
    for (const auto& comb : combs)
        if (!isLineReady(comb.buffer, comb.length))
            return false;
    for (const auto& allpass : allpasses)
        if (!isLineReady(allpass.buffer, allpass.length))
            return false;
    return true;
}

void ReverbUnit::process(juce::AudioBuffer<float>& buffer) noexcept
{
    const float wetShare = mix;
    // Only the mix decides the skip, and a skipped block leaves every comb and allpass tail as it
    // was.
    if (wetShare <= inaudibleMix)
        return;

    const StereoBlock block(buffer);
    if (block.isEmpty() || !isPrepared())
        return;
    // Keeps nextIndex well defined while the pre-delay line is unsized; the write position then
    // stays 0.
    const int wrapLength = std::max(preDelayLength, 1);

    const float stereoWidth = width;
    const float dryShare = 1.0f - wetShare;

    for (int i = 0; i < block.numSamples; ++i)
    {
        const float inL = block.left[i];
        const float inR = block.rightIn[i];

        const float pL = processPreDelay(preDelayLeft, preDelayWrite, limitEffectInput(inL));
        const float pR = processPreDelay(preDelayRight, preDelayWrite, limitEffectInput(inR));
        // Both sides share one write position, advanced once after both have used it.
        preDelayWrite = nextIndex(preDelayWrite, wrapLength);

        const float combInL = pL * inputGain;
        const float combInR = pR * inputGain;
        const float combL = combs[0].process(combInL) + combs[1].process(combInL) + combs[2].process(combInL) +
                            combs[3].process(combInL);
        const float combR = combs[4].process(combInR) + combs[5].process(combInR) + combs[6].process(combInR) +
                            combs[7].process(combInR);

        const float wetL = allpasses[1].process(allpasses[0].process(combL));
        const float wetR = allpasses[3].process(allpasses[2].process(combR));

        const float mid = (wetL + wetR) * 0.5f;
        // Width 1 gives back wetL and wetR unchanged, since mid + side = wetL; width 0 puts their
        // average on both sides.
        const float side = (wetL - wetR) * 0.5f * stereoWidth;

        block.write(i, dryShare * inL + wetShare * (mid + side), dryShare * inR + wetShare * (mid - side));
    }
}
} // namespace Qorv
