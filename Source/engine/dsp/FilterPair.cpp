/*
 * Runs two VoiceFilters as one stereo filter. prepare, reset and setMode are mirrored on both.
 * process reads the mode from the left filter and dispatches to processIn for it. processIn loads
 * both filters' four integrator states into lanes 0 and 1, runs drive and filter per sample with
 * the coefficient rows setRow latched earlier, then writes the states back. Every row up to
 * numSamples - 1 must be set before process.
 */
#include "engine/dsp/FilterPair.h"

#include "foundation/Simd.h"

#include <algorithm>
#include <cmath>

namespace Qorv
{
void FilterPair::prepare(double sampleRate) noexcept
{
    left.prepare(sampleRate);
    right.prepare(sampleRate);
}

void FilterPair::reset() noexcept
{
    left.reset();
    right.reset();
}

void FilterPair::setMode(VoiceFilter::Mode mode) noexcept
{
    left.setMode(mode);
    right.setMode(mode);
}

void FilterPair::process(float* leftSamples, float* rightSamples, int numSamples) noexcept
{
    // Keeps the loop inside the row arrays; a negative count becomes 0, so no sample is touched.
    numSamples = std::clamp(numSamples, 0, maxStepSize);
    // Only the left mode is read; setMode keeps both filters on the same mode.
    switch (left.mode)
    {
        case VoiceFilter::Mode::LowPass12:
            processIn<VoiceFilter::Mode::LowPass12>(leftSamples, rightSamples, numSamples);
            break;
        case VoiceFilter::Mode::LowPass24:
            processIn<VoiceFilter::Mode::LowPass24>(leftSamples, rightSamples, numSamples);
            break;
        case VoiceFilter::Mode::HighPass:
            processIn<VoiceFilter::Mode::HighPass>(leftSamples, rightSamples, numSamples);
            break;
        case VoiceFilter::Mode::BandPass:
            processIn<VoiceFilter::Mode::BandPass>(leftSamples, rightSamples, numSamples);
            break;
        case VoiceFilter::Mode::Notch:
            processIn<VoiceFilter::Mode::Notch>(leftSamples, rightSamples, numSamples);
            break;
        default:
            break;
    }
    // The right filter stays a complete filter of its own, its drive stage computed like the left one's.
    right.applyDrive();
}

// The mode is a compile-time argument, so the mode is chosen once per step rather than once per
// sample.
template <VoiceFilter::Mode mode> void FilterPair::processIn(float* l, float* r, int numSamples) noexcept
{
    using simd::Vec;
    // Lane 0 left, lane 1 right.
    Vec ic1 = simd::firstTwoLanes(left.ic1, right.ic1);
    Vec ic2 = simd::firstTwoLanes(left.ic2, right.ic2);
    Vec ic3 = simd::firstTwoLanes(left.ic3, right.ic3);
    Vec ic4 = simd::firstTwoLanes(left.ic4, right.ic4);
    for (int i = 0; i < numSamples; ++i)
    {
        const Vec x = simd::firstTwoLanes(l[i], r[i]);
        // Each row's gain, correction and coefficients are broadcast to both lanes because the
        // channels share every setting.
        const Vec y = VoiceFilter::driveStage(x, Vec(driveGain[i]), Vec(driveCorrection[i]));
        const Vec out = VoiceFilter::tick<mode>(y, Vec(a1[i]), Vec(a2[i]), Vec(a3[i]), Vec(k[i]), ic1, ic2, ic3, ic4);
        // Lanes 2 and 3 carry nothing and are dropped.
        l[i] = simd::firstLane(out);
        r[i] = simd::secondLane(out);
    }
    // Without this write-back the next step would restart from the states held before this one.
    left.ic1 = simd::firstLane(ic1);
    right.ic1 = simd::secondLane(ic1);
    left.ic2 = simd::firstLane(ic2);
    right.ic2 = simd::secondLane(ic2);
    left.ic3 = simd::firstLane(ic3);
    right.ic3 = simd::secondLane(ic3);
    left.ic4 = simd::firstLane(ic4);
    right.ic4 = simd::secondLane(ic4);
}
} // namespace Qorv
