#pragma once

#include "core/foundation/FastTanh.h"
#include "core/foundation/SafeMath.h"
#include "core/parameters/ParameterChoices.h"

#include <cmath>

namespace Qorv
{
// The voice's filter: a tanh drive stage (the rational fastTanh), then a topology-preserving-transform state-variable
// filter (trapezoidal integrators) in LP12, LP24 (two cascaded stages), HP, BP or notch. The tangent is evaluated only
// when cutoff or resonance change, the drive's gain correction only when the drive changes.
class VoiceFilter
{
public:
    using Mode = FilterType;

    static constexpr float minimumCutoff = 20.0f;
    static constexpr float maximumCutoff = 20000.0f;

    VoiceFilter() noexcept { updateCoefficients(); }

    void prepare(double newSampleRate) noexcept;
    void reset() noexcept { ic1 = ic2 = ic3 = ic4 = 0.0f; }

    // Cutoff held to 20..20000 Hz and resonance to 0..1; the coefficients are recomputed only on a change.
    inline void setCutoffAndResonance(float cutoffHz, float newResonance) noexcept;
    void setDrive(float newDrive) noexcept;
    void setMode(Mode newMode) noexcept { mode = newMode; }
    void updateCoefficients() noexcept;
    // Takes cutoff, resonance and coefficients from a filter at the same rate (the other channel of a voice), so
    // that a modulated cutoff costs one tangent per voice rather than one per channel.
    inline void copyCoefficientsFrom(const VoiceFilter& other) noexcept;

    inline float processSample(float x) noexcept;

    // A voice's stereo pair for a whole step: per-sample coefficients (a1, a2, a3 and k of the shared cutoff and
    // resonance) and drive-stage gain and correction, as processSample would use them sample by sample.
    struct PairSettings
    {
        const float* a1;
        const float* a2;
        const float* a3;
        const float* k;
        const float* driveGain;
        const float* driveCorrection;
    };
    // Filters left and right in place through the two filters (of one mode, left's): the same arithmetic as
    // processSample on each, the two channels side by side in one vector.
    static void processPair(VoiceFilter& left, VoiceFilter& right, float* l, float* r, int numSamples,
                            const PairSettings& settings) noexcept;
    // Recomputes the drive stage's gain if the drive was changed since (processSample does it itself).
    void applyDrive() noexcept
    {
        if (drive != driveComputedFor)
            setDrive(drive);
    }
    float getDriveGain() const noexcept { return driveGain; }
    float getDriveCorrection() const noexcept { return driveCorrection; }

    double getSampleRate() const noexcept { return sampleRate; }

    double sampleRate = defaultSampleRate;
    Mode mode = Mode::LowPass12;
    float cutoff = 8000.0f;
    float resonance = 0.1f;
    float drive = 0.0f;
    float ic1 = 0.0f, ic2 = 0.0f;
    float ic3 = 0.0f, ic4 = 0.0f;
    float g = 0.0f;
    float k = 1.0f;
    float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;

private:
    // Drive gain d = 1 + 4 drive and the output correction 1 / sqrt(d), for the drive they were computed from.
    float driveGain = 1.0f;
    float driveCorrection = 1.0f;
    float driveComputedFor = 0.0f;
};

inline void VoiceFilter::setCutoffAndResonance(float cutoffHz, float newResonance) noexcept
{
    // Written so that NaN lands on the limits instead of passing through.
    const float c = cutoffHz > minimumCutoff ? (cutoffHz < maximumCutoff ? cutoffHz : maximumCutoff) : minimumCutoff;
    const float r = newResonance > 0.0f ? (newResonance < 1.0f ? newResonance : 1.0f) : 0.0f;
    if (c != cutoff || r != resonance)
    {
        cutoff = c;
        resonance = r;
        updateCoefficients();
    }
}

inline void VoiceFilter::copyCoefficientsFrom(const VoiceFilter& other) noexcept
{
    cutoff = other.cutoff;
    resonance = other.resonance;
    g = other.g;
    k = other.k;
    a1 = other.a1;
    a2 = other.a2;
    a3 = other.a3;
}

inline float VoiceFilter::processSample(float x) noexcept
{
    if (static_cast<unsigned>(mode) > static_cast<unsigned>(Mode::Notch))
        return x;

    if (drive != driveComputedFor)
        setDrive(drive);
    const float y = fastTanh(driveGain * x) * driveCorrection;

    const float e = y - ic2;
    const float band = a1 * ic1 + a2 * e;
    const float low = ic2 + a2 * ic1 + a3 * e;
    ic1 = 2.0f * band - ic1;
    ic2 = 2.0f * low - ic2;

    switch (mode)
    {
        case Mode::LowPass12:
            return low;
        case Mode::LowPass24:
        {
            const float e2 = low - ic4;
            const float band2 = a1 * ic3 + a2 * e2;
            const float low2 = ic4 + a2 * ic3 + a3 * e2;
            ic3 = 2.0f * band2 - ic3;
            ic4 = 2.0f * low2 - ic4;
            return low2;
        }
        case Mode::HighPass:
            return y - k * band - low;
        case Mode::BandPass:
            return band;
        default:
            return low + (y - k * band - low);
    }
}
} // namespace Qorv
