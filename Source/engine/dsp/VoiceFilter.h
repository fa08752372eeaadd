#pragma once

#include "parameters/ParameterChoices.h"

#include "foundation/FastTanh.h"
#include "foundation/SafeMath.h"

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

    // The drive stage: tanh of the input times the drive gain, times the gain's loudness correction. T is float or
    // simd::Vec (the voice's two channels side by side).
    template <typename T> static T driveStage(T x, T gain, T correction) noexcept
    {
        return fastTanh(gain * x) * correction;
    }
    // One sample y (after the drive stage) through the state-variable filter of one mode, with the integrator
    // states ic1..ic4 (ic3 and ic4 only for the second stage of LowPass24).
    template <Mode mode, typename T>
    static inline T tick(T y, T a1, T a2, T a3, T k, T& ic1, T& ic2, T& ic3, T& ic4) noexcept;
    // One trapezoidal stage with the integrator states s1 and s2: its band and low outputs for the input y.
    template <typename T> static inline void stage(T y, T a1, T a2, T a3, T& s1, T& s2, T& band, T& low) noexcept;
    // The mode's output from the first stage's band and low (LowPass24 runs them through its second stage, ic3 and
    // ic4).
    template <Mode mode, typename T>
    static inline T output(T y, T a1, T a2, T a3, T k, T band, T low, T& ic3, T& ic4) noexcept;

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
    const float y = driveStage(x, driveGain, driveCorrection);

    // The first stage is common to every mode.
    float band, low;
    stage(y, a1, a2, a3, ic1, ic2, band, low);
    switch (mode)
    {
        case Mode::LowPass12:
            return output<Mode::LowPass12>(y, a1, a2, a3, k, band, low, ic3, ic4);
        case Mode::LowPass24:
            return output<Mode::LowPass24>(y, a1, a2, a3, k, band, low, ic3, ic4);
        case Mode::HighPass:
            return output<Mode::HighPass>(y, a1, a2, a3, k, band, low, ic3, ic4);
        case Mode::BandPass:
            return output<Mode::BandPass>(y, a1, a2, a3, k, band, low, ic3, ic4);
        default:
            return output<Mode::Notch>(y, a1, a2, a3, k, band, low, ic3, ic4);
    }
}

template <typename T> inline void VoiceFilter::stage(T y, T a1, T a2, T a3, T& s1, T& s2, T& band, T& low) noexcept
{
    const T e = y - s2;
    band = a1 * s1 + a2 * e;
    low = s2 + a2 * s1 + a3 * e;
    s1 = T(2.0f) * band - s1;
    s2 = T(2.0f) * low - s2;
}

template <VoiceFilter::Mode mode, typename T>
inline T VoiceFilter::tick(T y, T a1, T a2, T a3, T k, T& ic1, T& ic2, T& ic3, T& ic4) noexcept
{
    T band, low;
    stage(y, a1, a2, a3, ic1, ic2, band, low);
    return output<mode>(y, a1, a2, a3, k, band, low, ic3, ic4);
}

template <VoiceFilter::Mode mode, typename T>
inline T VoiceFilter::output(T y, T a1, T a2, T a3, T k, T band, T low, T& ic3, T& ic4) noexcept
{
    if constexpr (mode == Mode::LowPass12)
    {
        return low;
    }
    else if constexpr (mode == Mode::LowPass24)
    {
        T band2, low2;
        stage(low, a1, a2, a3, ic3, ic4, band2, low2);
        return low2;
    }
    else if constexpr (mode == Mode::HighPass)
    {
        return y - k * band - low;
    }
    else if constexpr (mode == Mode::BandPass)
    {
        return band;
    }
    else
    {
        return low + (y - k * band - low);
    }
}
} // namespace Qorv
