/*
 * Checks NoiseSource's white, one-pole filtered and pink outputs by their coefficient law,
 * variance and octave-band spectrum, along with reset and an unknown type. Tests seed the public
 * random generator so runs repeat, switch type with setType, and read filterCoefficient and
 * pinkState directly. setFilterAmount recomputes filterCoefficient from the rate given to prepare,
 * and a fresh object already holds the 48000 Hz value for amount 0.5.
 */
#include "engine/dsp/NoiseSource.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Qorv::NoiseSource;

// Amounts above 1 are held at 1, so the amount 5 case gives the amount 1 coefficient.
TEST(NoiseSource, FilteredCoefficientLaw)
{
    struct Case
    {
        double sampleRate;
        float amount;
        float coefficient;
    } cases[] = {{48000.0, 0.0f, 0.0130047f},
                 {48000.0, 1.0f, 0.9270509f},
                 {44100.0, 0.0f, 0.0141466f},
                 {44100.0, 1.0f, 0.9421277f},
                 {48000.0, 0.5f, 1.0f - std::exp(-6.2831853f * 1414.2136f / 48000.0f)},
                 {48000.0, 5.0f, 0.9270509f}};
    for (const auto& c : cases)
    {
        NoiseSource noise;
        noise.prepare(c.sampleRate);
        noise.setFilterAmount(c.amount);
        EXPECT_NEAR(noise.filterCoefficient, c.coefficient, 1e-6f) << c.sampleRate << " " << c.amount;
    }

    // Valid for 48000 Hz before any prepare.
    NoiseSource fresh;
    EXPECT_NEAR(fresh.filterCoefficient, 1.0f - std::exp(-6.2831853f * 1414.2136f / 48000.0f), 1e-6f);
}

double variance(NoiseSource& noise, int samples)
{
    double sum = 0.0, sumSquares = 0.0;
    for (int i = 0; i < samples; ++i)
    {
        const double v = noise.getNextSample();
        sum += v;
        sumSquares += v * v;
    }
    const double mean = sum / samples;
    // This is the population variance: the mean of the squares minus the square of the mean.
    return sumSquares / samples - mean * mean;
}

TEST(NoiseSource, WhiteAndFilteredLevels)
{
    NoiseSource noise;
    noise.prepare(48000.0);
    noise.random.setSeed(7);
    // White noise is uniform on [-1, 1), whose variance is 1/3.
    EXPECT_NEAR(variance(noise, 400000), 1.0 / 3.0, 0.01);

    // A one-pole low-pass y += c (w - y) leaves c / (2 - c) of the white variance.
    for (float amount : {0.0f, 0.5f, 1.0f})
    {
        noise.setType(NoiseSource::Type::Filtered);
        noise.setFilterAmount(amount);
        // Reset clears the filter state left by the previous amount, so each measurement starts
        // from zero.
        noise.reset();
        const double c = noise.filterCoefficient;
        // For amount 1 at 48 kHz, c = 0.927 leaves 0.927/1.073 ≈ 0.864 of the white variance. For
        // amount 0, c = 0.013 leaves about 0.0065. The tolerance is 5 % of the expected ratio.
        EXPECT_NEAR(variance(noise, 400000) / (1.0 / 3.0), c / (2.0 - c), 0.05 * c / (2.0 - c)) << amount;
    }
}

// Pink noise has equal power per octave: compare octave bands from 100 Hz to 12.8 kHz.
TEST(NoiseSource, PinkHasEqualPowerPerOctave)
{
    NoiseSource noise;
    noise.prepare(48000.0);
    noise.setType(NoiseSource::Type::Pink);
    noise.random.setSeed(99);

    // 8192 points at 48 kHz give bins about 5.86 Hz wide, and a Hann window is applied to each
    // frame.
    constexpr int order = 13;
    constexpr int size = 1 << order;
    juce::dsp::FFT fft(order);
    std::vector<double> spectrum(size / 2, 0.0);
    // JUCE's frequency-only transform works in place on a buffer twice the FFT size.
    std::vector<float> buffer(2 * size);
    for (int frame = 0; frame < 200; ++frame)
    {
        for (int i = 0; i < size; ++i)
        {
            const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / size);
            buffer[(size_t)i] = static_cast<float>(noise.getNextSample() * window);
        }
        fft.performFrequencyOnlyForwardTransform(buffer.data());
        for (int b = 0; b < size / 2; ++b)
            spectrum[(size_t)b] += buffer[(size_t)b] * buffer[(size_t)b];
    }

    std::vector<double> bandPower;
    // This gives seven octave bands, from 100 to 200 Hz up to 6.4 to 12.8 kHz.
    for (double low = 100.0; low < 12800.0; low *= 2.0)
    {
        double power = 0.0;
        for (int b = 0; b < size / 2; ++b)
        {
            const double hz = b * 48000.0 / size;
            if (hz >= low && hz < 2.0 * low)
                power += spectrum[(size_t)b];
        }
        bandPower.push_back(power);
    }
    for (size_t i = 1; i < bandPower.size(); ++i)
        EXPECT_NEAR(10.0 * std::log10(bandPower[i] / bandPower[0]), 0.0, 1.0) << "octave " << i;
}

TEST(NoiseSource, ResetRestartsFilterStates)
{
    NoiseSource noise;
    noise.setType(NoiseSource::Type::Pink);
    for (int i = 0; i < 1000; ++i)
        noise.getNextSample();
    noise.reset();
    for (float s : noise.pinkState)
        EXPECT_EQ(s, 0.0f);

    // From zero states the first pink sample is (0.0555179 + ... + 0.5362) w * 0.11 for the drawn w.
    noise.random.setSeed(5);
    // Seeding both generators with 5 makes the reference's first draw equal the one the source
    // uses.
    juce::Random reference(5);
    const float w = reference.nextFloat() * 2.0f - 1.0f;
    const float expected =
        (0.0555179f + 0.0750759f + 0.153852f + 0.3104856f + 0.5329522f - 0.016898f + 0.5362f) * w * 0.11f;
    EXPECT_NEAR(noise.getNextSample(), expected, 1e-6f);

    // An unknown type gives silence.
    noise.setType(static_cast<NoiseSource::Type>(9));
    EXPECT_EQ(noise.getNextSample(), 0.0f);
}
} // namespace
