#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace Qorv
{
// Last stage of the effect chain: a pre-delay of up to 500 ms, four parallel feedback combs per side with a low-pass
// in each loop, two allpasses in series per side, mid/side width and a dry/wet mix. The line lengths, size mapping,
// damping scale and allpass gain follow Freeverb, reduced to four combs and two allpasses per side. Works in place on
// channels 0 and 1; a mono buffer feeds both networks and only channel 0 (the left network) is written.
class ReverbUnit
{
public:
    struct CombFilter
    {
        std::vector<float> buffer;
        int position = 0;
        int length = 0;
        float feedback = 0.5f;
        float damping = 0.5f; // coefficient of the loop low-pass, not the user's damping
        float filterState = 0.0f;

        void setLength(int n);
        void clear() noexcept;
        float process(float x) noexcept;
    };

    struct AllpassFilter
    {
        static constexpr float gain = 0.5f;

        std::vector<float> buffer;
        int position = 0;
        int length = 0;

        void setLength(int n);
        void clear() noexcept;
        float process(float x) noexcept;
    };

    static constexpr int numCombs = 8;     // 0..3 left, 4..7 right
    static constexpr int numAllpasses = 4; // 0, 1 left, 2, 3 right, each pair in series
    static constexpr float maxPreDelayMs = 500.0f;

    void prepare(double newSampleRate);
    void reset() noexcept;

    // Writes the loop gain and the loop low-pass coefficient from size and damping into all eight combs.
    void updateCombs() noexcept;
    void setSize(float newSize) noexcept;
    void setDamping(float newDamping) noexcept;
    void setPreDelay(float ms) noexcept;

    // The input of preDelaySamples ago (the input itself at 0); the input is recorded at `writePosition` either way.
    float processPreDelay(std::vector<float>& line, int writePosition, float input) const noexcept;

    void process(juce::AudioBuffer<float>& buffer) noexcept;

    double sampleRate = 48000.0;
    float size = 0.5f;    // 0..1
    float damping = 0.5f; // 0..1
    float width = 1.0f;   // 0..1
    float mix = 0.0f;     // wet share 0..1
    int preDelaySamples = 0;
    std::array<CombFilter, numCombs> combs;
    std::array<AllpassFilter, numAllpasses> allpasses;
    std::vector<float> preDelayLeft, preDelayRight;
    int preDelayWrite = 0;
    int preDelayLength = 0;

private:
    bool isPrepared() const noexcept;
};
} // namespace Qorv
