#pragma once

#include <array>
#include <atomic>

namespace Qorv
{
// The last 1024 mono output samples for the editor's oscilloscope. The audio thread writes, the editor reads
// without a lock; a reader may see a mix of this block and the last one, which a scope display tolerates.
class ScopeRing
{
public:
    static constexpr int size = 1024;

    ScopeRing()
    {
        for (auto& s : samples)
            s.store(0.0f, std::memory_order_relaxed);
    }

    // Writes (left + right) / 2 for every sample; pass the same pointer twice for a mono buffer.
    void push(const float* left, const float* right, int numSamples) noexcept
    {
        int pos = writePos.load(std::memory_order_relaxed);
        for (int i = 0; i < numSamples; ++i)
        {
            samples[(size_t)pos].store((left[i] + right[i]) * 0.5f, std::memory_order_relaxed);
            pos = pos == size - 1 ? 0 : pos + 1;
        }
        writePos.store(pos, std::memory_order_relaxed);
    }

    // Silence in every slot, from the start. Not while the audio thread writes: for when the engine is released.
    void clear() noexcept
    {
        for (auto& s : samples)
            s.store(0.0f, std::memory_order_relaxed);
        writePos.store(0, std::memory_order_relaxed);
    }

    // Index of the next slot to be written, which holds the oldest sample.
    int getWriteIndex() const noexcept { return writePos.load(std::memory_order_relaxed); }

    // The slot of any index: negative indexes count back from the end (-1 is slot 1023, 1024 is slot 0).
    static constexpr int wrapIndex(int i) noexcept { return ((i % size) + size) % size; }

    float getSample(int i) const noexcept { return samples[(size_t)wrapIndex(i)].load(std::memory_order_relaxed); }

private:
    std::array<std::atomic<float>, size> samples;
    std::atomic<int> writePos{0};
};
} // namespace Qorv
