#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace Qorv
{
// A one-pole high-pass at a few hertz on the mixed output, y = x - x1 + R * y1, so that no patch leaves a constant
// offset on the host's bus: an offset wastes headroom, thumps when the plug-in is bypassed or its voices stop, and
// piles up in a host's own effects. The corner of 5 Hz passes 30 Hz within about 0.12 dB at 44.1 and 48 kHz, and
// a step of offset has decayed to a thousandth in about 0.22 s. Works in place on channels 0 and 1.
class DcBlocker
{
public:
    static constexpr double cornerHz = 5.0;
    // -100 dBFS: a decaying tail below this, with only silence coming in, is cut to 0.
    static constexpr float silenceFloor = 1.0e-5f;

    // The pole for the rate (the default rate when it is unusable), and the state cleared.
    void prepare(double sampleRate) noexcept;
    void reset() noexcept;
    void process(juce::AudioBuffer<float>& buffer) noexcept;

    float getPole() const noexcept { return pole; }

private:
    static constexpr int maxChannels = 2;

    float pole = 0.99935f;
    std::array<float, maxChannels> lastInput{}, lastOutput{};
};
} // namespace Qorv
