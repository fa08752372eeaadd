#include "engine/dsp/AnalogOscillator.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QORV_ANALOG_SSE 1
#else
#define QORV_ANALOG_SSE 0
#endif

// The per-sample path lives inline in the header; the unison arithmetic is in UnisonVoice.cpp.
namespace Qorv
{
namespace
{
#if QORV_ANALOG_SSE
inline __m128 selectPs(__m128 mask, __m128 a, __m128 b) noexcept
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// polyBlep for four samples, the same arithmetic as the scalar one.
inline __m128 polyBlep4(__m128 t, __m128 dt) noexcept
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 x1 = _mm_div_ps(t, dt);
    const __m128 rising = _mm_sub_ps(_mm_sub_ps(_mm_add_ps(x1, x1), _mm_mul_ps(x1, x1)), one);
    const __m128 x2 = _mm_div_ps(_mm_sub_ps(t, one), dt);
    const __m128 falling = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x2, x2), x2), x2), one);
    const __m128 atStart = _mm_cmplt_ps(t, dt);
    const __m128 atEnd = _mm_cmpgt_ps(t, _mm_sub_ps(one, dt));
    return selectPs(atStart, rising, _mm_and_ps(atEnd, falling));
}
#endif
} // namespace

void AnalogOscillator::renderBlock(float* left, float* right, int numSamples, const float* pitchSemitones,
                                   const float* pulseWidths) noexcept
{
    numSamples = juce::jlimit(0, maxBlockSize, numSamples);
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

    if (pitchSemitones != nullptr)
        // A held modulation (a controller, a stopped envelope) repeats its value: its ratio is reused.
        for (int i = 0; i < numSamples; ++i)
        {
            const float semitones = pitchSemitones[i];
            if (i == 0 || !(semitones == pitchModSemitones))
            {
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
    if (pulseWidths != nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            setPulseWidth(pulseWidths[i]);
            widths[i] = pulseWidth;
        }
    }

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
        for (int i = 0; i < numSamples; ++i)
        {
            const float dt = voice.increment * (driftStart[v] + driftSlope[v] * (float)i) * pitchRatios[i];
            phases[i] = p;
            steps[i] = dt;
            p += dt;
            wrapPhase(p);
        }
        voice.phase = p;
        if constexpr ((int)shape < 0)
            continue;

        // Then the waveform, which does not depend on the previous sample. At or above Nyquist a voice is muted.
        const float gainLeft = voice.gain * voice.panLeft;
        const float gainRight = voice.gain * voice.panRight;
        int i = 0;
#if QORV_ANALOG_SSE
        if constexpr (shape == Waveform::Saw || shape == Waveform::Square)
        {
            const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
            const __m128 gl = _mm_set1_ps(gainLeft), gr = _mm_set1_ps(gainRight);
            for (; i + 4 <= numSamples; i += 4)
            {
                const __m128 ph = _mm_load_ps(phases + i);
                const __m128 dt = _mm_load_ps(steps + i);
                __m128 s;
                if constexpr (shape == Waveform::Saw)
                {
                    s = _mm_sub_ps(_mm_sub_ps(_mm_add_ps(ph, ph), one), polyBlep4(ph, dt));
                }
                else
                {
                    const __m128 width = widthVaries ? _mm_load_ps(widths + i) : _mm_set1_ps(pulseWidth);
                    __m128 q = _mm_sub_ps(_mm_add_ps(ph, one), width);
                    q = selectPs(_mm_cmpge_ps(q, one), _mm_sub_ps(q, one), q);
                    const __m128 level = selectPs(_mm_cmplt_ps(ph, width), one, _mm_set1_ps(-1.0f));
                    s = _mm_sub_ps(_mm_add_ps(level, polyBlep4(ph, dt)), polyBlep4(q, dt));
                }
                s = _mm_and_ps(_mm_cmplt_ps(dt, half), s);
                _mm_storeu_ps(left + i, _mm_add_ps(_mm_loadu_ps(left + i), _mm_mul_ps(s, gl)));
                _mm_storeu_ps(right + i, _mm_add_ps(_mm_loadu_ps(right + i), _mm_mul_ps(s, gr)));
            }
        }
#endif
        for (; i < numSamples; ++i)
        {
            const float ph = phases[i];
            const float dt = steps[i];
            if (!(dt < 0.5f))
                continue;
            float s;
            if constexpr (shape == Waveform::Saw)
            {
                s = 2.0f * ph - 1.0f - polyBlep(ph, dt);
            }
            else if constexpr (shape == Waveform::Square)
            {
                const float width = widthVaries ? widths[i] : pulseWidth;
                float q = ph + 1.0f - width;
                if (q >= 1.0f)
                    q -= 1.0f;
                s = (ph < width ? 1.0f : -1.0f) + polyBlep(ph, dt) - polyBlep(q, dt);
            }
            else if constexpr (shape == Waveform::Triangle)
            {
                s = ph < 0.5f ? 4.0f * ph - 1.0f : 3.0f - 4.0f * ph;
            }
            else
            {
                s = sinTwoPi(ph);
            }
            left[i] += s * gainLeft;
            right[i] += s * gainRight;
        }
    }
}
} // namespace Qorv
