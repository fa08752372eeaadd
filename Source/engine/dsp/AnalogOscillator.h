#pragma once

#include "parameters/ParameterChoices.h"

#include "engine/dsp/PolyBlep.h"
#include "engine/dsp/UnisonEnsemble.h"

namespace Qorv
{
// Virtual-analog oscillator: saw, square with pulse width, triangle, sine and noise in up to eight unison voices.
// Saw and square edges are smoothed with a polynomial band-limited step; a unison voice whose fundamental reaches
// Nyquist is muted (its phase still runs), since nothing of it could be reproduced without aliasing.
class AnalogOscillator : public UnisonEnsemble
{
public:
    using Waveform = OscWaveform;

    static constexpr float minimumPulseWidth = 0.05f;
    static constexpr float maximumPulseWidth = 0.95f;

    void setPulseWidth(float width) noexcept
    {
        pulseWidth = std::isfinite(width) ? juce::jlimit(minimumPulseWidth, maximumPulseWidth, width) : 0.5f;
    }

    // Longest step renderBlock takes.
    static constexpr int maxBlockSize = 64;

    // One stereo sample: the sum of the sounding unison voices, each weighted by its gain and pan.
    inline void renderSample(float& left, float& right) noexcept;
    // numSamples (at most maxBlockSize) stereo samples into left and right, which it overwrites: the same sound as
    // renderSample per sample, with the drift as a line over the step (UnisonEnsemble::advanceDriftRamp). Per-sample
    // pitch modulation in semitones and pulse widths may be given (null: pitchModSemitones and pulseWidth for the
    // whole step); afterwards pitchModSemitones and pulseWidth hold the step's last values.
    void renderBlock(float* left, float* right, int numSamples, const float* pitchSemitones,
                     const float* pulseWidths) noexcept;

    // One unison voice's value at its phase with dt as the edge-correction step, then its phase advances by dt.
    inline float renderVoiceSample(UnisonVoice& voice, float dt) noexcept;

    // The value of a shape (Saw, Square, Triangle) at phase p with dt as the edge-correction step. T is float or
    // simd::Vec (consecutive samples of one unison voice).
    template <Waveform shape, typename T> static inline T shapeValue(T p, T dt, T width) noexcept;

    Waveform waveform = Waveform::Saw;
    float pulseWidth = 0.5f;

private:
    template <Waveform shape> void renderVoices(float* left, float* right, int numSamples, bool widthVaries) noexcept;
    // Adds one unison voice's waveform over the step from the phases and steps of its phase chain.
    template <Waveform shape>
    void renderWaveform(const UnisonVoice& voice, float* left, float* right, int numSamples, bool widthVaries) noexcept;

    // Per-sample values of the step being rendered.
    alignas(16) float pitchRatios[maxBlockSize] = {};
    alignas(16) float widths[maxBlockSize] = {};
    alignas(16) float phases[maxBlockSize] = {};
    alignas(16) float steps[maxBlockSize] = {};
    float driftStart[maxVoices] = {};
    float driftSlope[maxVoices] = {};
};

inline float AnalogOscillator::renderVoiceSample(UnisonVoice& voice, float dt) noexcept
{
    const float p = voice.phase;
    float s = 0.0f;
    // At or above Nyquist the edge corrections overlap and the naive shapes fold back as noise: mute instead.
    const bool audible = dt < 0.5f;
    switch (waveform)
    {
        case Waveform::Saw:
            if (audible)
                s = shapeValue<Waveform::Saw>(p, dt, pulseWidth);
            break;
        case Waveform::Square:
            if (audible)
                s = shapeValue<Waveform::Square>(p, dt, pulseWidth);
            break;
        case Waveform::Triangle:
            if (audible)
                s = shapeValue<Waveform::Triangle>(p, dt, pulseWidth);
            break;
        case Waveform::Sine:
            if (audible)
                s = sinTwoPi(p);
            break;
        case Waveform::Noise:
            s = random.nextFloat() * 2.0f - 1.0f;
            break;
        default:
            break;
    }
    voice.phase = advancePhase(p, dt);
    return s;
}

template <AnalogOscillator::Waveform shape, typename T>
inline T AnalogOscillator::shapeValue(T p, T dt, T width) noexcept
{
    static_assert(shape == Waveform::Saw || shape == Waveform::Square || shape == Waveform::Triangle);
    if constexpr (shape == Waveform::Saw)
        return polyBlepSaw(p, dt);
    else if constexpr (shape == Waveform::Square)
        return polyBlepPulse(p, dt, width);
    else
        return simd::select(p < T(0.5f), T(4.0f) * p - T(1.0f), T(3.0f) - T(4.0f) * p);
}

inline void AnalogOscillator::renderSample(float& left, float& right) noexcept
{
    left = 0.0f;
    right = 0.0f;
    const float pitch = pitchRatio();
    const float depth = driftDepth();
    const int n = activeVoiceCount();
    for (int i = 0; i < n; ++i)
    {
        auto& voice = voices[i];
        const float dt = voice.increment * advanceDrift(voice, depth) * pitch;
        const float s = renderVoiceSample(voice, dt) * voice.gain;
        left += s * voice.panLeft;
        right += s * voice.panRight;
    }
}
} // namespace Qorv
