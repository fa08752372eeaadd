#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace Qorv
{
// Third stage of the effect chain: a stereo delay of 1 to 2000 ms per side, feedback through a one-pole low-pass of
// 1 to 16 kHz, optional ping-pong (the feedback crosses sides) and a dry/wet mix. Works in place on channels 0 and 1;
// a mono buffer feeds both lines and channel 0 carries the left line's echoes. Every setting is limited once, by its
// setter; the block trusts what it holds.
class DelayUnit
{
public:
    static constexpr float maxTimeMs = 2000.0f;
    static constexpr float minTimeMs = 1.0f;
    static constexpr float maxFeedback = 0.98f;

    void prepare(double newSampleRate);
    void reset() noexcept;

    // Tilt of the feedback low-pass, -1 (1 kHz) .. 0 (4 kHz) .. +1 (16 kHz); non-finite: 0.
    void setTone(float tone) noexcept;
    void setTimeLeft(float ms) noexcept;          // 1..2000 ms, non-finite: 250
    void setTimeRight(float ms) noexcept;         // 1..2000 ms, non-finite: 250
    void setFeedback(float newFeedback) noexcept; // 0..0.98, non-finite: 0
    void setMix(float newMix) noexcept;           // wet share 0..1, non-finite: 0
    void setPingPong(bool shouldPingPong) noexcept;

    float getFeedback() const noexcept { return feedback; }
    float getMix() const noexcept { return mix; }
    bool isPingPong() const noexcept { return pingPong; }
    float getDelayLeftSamples() const noexcept { return delayLeftSamples; }
    float getDelayRightSamples() const noexcept { return delayRightSamples; }
    float getToneCoefficient() const noexcept { return toneCoefficient; }
    float getToneStateLeft() const noexcept { return toneStateLeft; }
    float getToneStateRight() const noexcept { return toneStateRight; }
    int getBufferLength() const noexcept { return bufferLength; }
    int getWriteIndex() const noexcept { return writeIndex; }
    const std::vector<float>& getLeftLine() const noexcept { return bufferLeft; }
    const std::vector<float>& getRightLine() const noexcept { return bufferRight; }

    // The line's value `delay` samples behind the write position, linearly interpolated. The read comes before
    // the write, so the delay is clamped to 1..length - 1.
    float readInterpolated(const std::vector<float>& line, float delay) const noexcept;

    void process(juce::AudioBuffer<float>& buffer) noexcept;

private:
    float msToSamples(float ms) const noexcept;

    double sampleRate = 48000.0;
    int bufferLength = 0;
    int writeIndex = 0;
    float delayLeftSamples = 0.0f;
    float delayRightSamples = 0.0f;
    float feedback = 0.3f;
    float mix = 0.0f;
    bool pingPong = false;
    std::vector<float> bufferLeft, bufferRight;
    float toneStateLeft = 0.0f, toneStateRight = 0.0f;
    float toneCoefficient = 0.5f;
};
} // namespace Qorv
