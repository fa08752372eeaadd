#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace QorvTest
{
// Uniform noise in -level..level on every channel, reproducible from the seed.
inline juce::AudioBuffer<float> makeNoise(int numChannels, int numSamples, float level, juce::int64 seed = 1)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(ch, i, (random.nextFloat() * 2.0f - 1.0f) * level);
    return buffer;
}

// `value` on every sample of every channel.
inline juce::AudioBuffer<float> makeConstant(int numChannels, int numSamples, float value)
{
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), value, numSamples);
    return buffer;
}

// A buffer of zeros with `value` at sample `position` of the given channels (-1: every channel).
inline juce::AudioBuffer<float> makeImpulse(int numChannels, int numSamples, int position, float value = 1.0f,
                                            int channel = -1)
{
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    buffer.clear();
    for (int ch = 0; ch < numChannels; ++ch)
        if (channel < 0 || ch == channel)
            buffer.setSample(ch, position, value);
    return buffer;
}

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
        const int n = juce::jmin(blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        unit.process(block);
    }
}
// A unit prepared at the given rate.
template <typename Unit> Unit preparedUnit(double sampleRate = 48000.0)
{
    Unit unit;
    unit.prepare(sampleRate);
    return unit;
}

// Processes a block of noise and tells whether the unit left it exactly as it was.
template <typename Unit> bool leavesNoiseUntouched(Unit& unit, int numSamples = 512, juce::int64 seed = 11)
{
    auto buffer = makeNoise(2, numSamples, 0.5f, seed);
    const auto input = buffer;
    unit.process(buffer);
    return sameBits(buffer, input);
}

// A mono buffer is read as both sides: its one channel comes out as the left channel of a stereo buffer that carries
// the same signal on both sides. `configure` sets up both units alike.
template <typename Unit, typename Configure>
::testing::AssertionResult monoMatchesStereoLeft(Configure configure, int numSamples)
{
    auto stereo = preparedUnit<Unit>();
    auto mono = preparedUnit<Unit>();
    configure(stereo);
    configure(mono);

    auto monoBuffer = makeNoise(1, numSamples, 0.5f);
    juce::AudioBuffer<float> stereoBuffer(2, numSamples);
    stereoBuffer.copyFrom(0, 0, monoBuffer, 0, 0, numSamples);
    stereoBuffer.copyFrom(1, 0, monoBuffer, 0, 0, numSamples);
    processInBlocks(stereo, stereoBuffer);
    processInBlocks(mono, monoBuffer);

    for (int i = 0; i < numSamples; ++i)
        if (monoBuffer.getSample(0, i) != stereoBuffer.getSample(0, i))
            return ::testing::AssertionFailure() << "sample " << i << ": mono " << monoBuffer.getSample(0, i)
                                                 << ", stereo left " << stereoBuffer.getSample(0, i);
    return ::testing::AssertionSuccess();
}
} // namespace QorvTest
