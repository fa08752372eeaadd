#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace Qorv
{
// Last stage of the effect chain: a pre-delay of up to 500 ms, four parallel feedback combs per side with a low-pass
// in each loop, two allpasses in series per side, mid/side width and a dry/wet mix. The line lengths, size mapping,
// damping scale and allpass gain follow Freeverb, reduced to four combs and two allpasses per side. Works in place on
// channels 0 and 1; a mono buffer feeds both networks and only channel 0 (the left network) is written. Every
// setting is limited once, by its setter; the block trusts what it holds.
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

    void setSize(float newSize) noexcept;       // 0..1, non-finite: 0.5
    void setDamping(float newDamping) noexcept; // 0..1, non-finite: 0.5
    void setPreDelay(float ms) noexcept;        // 0..500 ms, at most the line, non-finite: 0
    void setWidth(float newWidth) noexcept;     // 0..1, non-finite: 1
    void setMix(float newMix) noexcept;         // wet share 0..1, non-finite: 0

    float getSize() const noexcept { return size; }
    float getDamping() const noexcept { return damping; }
    float getWidth() const noexcept { return width; }
    float getMix() const noexcept { return mix; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getPreDelaySamples() const noexcept { return preDelaySamples; }
    int getPreDelayLength() const noexcept { return preDelayLength; }
    int getPreDelayWrite() const noexcept { return preDelayWrite; }
    const std::vector<float>& getPreDelayLeftLine() const noexcept { return preDelayLeft; }
    const std::array<CombFilter, numCombs>& getCombs() const noexcept { return combs; }
    const std::array<AllpassFilter, numAllpasses>& getAllpasses() const noexcept { return allpasses; }

    void process(juce::AudioBuffer<float>& buffer) noexcept;

private:
    // Writes the loop gain and the loop low-pass coefficient from size and damping into all eight combs.
    void updateCombs() noexcept;
    // The input of preDelaySamples ago (the input itself at 0); the input is recorded at `writePosition` either way.
    float processPreDelay(std::vector<float>& line, int writePosition, float input) const noexcept;
    bool isPrepared() const noexcept;

    double sampleRate = 48000.0;
    float size = 0.5f;
    float damping = 0.5f;
    float width = 1.0f;
    float mix = 0.0f;
    int preDelaySamples = 0;
    std::array<CombFilter, numCombs> combs;
    std::array<AllpassFilter, numAllpasses> allpasses;
    std::vector<float> preDelayLeft, preDelayRight;
    int preDelayWrite = 0;
    int preDelayLength = 0;
};
} // namespace Qorv
