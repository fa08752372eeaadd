/*
 * Applies master volume and pan to a buffer in place, adds smoothed volume and pan modulation, and
 * reports each side's peak after gain. setModulationTargets only moves the smoothers' targets.
 * process works out the gains once per block when neither smoother is moving, and once per sample
 * while either ramps. prepare sets the ramp length for the sample rate.
 */
#include "core/audio/MasterStage.h"

#include "foundation/PanLaw.h"
#include "foundation/SafeMath.h"

namespace Qorv
{
MasterStage::MasterStage()
{
    // Until prepare runs, both modulations sit at 0 with no ramp.
    volumeModSmoother.setCurrentAndTargetValue(0.0f);
    panModSmoother.setCurrentAndTargetValue(0.0f);
}

void MasterStage::prepare(double sampleRate)
{
    volumeModSmoother.reset(sampleRate, 0.02);
    panModSmoother.reset(sampleRate, 0.02);
    // reset() leaves the old target as the current value; the stage must start unmodulated.
    volumeModSmoother.setCurrentAndTargetValue(0.0f);
    panModSmoother.setCurrentAndTargetValue(0.0f);
}

void MasterStage::setModulationTargets(float volumeMod, float panMod) noexcept
{
    volumeModSmoother.setTargetValue(clampFinite(volumeMod, -5.0f, 1.0f, 0.0f));
    panModSmoother.setTargetValue(clampFinite(panMod, -2.0f, 2.0f, 0.0f));
}

MasterStage::Peaks MasterStage::process(juce::AudioBuffer<float>& buffer, float masterVolumeDb,
                                        float masterPan) noexcept
{
    Peaks peaks;
    const int numChannels = buffer.getNumChannels();
    if (numChannels == 0)
        return peaks;

    masterPan = clampFinite(masterPan, -1.0f, 1.0f, 0.0f);
    auto* left = buffer.getWritePointer(0);
    auto* right = numChannels > 1 ? buffer.getWritePointer(1) : nullptr;
    // Checked once per block, so a steady block skips the per-sample pow and pan calls.
    const bool steady = !volumeModSmoother.isSmoothing() && !panModSmoother.isSmoothing();

    auto gainsFor = [masterVolumeDb, masterPan](float v, float p, float& gainLeft, float& gainRight)
    {
        // With v = 0.5 and masterVolumeDb = -6 the level is 12 - 6 = 6 dB, a gain of about 1.995.
        // At -100 dB or below the gain is exactly 0.
        const float gain = gainForDecibels(v * 24.0f + masterVolumeDb);
        constantPowerPan(p + masterPan, gainLeft, gainRight);
        gainLeft *= gain;
        gainRight *= gain;
    };

    float gainLeft = 0.0f, gainRight = 0.0f;
    if (steady)
        gainsFor(volumeModSmoother.getCurrentValue(), panModSmoother.getCurrentValue(), gainLeft, gainRight);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        if (!steady)
            gainsFor(volumeModSmoother.getNextValue(), panModSmoother.getNextValue(), gainLeft, gainRight);

        left[i] *= gainLeft;
        peaks.left = juce::jmax(peaks.left, std::abs(left[i]));
        if (right != nullptr)
        {
            right[i] *= gainRight;
            peaks.right = juce::jmax(peaks.right, std::abs(right[i]));
        }
    }

    // A mono buffer reports its one peak for both sides.
    if (right == nullptr)
        peaks.right = peaks.left;
    return peaks;
}
} // namespace Qorv
