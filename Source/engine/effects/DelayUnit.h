#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace Qorv
{
// Third stage of the effect chain: a stereo delay of 1 to 2000 ms per side, feedback through a one-pole low-pass of
// 1 to 16 kHz, optional ping-pong (the feedback crosses sides) and a dry/wet mix. Works in place on channels 0 and 1;
// a mono buffer feeds both lines and channel 0 carries the left line's echoes.
class DelayUnit
{
public:
    static constexpr float maxTimeMs = 2000.0f;
    static constexpr float minTimeMs = 1.0f;
    static constexpr float maxFeedback = 0.98f;

    void prepare(double newSampleRate);
    void reset() noexcept;

    // Tilt of the feedback low-pass, -1 (1 kHz) .. 0 (4 kHz) .. +1 (16 kHz).
    void setTone(float tone) noexcept;
    void setTimeLeft(float ms) noexcept;
    void setTimeRight(float ms) noexcept;

    // The line's value `delay` samples behind the write position, linearly interpolated. The read comes before
    // the write, so the delay is clamped to 1..length - 1.
    float readInterpolated(const std::vector<float>& line, float delay) const noexcept;

    void process(juce::AudioBuffer<float>& buffer) noexcept;

    double sampleRate = 48000.0;
    int bufferLength = 0;
    int writeIndex = 0;
    float delayLeftSamples = 0.0f;
    float delayRightSamples = 0.0f;
    float feedback = 0.3f; // 0..0.98
    float mix = 0.0f;      // wet share 0..1
    bool pingPong = false;
    std::vector<float> bufferLeft, bufferRight;
    float toneStateLeft = 0.0f, toneStateRight = 0.0f;
    float toneCoefficient = 0.5f;

private:
    float msToSamples(float ms) const noexcept;
};
} // namespace Qorv
