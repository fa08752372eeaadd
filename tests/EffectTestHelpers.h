/*
 * Builds test signals (seeded noise, single impulses), compares buffers bit for bit, checks that
 * every sample is finite, sums squared samples and runs a processing unit block by block over a
 * long buffer. The helpers share no state, and processInBlocks asks of its Unit only a process
 * method that takes an AudioBuffer<float>&.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstring>

namespace QorvTest
{
// Uniform noise in -level..level on every channel, reproducible from the seed.
inline juce::AudioBuffer<float> makeNoise(int numChannels, int numSamples, float level, juce::int64 seed = 1)
{
    // The same seed gives the same sequence, so a test can rebuild identical noise twice;
    // nextFloat lies in [0, 1), so values run from -level up to just below level.
    juce::Random random(seed);
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(ch, i, (random.nextFloat() * 2.0f - 1.0f) * level);
    return buffer;
}

// A buffer of zeros with `value` at sample `position` of the given channels (-1: every channel).
inline juce::AudioBuffer<float> makeImpulse(int numChannels, int numSamples, int position, float value = 1.0f,
                                            int channel = -1)
{
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    // The AudioBuffer constructor leaves its samples uninitialised, so this clear is what makes
    // every sample but the impulse zero.
    buffer.clear();
    for (int ch = 0; ch < numChannels; ++ch)
        if (channel < 0 || ch == channel)
            buffer.setSample(ch, position, value);
    return buffer;
}

// Compares raw bytes with memcmp, so -0.0f and 0.0f count as different and two NaNs are equal only
// when their bits match; a mismatch in channels or length returns false before any sample is read.
inline bool sameBits(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp(a.getReadPointer(ch), b.getReadPointer(ch), sizeof(float) * (size_t)a.getNumSamples()) != 0)
            return false;
    return true;
}

inline bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(ch, i)))
                return false;
    return true;
}

// Sum of squares in double over samples start to start + numSamples - 1 of one channel, not
// divided by the count; the range must lie inside the buffer.
inline double energy(const juce::AudioBuffer<float>& buffer, int channel, int start, int numSamples)
{
    double sum = 0.0;
    for (int i = start; i < start + numSamples; ++i)
        sum += (double)buffer.getSample(channel, i) * buffer.getSample(channel, i);
    return sum;
}

// Runs a unit over a long buffer in blocks of `blockSize`, as the processor would.
template <typename Unit> void processInBlocks(Unit& unit, juce::AudioBuffer<float>& buffer, int blockSize = 512)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        // The last block takes what is left: 1000 samples in 512-sample blocks run as 512, then
        // 488.
        const int n = juce::jmin(blockSize, buffer.getNumSamples() - start);
        // This constructor refers to the long buffer's channel memory at an offset instead of
        // copying it, so the unit's output lands in buffer itself.
        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        unit.process(block);
    }
}
} // namespace QorvTest
