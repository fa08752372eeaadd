#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace Qorv
{
// Second stage of the effect chain: two to four voices read a short line each through a sine LFO that sweeps the
// delay around 12 ms, the LFO phases a quarter cycle apart. Even voices read the left line, odd voices the right
// line; spread sets how far the two sides differ. Works in place on channels 0 and 1; a mono buffer feeds both lines
// and only channel 0 is written.
class ChorusUnit
{
public:
    static constexpr int maxVoices = 4;

    void prepare(double newSampleRate);
    void reset() noexcept;
    void setRate(float hz) noexcept;

    // The line's value `delay` samples behind the write position, linearly interpolated; the delay is clamped into
    // the line.
    float readInterpolated(const std::vector<float>& line, float delay) const noexcept;

    void process(juce::AudioBuffer<float>& buffer) noexcept;

    double sampleRate = 48000.0;
    float rate = 0.5f;   // LFO rate in Hz, 0.01..20
    float depth = 0.3f;  // 0..1
    float spread = 0.5f; // 0..1
    float mix = 0.0f;    // wet share 0..1
    int numVoices = 2;   // 2..4
    std::vector<float> bufferLeft, bufferRight;
    int writeIndex = 0;
    int bufferLength = 0;
    std::array<float, maxVoices> phases{}; // cycles, 0 <= phase < 1
    float phaseIncrement = 0.0f;           // rate / sample rate
    float baseDelaySamples = 0.0f;         // 12 ms
    float depthSamples = 0.0f;             // 6 ms
};
} // namespace Qorv
