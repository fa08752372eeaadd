#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Qorv
{
// Master volume and pan after the effects, with the smoothed master modulation of the first active voice.
// Volume modulation moves the level by 24 dB per unit; equal-power pan, so a centred pan scales both sides by 0.7071.
class MasterStage
{
public:
    struct Peaks
    {
        float left = 0.0f;
        float right = 0.0f;
    };

    MasterStage();

    // Ramps of 20 ms at the new rate, both modulations back to 0.
    void prepare(double sampleRate);

    // Sets the smoothers' targets. The volume modulation is limited to -5..+1 (at most +24 dB above the master
    // volume), since eight matrix slots could otherwise add up to a deafening boost.
    void setModulationTargets(float volumeMod, float panMod) noexcept;

    // Applies the stage in place. masterVolumeDb is used as given; masterPan is limited to -1..1.
    // Returns the block's peaks (the left one for both sides when the buffer is mono).
    Peaks process(juce::AudioBuffer<float>& buffer, float masterVolumeDb, float masterPan) noexcept;

    static float gainForDecibels(float dB) noexcept { return dB > -100.0f ? std::pow(10.0f, dB * 0.05f) : 0.0f; }

private:
    juce::SmoothedValue<float> volumeModSmoother, panModSmoother;
};
} // namespace Qorv
