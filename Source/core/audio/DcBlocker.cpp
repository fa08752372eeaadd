#include "core/audio/DcBlocker.h"

#include "core/foundation/SafeMath.h"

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
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* data = buffer.getWritePointer(ch);
        float x1 = lastInput[(size_t)ch];
        float y1 = lastOutput[(size_t)ch];
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = data[i];
            float y = x - x1 + pole * y1;
            // In digital silence a tail below the floor is let go at once: the output is exactly 0 again as soon
            // as the voices stop, rather than after the seconds the tail needs to underflow.
            if (x == 0.0f && x1 == 0.0f && std::abs(y) < silenceFloor)
                y = 0.0f;
            x1 = x;
            y1 = y;
            data[i] = y;
        }
        lastInput[(size_t)ch] = x1;
        lastOutput[(size_t)ch] = y1;
    }
}
} // namespace Qorv
