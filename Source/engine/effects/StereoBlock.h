#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Qorv
{
// Channels 0 and 1 of a buffer as an effect unit sees them. A mono buffer is read as both sides and only channel 0
// is written; a buffer without channels or samples gives an empty block.
struct StereoBlock
{
    float* left = nullptr;
    float* right = nullptr; // null for a mono buffer
    const float* rightIn = nullptr;
    int numSamples = 0;

    explicit StereoBlock(juce::AudioBuffer<float>& buffer) noexcept
    {
        const int numChannels = buffer.getNumChannels();
        if (numChannels == 0 || buffer.getNumSamples() == 0)
            return;
        numSamples = buffer.getNumSamples();
        left = buffer.getWritePointer(0);
        right = numChannels > 1 ? buffer.getWritePointer(1) : nullptr;
        rightIn = right != nullptr ? right : left;
    }

    bool isEmpty() const noexcept { return numSamples == 0; }

    void write(int i, float outLeft, float outRight) const noexcept
    {
        left[i] = outLeft;
        if (right != nullptr)
            right[i] = outRight;
    }
};
} // namespace Qorv
