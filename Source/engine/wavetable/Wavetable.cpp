#include "engine/wavetable/Wavetable.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <complex>
#include <memory>

namespace Qorv
{
namespace
{
// Samples stored per cycle of a level's highest harmonic: the interpolation images of a partial at 1/16 of the
// stored rate lie about 64 dB below it.
constexpr int storedSamplesPerHighestCycle = 16;
constexpr int minStoredLength = 64;

int log2Of(int powerOfTwo) noexcept
{
    int order = 0;
    while ((1 << order) < powerOfTwo)
        ++order;
    return order;
}

// One FFT engine per transform size, made on first use during a build.
class FftCache
{
public:
    const juce::dsp::FFT& get(int order)
    {
        auto& slot = engines[(size_t)order];
        if (slot == nullptr)
            slot = std::make_unique<juce::dsp::FFT>(order);
        return *slot;
    }

private:
    std::array<std::unique_ptr<juce::dsp::FFT>, 20> engines;
};
} // namespace

bool Wavetable::setFrames(std::vector<Frame>&& newFrames, const juce::String& newName)
{
    if (newFrames.empty())
        return false;

    const auto n = newFrames.front().size();
    if (n < (size_t)minFrameSize || n > (size_t)maxFrameSize || !isPowerOfTwo((int)n))
        return false;

    for (const auto& frame : newFrames)
    {
        if (frame.size() != n)
            return false;
        // One NaN or infinity would poison every voice and effect line that reads it.
        for (const float s : frame)
            if (!isUsableSample(s))
                return false;
    }

    frames = std::move(newFrames);
    frameSize = (int)n;
    numFrames = (int)frames.size();
    name = newName;
    numMipLevels = 0;
    levels = {};
    samples.clear();
    samples.shrink_to_fit();
    return true;
}

int Wavetable::layOutLevels(int frameSize, int numFrames, std::array<Level, maxMipLevels>& levels,
                            size_t& totalSamples) noexcept
{
    const int count = std::min(maxMipLevels, log2Of(frameSize));
    totalSamples = 0;
    for (int j = 0; j < count; ++j)
    {
        auto& level = levels[(size_t)j];
        level.highestHarmonic = j == count - 1 ? 1 : frameSize >> (j + 1);
        level.length = std::max(minStoredLength, storedSamplesPerHighestCycle * level.highestHarmonic);
        level.offset = totalSamples;
        totalSamples += (size_t)level.length * (size_t)numFrames;
    }
    return count;
}

size_t Wavetable::getBuiltMemoryBytes() const noexcept
{
    if (numMipLevels > 0)
        return getMemoryBytes();
    if (frames.empty() || frameSize <= 0)
        return 0;
    std::array<Level, maxMipLevels> unused{};
    size_t total = 0;
    layOutLevels(frameSize, numFrames, unused, total);
    return total * sizeof(float);
}

void Wavetable::buildMipLevels()
{
    if (frames.empty() || frameSize <= 0)
        return;

    const int frameOrder = log2Of(frameSize);
    std::array<Level, maxMipLevels> newLevels{};
    size_t total = 0;
    const int count = layOutLevels(frameSize, numFrames, newLevels, total);

    std::vector<float> newSamples(total);
    FftCache ffts;
    const auto& forward = ffts.get(frameOrder);
    std::vector<float> spectrum((size_t)frameSize * 2);
    using Complex = std::complex<float>;
    std::vector<Complex> packed((size_t)newLevels[0].length / 2);
    std::vector<Complex> unpacked(packed.size());
    const int nyquistBin = frameSize / 2;

    // e^(2 pi i k / length) for the bins each level keeps.
    std::array<std::vector<Complex>, maxMipLevels> twiddles;
    for (int j = 0; j < count; ++j)
    {
        const auto& level = newLevels[(size_t)j];
        for (int k = 0; k <= std::min(level.highestHarmonic, nyquistBin); ++k)
            twiddles[(size_t)j].push_back(
                (Complex)std::polar(1.0, juce::MathConstants<double>::twoPi * k / (double)level.length));
    }

    for (int f = 0; f < numFrames; ++f)
    {
        std::fill(spectrum.begin(), spectrum.end(), 0.0f);
        std::copy(frames[(size_t)f].begin(), frames[(size_t)f].end(), spectrum.begin());
        forward.performRealOnlyForwardTransform(spectrum.data(), true);

        for (int j = 0; j < count; ++j)
        {
            const auto& level = newLevels[(size_t)j];
            const int half = level.length / 2;
            const float scale = (float)level.length / (float)frameSize;
            std::fill(packed.begin(), packed.begin() + half, Complex());

            // The level's spectrum keeps every bin up to its highest harmonic unchanged (an exact brick-wall cut-off;
            // the frame's own Nyquist bin is a cosine whose energy splits between +N/2 and -N/2). Its real inverse
            // transform runs as a complex one of half the length: even samples in the real part, odd samples in
            // the imaginary part. With the highest bin far below half/2, bin k and bin half - k never overlap.
            const int lastBin = std::min(level.highestHarmonic, nyquistBin);
            for (int k = 0; k <= lastBin; ++k)
            {
                const float binScale = k == nyquistBin ? 0.5f * scale : scale;
                const Complex bin(spectrum[(size_t)k * 2] * binScale,
                                  k == 0 || k == nyquistBin ? 0.0f : spectrum[(size_t)k * 2 + 1] * binScale);
                const Complex w = twiddles[(size_t)j][(size_t)k];
                packed[(size_t)k] += bin * Complex(1.0f - w.imag(), w.real());
                if (k > 0)
                    packed[(size_t)(half - k)] += std::conj(bin) * Complex(1.0f + w.imag(), w.real());
            }

            ffts.get(log2Of(half)).perform(packed.data(), unpacked.data(), true);
            float* out = newSamples.data() + level.offset + (size_t)f * (size_t)level.length;
            for (int n = 0; n < half; ++n)
            {
                out[2 * n] = 0.5f * unpacked[(size_t)n].real();
                out[2 * n + 1] = 0.5f * unpacked[(size_t)n].imag();
            }
        }
    }

    samples = std::move(newSamples);
    levels = newLevels;
    numMipLevels = count;
    frames.clear();
    frames.shrink_to_fit();
}

int Wavetable::getHighestHarmonic(int level) const noexcept
{
    return juce::isPositiveAndBelow(level, numMipLevels) ? levels[(size_t)level].highestHarmonic : 0;
}

int Wavetable::getLevelLength(int level) const noexcept
{
    return juce::isPositiveAndBelow(level, numMipLevels) ? levels[(size_t)level].length : 0;
}

const float* Wavetable::getLevelFrame(int level, int frame) const noexcept
{
    if (!juce::isPositiveAndBelow(level, numMipLevels) || !juce::isPositiveAndBelow(frame, numFrames))
        return nullptr;
    const auto& l = levels[(size_t)level];
    return samples.data() + l.offset + (size_t)frame * (size_t)l.length;
}

float Wavetable::getMipLevelForFrequency(float frequency, double sampleRate) const noexcept
{
    if (!(frequency > 0.0f) || !(sampleRate > 0.0) || !std::isfinite(sampleRate))
        return 0.0f;
    return getMipLevelForIncrement((float)(frequency / sampleRate));
}
} // namespace Qorv
