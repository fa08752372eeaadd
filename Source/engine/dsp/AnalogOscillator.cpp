/*
 * Renders one block of the analog oscillator's unison voices into stereo buffers. renderBlock
 * clears the outputs, then turns the per-sample pitch and pulse-width inputs into the scratch
 * arrays and the drift ramps. renderVoices then runs each voice's phase chain into phases and
 * steps, and renderWaveform shapes those into samples, a vector at a time where it can, and adds
 * them to the outputs. Noise skips all of this and goes through renderSample one sample at a time.
 */
#include "engine/dsp/AnalogOscillator.h"

#include "foundation/Simd.h"

#include <algorithm>

namespace Qorv
{
void AnalogOscillator::renderBlock(float* left, float* right, int numSamples, const float* pitchSemitones,
                                   const float* pulseWidths) noexcept
{
    // Negative counts become 0 and larger ones become maxBlockSize; samples past the clamped count
    // are neither cleared nor written.
    numSamples = juce::jlimit(0, maxBlockSize, numSamples);
    // Every voice adds into the outputs, so they must start at zero.
    std::fill(left, left + numSamples, 0.0f);
    std::fill(right, right + numSamples, 0.0f);
    if (numSamples == 0)
        return;

    // Noise draws per unison voice in the per-sample order; it has no phase-dependent work to save.
    if (waveform == Waveform::Noise)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (pitchSemitones != nullptr)
                pitchModSemitones = pitchSemitones[i];
            if (pulseWidths != nullptr)
                setPulseWidth(pulseWidths[i]);
            renderSample(left[i], right[i]);
        }
        return;
    }

    // Without a pitch array, every sample shares the ratio of the pitchModSemitones already
    // stored.
    if (pitchSemitones != nullptr)
        // A held modulation (a controller, a stopped envelope) repeats its value: its ratio is reused.
        for (int i = 0; i < numSamples; ++i)
        {
            const float semitones = pitchSemitones[i];
            // Pitch 12, 12, 12 computes the ratio once at sample 0 and copies it twice. The
            // negated equality also recomputes for NaN, since NaN never equals itself.
            if (i == 0 || !(semitones == pitchModSemitones))
            {
                // pitchRatio reads pitchModSemitones, so it must be written first.
                pitchModSemitones = semitones;
                pitchRatios[i] = pitchRatio();
            }
            else
            {
                pitchRatios[i] = pitchRatios[i - 1];
            }
        }
    else
        std::fill(pitchRatios, pitchRatios + numSamples, pitchRatio());

    const bool widthVaries = pulseWidths != nullptr && waveform == Waveform::Square;
    // Widths are stored for every shape, which leaves pulseWidth at the block's last value; only
    // Square reads them per sample.
    if (pulseWidths != nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            setPulseWidth(pulseWidths[i]);
            // Each entry is the value setPulseWidth kept, not the raw input.
            widths[i] = pulseWidth;
        }
    }

    // Fills driftStart and driftSlope for every unison voice before any voice renders; blockStep
    // reads them below.
    advanceDriftRamp(numSamples, driftStart, driftSlope);
    switch (waveform)
    {
        case Waveform::Saw:
            renderVoices<Waveform::Saw>(left, right, numSamples, false);
            break;
        case Waveform::Square:
            renderVoices<Waveform::Square>(left, right, numSamples, widthVaries);
            break;
        case Waveform::Triangle:
            renderVoices<Waveform::Triangle>(left, right, numSamples, false);
            break;
        case Waveform::Sine:
            renderVoices<Waveform::Sine>(left, right, numSamples, false);
            break;
        default:
            // An unknown shape is silent, but its phases run.
            renderVoices<static_cast<Waveform>(-1)>(left, right, numSamples, false);
            break;
    }
}

template <AnalogOscillator::Waveform shape>
void AnalogOscillator::renderVoices(float* left, float* right, int numSamples, bool widthVaries) noexcept
{
    const int n = activeVoiceCount();
    for (int v = 0; v < n; ++v)
    {
        auto& voice = voices[v];

        // The phase chain first: each sample's phase and step.
        float p = voice.phase;
        // Each phase depends on the one before, so this chain runs as scalar code ahead of the
        // vector pass.
        for (int i = 0; i < numSamples; ++i)
        {
            const float dt = blockStep(voice.increment, driftStart[v], driftSlope[v], i, pitchRatios[i]);
            // The phase is stored before the step, so sample i is shaped at the phase it starts
            // from.
            phases[i] = p;
            steps[i] = dt;
            p = advancePhase(p, dt);
        }
        // The voice keeps the phase after the last sample, so the next block continues from there.
        voice.phase = p;
        // The silent shape (-1) skips the waveform pass: phases advance but nothing is added.
        if constexpr ((int)shape >= 0)
            renderWaveform<shape>(voice, left, right, numSamples, widthVaries);
    }
}

template <AnalogOscillator::Waveform shape>
void AnalogOscillator::renderWaveform(const UnisonVoice& voice, float* left, float* right, int numSamples,
                                      bool widthVaries) noexcept
{
    using simd::Vec;
    // The waveform does not depend on the previous sample: a vector of samples at a time. At or above Nyquist
    // a voice is muted.
    const float gainLeft = voice.gain * voice.panLeft;
    const float gainRight = voice.gain * voice.panRight;
    int i = 0;
    // Sine skips the vector loop, so all its samples go through the scalar loop below.
    if constexpr (shape != Waveform::Sine)
    {
        const Vec gl(gainLeft), gr(gainRight);
        // Full vectors come first; the scalar loop finishes the fewer than simd::width samples
        // that remain.
        for (; i + simd::width <= numSamples; i += simd::width)
        {
            const Vec ph = simd::load(phases + i);
            const Vec dt = simd::load(steps + i);
            // Without per-sample widths, the stored pulseWidth fills every lane.
            const Vec width = widthVaries ? simd::load(widths + i) : Vec(pulseWidth);
            // Lanes whose step is 0.5 or more, at or above Nyquist, contribute zero. A NaN step
            // fails the comparison and is zeroed as well.
            const Vec s = simd::selectOrZero(dt < Vec(0.5f), shapeValue<shape>(ph, dt, width));
            simd::storeUnaligned(left + i, simd::loadUnaligned(left + i) + s * gl);
            simd::storeUnaligned(right + i, simd::loadUnaligned(right + i) + s * gr);
        }
    }
    for (; i < numSamples; ++i)
    {
        const float ph = phases[i];
        const float dt = steps[i];
        // The same Nyquist mute as the vector loop; the negated test also drops NaN steps.
        if (!(dt < 0.5f))
            continue;
        float s;
        if constexpr (shape == Waveform::Sine)
            s = sinTwoPi(ph);
        else
            s = shapeValue<shape>(ph, dt, widthVaries ? widths[i] : pulseWidth);
        left[i] += s * gainLeft;
        right[i] += s * gainRight;
    }
}
} // namespace Qorv
