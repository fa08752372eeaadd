#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace Qorv
{
// Second stage of the effect chain: two to four voices read a short line each through a sine LFO that sweeps the
// delay around 12 ms, the LFO phases a quarter cycle apart. Even voices read the left line, odd voices the right
// line; spread sets how far the two sides differ. Works in place on channels 0 and 1; a mono buffer feeds both lines
// and only channel 0 is written. Every setting is limited once, by its setter; the block trusts what it holds.
class ChorusUnit
{
public:
    static constexpr int maxVoices = 4;

    void prepare(double newSampleRate);
    void reset() noexcept;

    void setRate(float hz) noexcept;              // LFO rate 0.01..20 Hz, non-finite: 0.5
    void setDepth(float newDepth) noexcept;       // 0..1, non-finite: 0
    void setSpread(float newSpread) noexcept;     // 0..1, non-finite: 0
    void setMix(float newMix) noexcept;           // wet share 0..1, non-finite: 0
    void setNumVoices(int newNumVoices) noexcept; // 2..4

    // Where each voice's LFO stands, in cycles; values are wrapped into 0..1 and a non-finite one starts at 0.
    void setPhases(const std::array<float, maxVoices>& cycles) noexcept;

    float getRate() const noexcept { return rate; }
    float getDepth() const noexcept { return depth; }
    float getSpread() const noexcept { return spread; }
    float getMix() const noexcept { return mix; }
    int getNumVoices() const noexcept { return numVoices; }
    const std::array<float, maxVoices>& getPhases() const noexcept { return phases; }
    float getPhaseIncrement() const noexcept { return phaseIncrement; }     // rate / sample rate
    float getBaseDelaySamples() const noexcept { return baseDelaySamples; } // 12 ms
    float getDepthSamples() const noexcept { return depthSamples; }         // 6 ms
    int getBufferLength() const noexcept { return bufferLength; }
    int getWriteIndex() const noexcept { return writeIndex; }
    const std::vector<float>& getLeftLine() const noexcept { return bufferLeft; }
    const std::vector<float>& getRightLine() const noexcept { return bufferRight; }

    // The line's value `delay` samples behind the write position, linearly interpolated; the delay is clamped into
    // the line.
    float readInterpolated(const std::vector<float>& line, float delay) const noexcept;

    void process(juce::AudioBuffer<float>& buffer) noexcept;

private:
    double sampleRate = 48000.0;
    float rate = 0.5f;
    float depth = 0.3f;
    float spread = 0.5f;
    float mix = 0.0f;
    int numVoices = 2;
    std::vector<float> bufferLeft, bufferRight;
    int writeIndex = 0;
    int bufferLength = 0;
    std::array<float, maxVoices> phases{}; // cycles, 0 <= phase < 1
    float phaseIncrement = 0.0f;
    float baseDelaySamples = 0.0f;
    float depthSamples = 0.0f;
};
} // namespace Qorv
