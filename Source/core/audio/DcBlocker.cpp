#include "core/audio/DcBlocker.h"

#include "foundation/SafeMath.h"

#include <cmath>

namespace Qorv
{
void DcBlocker::prepare(double sampleRate) noexcept
{
    pole = (float)std::exp(-juce::MathConstants<double>::twoPi * cornerHz / usableSampleRate(sampleRate));
    reset();
}

void DcBlocker::reset() noexcept
{
    lastInput.fill(0.0f);
    lastOutput.fill(0.0f);
}

void DcBlocker::process(juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = juce::jmin(buffer.getNumChannels(), maxChannels);
    const int numSamples = buffer.getNumSamples();
    if (numChannels == 0 || numSamples == 0)
        return;

    std::array<float*, maxChannels> data{};
    for (int ch = 0; ch < numChannels; ++ch)
        data[(size_t)ch] = buffer.getWritePointer(ch);
    std::array<float, maxChannels> x1 = lastInput, y1 = lastOutput;

    // Past the last sample that is not 0 on any channel the input is silence and the output only the tail.
    int end = numSamples;
    auto silentAt = [&](int i)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            if (data[(size_t)ch][i] != 0.0f)
                return false;
        return true;
    };
    while (end > 0 && silentAt(end - 1))
        --end;

    // Both sides in one loop: each is a chain of dependent multiply-adds, and two chains side by side cost the
    // time of one.
    if (numChannels == 2)
    {
        float* left = data[0];
        float* right = data[1];
        for (int i = 0; i < end; ++i)
        {
            const float xl = left[i], xr = right[i];
            const float yl = xl - x1[0] + pole * y1[0];
            const float yr = xr - x1[1] + pole * y1[1];
            x1[0] = xl, x1[1] = xr;
            y1[0] = yl, y1[1] = yr;
            left[i] = yl, right[i] = yr;
        }
    }
    else
    {
        float* mono = data[0];
        for (int i = 0; i < end; ++i)
        {
            const float x = mono[i];
            const float y = x - x1[0] + pole * y1[0];
            x1[0] = x;
            y1[0] = y;
            mono[i] = y;
        }
    }

    // In digital silence a tail below the floor is let go at once: the output is exactly 0 again as soon as the
    // voices stop, rather than after the seconds the tail needs to underflow.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& xPrev = x1[(size_t)ch];
        auto& yPrev = y1[(size_t)ch];
        for (int i = end; i < numSamples && (yPrev != 0.0f || xPrev != 0.0f); ++i)
        {
            float y = pole * yPrev - xPrev;
            if (xPrev == 0.0f && std::abs(y) < silenceFloor)
                y = 0.0f;
            xPrev = 0.0f;
            yPrev = y;
            data[(size_t)ch][i] = y;
        }
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        lastInput[(size_t)ch] = x1[(size_t)ch];
        lastOutput[(size_t)ch] = y1[(size_t)ch];
    }
}
} // namespace Qorv
