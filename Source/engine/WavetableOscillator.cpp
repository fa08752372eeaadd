#include "engine/WavetableOscillator.h"

// The per-sample work lives inline in the header; the unison arithmetic is in UnisonVoice.cpp.

namespace Qorv
{
void WavetableOscillator::prepareRead() noexcept
{
    if (!hasPlayableTable())
    {
        cachedTable = nullptr;
        cachedNumLevels = 0;
        return;
    }

    const int numFrames = table->getNumFrames();
    int frameIndex = 0;
    float fraction = 0.0f;
    if (numFrames > 1)
    {
        const float fp = (float)(numFrames - 1) * position;
        frameIndex = std::min((int)fp, numFrames - 1);
        fraction = fp - (float)frameIndex;
    }

    if (table != cachedTable || frameIndex != cachedFrameIndex)
        cacheLevelFrames(frameIndex);

    // On a frame (always so for a one-frame table) the frame's own samples are the result.
    singleFrame = numFrames <= 1 || fraction == 0.0f;
    if (!singleFrame)
    {
        hermiteWeights(fraction, frameWeights);
#if QORV_WAVETABLE_SSE
        for (int k = 0; k < 4; ++k)
            frameWeightVectors[k] = _mm_set1_ps(frameWeights[k]);
#endif
    }
}

void WavetableOscillator::cacheLevelFrames(int frameIndex) noexcept
{
    cachedTable = table;
    cachedFrameIndex = frameIndex;
    cachedNumLevels = table->getNumMipLevels();

    // The frame axis is clamped at both ends (the sample axis wraps).
    const int last = table->getNumFrames() - 1;
    const int frames[4] = {std::max(frameIndex - 1, 0), frameIndex, std::min(frameIndex + 1, last),
                           std::min(frameIndex + 2, last)};
    for (int level = 0; level < cachedNumLevels; ++level)
    {
        auto& entry = levelFrames[(size_t)level];
        entry.length = table->getLevelLength(level);
        for (int k = 0; k < 4; ++k)
            entry.frames[k] = table->getLevelFrame(level, frames[k]);
    }
}
} // namespace Qorv
