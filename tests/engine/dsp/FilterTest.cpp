/*
 * Checks VoiceFilter's frequency response, cutoff and resonance limits, coefficient caching, drive
 * saturation, stability and reset. Most tests measure a steady-state gain with gainAt, which
 * resets the filter first, so one filter can be measured at several frequencies in turn. Each test
 * builds a filter, calls prepare and setMode, then setCutoffAndResonance. It then reads the public
 * coefficient and state fields (g, k, cutoff, ic1 to ic4) directly, so the coefficient law and the
 * resets can be checked without going through audio.
 */
#include "engine/dsp/VoiceFilter.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Qorv::VoiceFilter;

constexpr double twoPi = 6.283185307179586;

// Steady-state gain for a small sine (the drive stage is linear there), measured by correlation with the input.
double gainAt(VoiceFilter& filter, double hz, double sampleRate, float amplitude = 1.0e-4f)
{
    filter.reset();
    const int settle = static_cast<int>(sampleRate); // a Q of 20 at 1 kHz rings for a few hundred ms
    // A tenth of a second holds whole cycles at every test frequency: 10 at 100 Hz, 100 at 1 kHz
    // and 1000 at 10 kHz. That lets the sine and cosine cross terms cancel in the correlation.
    const int measure = static_cast<int>(sampleRate / 10.0);
    double sinSum = 0.0, cosSum = 0.0;
    for (int i = 0; i < settle + measure; ++i)
    {
        // The phase is computed from the sample index rather than accumulated, so no rounding
        // builds up over the 52800 samples.
        const double phase = twoPi * hz * i / sampleRate;
        const float y = filter.processSample(amplitude * static_cast<float>(std::sin(phase)));
        if (i >= settle)
        {
            sinSum += y * std::sin(phase);
            cosSum += y * std::cos(phase);
        }
    }
    // Summing y·sin and y·cos over N samples of an output A·sin(ωt+φ) gives N·A·cos φ / 2 and
    // N·A·sin φ / 2, so 2·sqrt(sinSum² + cosSum²) / N is A. For example, an output amplitude of
    // 0.5e-4 from the 1e-4 input yields a gain of 0.5.
    return 2.0 * std::sqrt(sinSum * sinSum + cosSum * cosSum) / measure / amplitude;
}

TEST(VoiceFilter, GainAtCutoff)
{
    struct Case
    {
        VoiceFilter::Mode mode;
        float resonance;
        double gain;
    } cases[] = {
        {VoiceFilter::Mode::LowPass12, 0.0f, 0.5},  {VoiceFilter::Mode::LowPass24, 0.0f, 0.25},
        {VoiceFilter::Mode::LowPass12, 1.0f, 20.0}, {VoiceFilter::Mode::LowPass24, 1.0f, 400.0},
        {VoiceFilter::Mode::HighPass, 0.0f, 0.5},   {VoiceFilter::Mode::BandPass, 0.0f, 0.5},
        {VoiceFilter::Mode::BandPass, 1.0f, 20.0},  {VoiceFilter::Mode::Notch, 0.0f, 0.0},
    };
    for (const auto& c : cases)
    {
        VoiceFilter filter;
        filter.prepare(48000.0);
        filter.setMode(c.mode);
        filter.setCutoffAndResonance(1000.0f, c.resonance);
        // The tolerance of 1 % plus 1e-3 leaves an absolute margin for the notch, whose expected
        // gain is 0.
        EXPECT_NEAR(gainAt(filter, 1000.0, 48000.0), c.gain, c.gain * 0.01 + 1e-3)
            << "mode " << (int)c.mode << " resonance " << c.resonance;
    }
}

// At 10 kHz, a bit over three octaves above the 1 kHz cutoff, the 24 dB bound of 2e-4 is roughly
// the square of the 12 dB bound of 0.012.
TEST(VoiceFilter, PassAndStopBands)
{
    struct Case
    {
        VoiceFilter::Mode mode;
        double hz;
        double minGain, maxGain;
    } cases[] = {
        {VoiceFilter::Mode::LowPass12, 100.0, 0.98, 1.01},  {VoiceFilter::Mode::LowPass12, 10000.0, 0.0, 0.012},
        {VoiceFilter::Mode::LowPass24, 10000.0, 0.0, 2e-4}, {VoiceFilter::Mode::HighPass, 100.0, 0.0, 0.012},
        {VoiceFilter::Mode::HighPass, 10000.0, 0.98, 1.01}, {VoiceFilter::Mode::Notch, 100.0, 0.98, 1.01},
        {VoiceFilter::Mode::Notch, 10000.0, 0.98, 1.01},
    };
    for (const auto& c : cases)
    {
        VoiceFilter filter;
        filter.prepare(48000.0);
        filter.setMode(c.mode);
        filter.setCutoffAndResonance(1000.0f, 0.0f);
        const double gain = gainAt(filter, c.hz, 48000.0);
        EXPECT_GE(gain, c.minGain) << "mode " << (int)c.mode << " at " << c.hz;
        EXPECT_LE(gain, c.maxGain) << "mode " << (int)c.mode << " at " << c.hz;
    }
}

// The effective cutoff is held between 20 Hz and 20 kHz, with NaN taken as 20 Hz. At 32 kHz it is
// also held at 15840 Hz, 0.495 of the sample rate, while 20 kHz at 44.1 kHz passes unchanged.
TEST(VoiceFilter, CutoffAndResonanceLimits)
{
    struct Case
    {
        double sampleRate;
        float cutoff;
        double effectiveCutoff;
    } cases[] = {
        {44100.0, 20000.0f, 20000.0}, {32000.0, 20000.0f, 15840.0},   {48000.0, 5.0f, 20.0},
        {48000.0, 1.0e9f, 20000.0},   {48000.0, std::nanf(""), 20.0},
    };
    for (const auto& c : cases)
    {
        VoiceFilter filter;
        filter.prepare(c.sampleRate);
        filter.setCutoffAndResonance(c.cutoff, 0.5f);
        EXPECT_NEAR(filter.g, std::tan(M_PI * c.effectiveCutoff / c.sampleRate), 1e-4) << c.cutoff;
    }

    // Below 10 Hz given directly to the coefficient law: raised to 10 Hz.
    VoiceFilter filter;
    // Writing cutoff directly bypasses setCutoffAndResonance's 20 Hz floor, so this case shows
    // updateCoefficients keeps a lower floor of its own. The filter is never prepared, and the
    // expectation shows it uses 48000 Hz.
    filter.cutoff = 2.0f;
    filter.updateCoefficients();
    EXPECT_NEAR(filter.g, std::tan(M_PI * 10.0 / 48000.0), 1e-9);

    struct ResonanceCase
    {
        float resonance;
        float k;
    } resonances[] = {{0.0f, 2.0f}, {1.0f, 0.05f}, {0.5f, 1.5f}, {3.0f, 0.05f}, {-1.0f, 2.0f}, {std::nanf(""), 2.0f}};
    for (const auto& r : resonances)
    {
        // The filter is reused with the cutoff fixed at 1000 Hz, so only the changing resonance
        // triggers each recomputation.
        filter.setCutoffAndResonance(1000.0f, r.resonance);
        EXPECT_FLOAT_EQ(filter.k, r.k) << r.resonance;
    }
}

TEST(VoiceFilter, CoefficientsRecomputedOnlyOnChange)
{
    VoiceFilter filter;
    filter.prepare(48000.0);
    filter.setCutoffAndResonance(1234.0f, 0.3f);
    // A real g is positive, so the -1 survives only if the identical call skipped the
    // recomputation.
    filter.g = -1.0f; // a marker that a recomputation would overwrite
    filter.setCutoffAndResonance(1234.0f, 0.3f);
    EXPECT_EQ(filter.g, -1.0f);
    filter.setCutoffAndResonance(1235.0f, 0.3f);
    EXPECT_GT(filter.g, 0.0f);

    // The other channel can take the coefficients instead of recomputing them.
    VoiceFilter right;
    right.prepare(48000.0);
    right.copyCoefficientsFrom(filter);
    EXPECT_EQ(right.cutoff, 1235.0f);
    // Resetting the source filter gives both filters zero states and the same coefficients, so
    // their outputs must match bit for bit.
    filter.reset();
    for (float x : {0.5f, -0.25f, 0.125f})
        EXPECT_EQ(right.processSample(x), filter.processSample(x));
}

TEST(VoiceFilter, DriveStageSaturates)
{
    // At DC a 12 dB low-pass passes the drive stage's output unchanged.
    struct Case
    {
        float drive;
        float input;
    } cases[] = {{0.0f, 0.3f}, {0.0f, 2.0f}, {0.5f, 0.3f}, {1.0f, 0.3f}, {1.0f, -2.0f}, {2.0f, 0.3f}};
    // The drive gain is d = 1 + 4·min(drive, 1), and the output is tanh(d·x)/sqrt(d). For drive
    // 0.5 and input 0.3, d = 3 and the output is tanh(0.9)/1.732 ≈ 0.4136. Drive 0 still applies
    // tanh, and drive 2 uses d = 5 like drive 1.
    for (const auto& c : cases)
    {
        VoiceFilter filter;
        filter.prepare(48000.0);
        filter.setCutoffAndResonance(5000.0f, 0.0f);
        filter.drive = c.drive;
        float y = 0.0f;
        // 4800 samples is a tenth of a second, which lets the 5 kHz low-pass settle to its DC
        // value.
        for (int i = 0; i < 4800; ++i)
            y = filter.processSample(c.input);
        const float d = 1.0f + 4.0f * std::min(c.drive, 1.0f);
        EXPECT_NEAR(y, std::tanh(d * c.input) / std::sqrt(d), 1e-5f) << c.drive << " " << c.input;
    }
}

TEST(VoiceFilter, UnknownModePassesInputUnchanged)
{
    VoiceFilter filter;
    // 7 and -1 are both outside the enumerators, and neither needs prepare to pass the input
    // through.
    filter.setMode(static_cast<VoiceFilter::Mode>(7));
    EXPECT_EQ(filter.processSample(3.5f), 3.5f);
    filter.setMode(static_cast<VoiceFilter::Mode>(-1));
    EXPECT_EQ(filter.processSample(-0.25f), -0.25f);
}

// Full-scale noise with cutoff, resonance and drive jumping at every sample, for seconds, in every mode.
TEST(VoiceFilter, StableUnderRandomModulation)
{
    // A fixed seed makes any failing sample repeatable.
    juce::Random random(42);
    for (int mode = 0; mode <= 4; ++mode)
    {
        VoiceFilter filter;
        filter.prepare(48000.0);
        filter.setMode(static_cast<VoiceFilter::Mode>(mode));
        float peak = 0.0f;
        for (int i = 0; i < 48000 * 4; ++i)
        {
            // The cutoff is spread logarithmically from 20 Hz to 20 kHz.
            const float cutoff = 20.0f * std::pow(1000.0f, random.nextFloat());
            // The resonance runs from -0.1 to 1.1, so both clamps are hit.
            filter.setCutoffAndResonance(cutoff, random.nextFloat() * 1.2f - 0.1f);
            filter.drive = random.nextFloat();
            const float y = filter.processSample((random.nextFloat() * 2.0f - 1.0f) * 4.0f);
            ASSERT_TRUE(std::isfinite(y)) << "mode " << mode << " sample " << i;
            peak = std::max(peak, std::abs(y));
        }
        EXPECT_LT(peak, 1000.0f) << "mode " << mode;
        for (float state : {filter.ic1, filter.ic2, filter.ic3, filter.ic4})
            EXPECT_TRUE(std::isfinite(state));
    }
}

TEST(VoiceFilter, ResetClearsStates)
{
    VoiceFilter filter;
    filter.setMode(VoiceFilter::Mode::LowPass24);
    for (int i = 0; i < 100; ++i)
        filter.processSample(1.0f);
    filter.reset();
    EXPECT_EQ(filter.ic1, 0.0f);
    EXPECT_EQ(filter.ic4, 0.0f);
    // With cleared states and zero input, the output must be exactly zero, not merely small.
    EXPECT_EQ(filter.processSample(0.0f), 0.0f);
}
} // namespace
