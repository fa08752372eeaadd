#include "engine/dsp/VoiceFilter.h"

#include "core/foundation/FastTanh.h"
#include "core/foundation/SafeMath.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QORV_FILTER_SSE 1
#else
#define QORV_FILTER_SSE 0
#endif

namespace Qorv
{
namespace
{
constexpr double pi = 3.14159265358979323846;

#if QORV_FILTER_SSE
// fastTanh lane by lane, with the same operations in the same order. The clamp keeps a NaN as processSample does:
// min and max return their second operand when one is NaN.
inline __m128 fastTanh4(__m128 x) noexcept
{
    constexpr float limit = 7.90531110763549805f;
    const __m128 c = _mm_min_ps(_mm_set1_ps(limit), _mm_max_ps(_mm_set1_ps(-limit), x));
    const __m128 c2 = _mm_mul_ps(c, c);
    const auto step = [&c2](__m128 acc, float coefficient)
    { return _mm_add_ps(_mm_mul_ps(acc, c2), _mm_set1_ps(coefficient)); };
    __m128 p = _mm_set1_ps(-2.76076847742355e-16f);
    p = step(p, 2.00018790482477e-13f);
    p = step(p, -8.60467152213735e-11f);
    p = step(p, 5.12229709037114e-08f);
    p = step(p, 1.48572235717979e-05f);
    p = step(p, 6.37261928875436e-04f);
    p = step(p, 4.89352455891786e-03f);
    __m128 q = _mm_set1_ps(1.19825839466702e-06f);
    q = step(q, 1.18534705686654e-04f);
    q = step(q, 2.26843463243900e-03f);
    q = step(q, 4.89352518554385e-03f);
    return _mm_div_ps(_mm_mul_ps(c, p), q);
}

template <VoiceFilter::Mode mode>
void processPairIn(VoiceFilter& left, VoiceFilter& right, float* l, float* r, int numSamples,
                   const VoiceFilter::PairSettings& s) noexcept
{
    // Lane 0 left, lane 1 right.
    __m128 ic1 = _mm_setr_ps(left.ic1, right.ic1, 0.0f, 0.0f);
    __m128 ic2 = _mm_setr_ps(left.ic2, right.ic2, 0.0f, 0.0f);
    __m128 ic3 = _mm_setr_ps(left.ic3, right.ic3, 0.0f, 0.0f);
    __m128 ic4 = _mm_setr_ps(left.ic4, right.ic4, 0.0f, 0.0f);
    const __m128 two = _mm_set1_ps(2.0f);
    for (int i = 0; i < numSamples; ++i)
    {
        const __m128 x = _mm_unpacklo_ps(_mm_load_ss(l + i), _mm_load_ss(r + i));
        const __m128 y =
            _mm_mul_ps(fastTanh4(_mm_mul_ps(_mm_set1_ps(s.driveGain[i]), x)), _mm_set1_ps(s.driveCorrection[i]));
        const __m128 a1 = _mm_set1_ps(s.a1[i]), a2 = _mm_set1_ps(s.a2[i]), a3 = _mm_set1_ps(s.a3[i]);

        const __m128 e = _mm_sub_ps(y, ic2);
        const __m128 band = _mm_add_ps(_mm_mul_ps(a1, ic1), _mm_mul_ps(a2, e));
        const __m128 low = _mm_add_ps(_mm_add_ps(ic2, _mm_mul_ps(a2, ic1)), _mm_mul_ps(a3, e));
        ic1 = _mm_sub_ps(_mm_mul_ps(two, band), ic1);
        ic2 = _mm_sub_ps(_mm_mul_ps(two, low), ic2);

        __m128 out;
        if constexpr (mode == VoiceFilter::Mode::LowPass12)
        {
            out = low;
        }
        else if constexpr (mode == VoiceFilter::Mode::LowPass24)
        {
            const __m128 e2 = _mm_sub_ps(low, ic4);
            const __m128 band2 = _mm_add_ps(_mm_mul_ps(a1, ic3), _mm_mul_ps(a2, e2));
            const __m128 low2 = _mm_add_ps(_mm_add_ps(ic4, _mm_mul_ps(a2, ic3)), _mm_mul_ps(a3, e2));
            ic3 = _mm_sub_ps(_mm_mul_ps(two, band2), ic3);
            ic4 = _mm_sub_ps(_mm_mul_ps(two, low2), ic4);
            out = low2;
        }
        else if constexpr (mode == VoiceFilter::Mode::BandPass)
        {
            out = band;
        }
        else
        {
            const __m128 high = _mm_sub_ps(_mm_sub_ps(y, _mm_mul_ps(_mm_set1_ps(s.k[i]), band)), low);
            out = mode == VoiceFilter::Mode::HighPass ? high : _mm_add_ps(low, high);
        }
        _mm_store_ss(l + i, out);
        _mm_store_ss(r + i, _mm_shuffle_ps(out, out, 1));
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, ic1);
    left.ic1 = lanes[0];
    right.ic1 = lanes[1];
    _mm_store_ps(lanes, ic2);
    left.ic2 = lanes[0];
    right.ic2 = lanes[1];
    _mm_store_ps(lanes, ic3);
    left.ic3 = lanes[0];
    right.ic3 = lanes[1];
    _mm_store_ps(lanes, ic4);
    left.ic4 = lanes[0];
    right.ic4 = lanes[1];
}
#endif
} // namespace

void VoiceFilter::prepare(double newSampleRate) noexcept
{
    sampleRate = usableSampleRate(newSampleRate);
    reset();
    updateCoefficients();
}

void VoiceFilter::setDrive(float newDrive) noexcept
{
    drive = clampFinite(newDrive, 0.0f, 1.0f);
    driveGain = 1.0f + 4.0f * drive;
    driveCorrection = 1.0f / std::sqrt(driveGain);
    driveComputedFor = drive;
}

void VoiceFilter::updateCoefficients() noexcept
{
    // Below Nyquist with a margin: tan() runs off to infinity at half the sample rate.
    const double fc = clampFinite(static_cast<double>(cutoff), 10.0, 0.5 * 0.99 * sampleRate, 10.0);
    const float r = clampFinite(resonance, 0.0f, 1.0f);
    g = static_cast<float>(std::tan(pi * fc / sampleRate));
    k = std::max(2.0f * (1.0f - r * r), 0.05f);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void VoiceFilter::processPair(VoiceFilter& left, VoiceFilter& right, float* l, float* r, int numSamples,
                              const PairSettings& settings) noexcept
{
    // Both filters of a voice share their mode; an unknown mode passes the input unchanged.
    const auto m = left.mode;
    if (static_cast<unsigned>(m) > static_cast<unsigned>(Mode::Notch))
        return;
#if QORV_FILTER_SSE
    switch (m)
    {
        case Mode::LowPass12:
            processPairIn<Mode::LowPass12>(left, right, l, r, numSamples, settings);
            break;
        case Mode::LowPass24:
            processPairIn<Mode::LowPass24>(left, right, l, r, numSamples, settings);
            break;
        case Mode::HighPass:
            processPairIn<Mode::HighPass>(left, right, l, r, numSamples, settings);
            break;
        case Mode::BandPass:
            processPairIn<Mode::BandPass>(left, right, l, r, numSamples, settings);
            break;
        default:
            processPairIn<Mode::Notch>(left, right, l, r, numSamples, settings);
            break;
    }
#else
    for (int i = 0; i < numSamples; ++i)
    {
        for (auto* f : {&left, &right})
        {
            f->a1 = settings.a1[i];
            f->a2 = settings.a2[i];
            f->a3 = settings.a3[i];
            f->k = settings.k[i];
            f->driveGain = settings.driveGain[i];
            f->driveCorrection = settings.driveCorrection[i];
            f->driveComputedFor = f->drive;
        }
        l[i] = left.processSample(l[i]);
        r[i] = right.processSample(r[i]);
    }
#endif
}
} // namespace Qorv
