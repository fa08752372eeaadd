#pragma once

#include "engine/dsp/VoiceFilter.h"

#include <cmath>

namespace Qorv
{
// The voice's stereo filter: two VoiceFilters that always share mode, cutoff, resonance and drive. The voice sets
// the settings sample by sample, latching each sample's coefficients into a row of the step, then filters the
// whole step at once, both channels side by side in one vector (the same arithmetic as each filter's
// processSample with that row).
class FilterPair
{
public:
    // Longest step process takes.
    static constexpr int maxStepSize = 64;

    void prepare(double sampleRate) noexcept;
    void reset() noexcept;
    void setMode(VoiceFilter::Mode mode) noexcept;

    // The tangent is computed once for the left filter and its coefficients copied to the right one. A changing
    // cutoff is followed once it has moved by 1/1024 of itself (under 2 cents), a changing resonance once it has
    // moved by 1/1024 (of its 0..1 range), and either at once when it reaches an end of its range, so that a
    // sweeping envelope does not cost a tangent every sample.
    inline void setCutoffAndResonance(float cutoff, float resonance) noexcept;
    void setDrive(float drive) noexcept { left.drive = right.drive = drive; }

    // Row i (below maxStepSize) of the step takes the current settings.
    inline void setRow(int i) noexcept;
    // Filters numSamples (at most maxStepSize) of left and right in place with rows 0 to numSamples - 1. An unknown
    // mode passes the input unchanged.
    void process(float* leftSamples, float* rightSamples, int numSamples) noexcept;

    // The settings in force (cutoff, resonance, coefficients) are the left filter's.
    float getCutoff() const noexcept { return left.cutoff; }
    double getSampleRate() const noexcept { return left.getSampleRate(); }
    const VoiceFilter& getLeft() const noexcept { return left; }
    const VoiceFilter& getRight() const noexcept { return right; }

private:
    template <VoiceFilter::Mode mode> void processIn(float* leftSamples, float* rightSamples, int numSamples) noexcept;

    VoiceFilter left, right;
    // Per-sample coefficients of the step: a1, a2, a3 and k of the shared cutoff and resonance, and the drive
    // stage's gain and correction.
    float a1[maxStepSize] = {}, a2[maxStepSize] = {}, a3[maxStepSize] = {}, k[maxStepSize] = {};
    float driveGain[maxStepSize] = {}, driveCorrection[maxStepSize] = {};
};

inline void FilterPair::setCutoffAndResonance(float cutoff, float resonance) noexcept
{
    constexpr float tolerance = 1.0f / 1024.0f;
    const bool cutoffHeld =
        std::abs(cutoff - left.cutoff) < left.cutoff * tolerance &&
        (cutoff == left.cutoff || (cutoff != VoiceFilter::minimumCutoff && cutoff != VoiceFilter::maximumCutoff));
    const bool resonanceHeld = std::abs(resonance - left.resonance) < tolerance &&
                               (resonance == left.resonance || (resonance != 0.0f && resonance != 1.0f));
    if (cutoffHeld && resonanceHeld)
        return;
    left.setCutoffAndResonance(cutoff, resonance);
    right.copyCoefficientsFrom(left);
}

inline void FilterPair::setRow(int i) noexcept
{
    left.applyDrive();
    a1[i] = left.a1;
    a2[i] = left.a2;
    a3[i] = left.a3;
    k[i] = left.k;
    driveGain[i] = left.getDriveGain();
    driveCorrection[i] = left.getDriveCorrection();
}
} // namespace Qorv
