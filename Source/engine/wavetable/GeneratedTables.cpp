#include "engine/wavetable/GeneratedTables.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace Qorv
{
namespace GeneratedTables
{
namespace
{
constexpr int maxHarmonic = frameSize / 2;
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float skippedBelow = 1.0e-7f;
constexpr float framePeak = 0.95f;

constexpr int bellPartials[10] = {1, 2, 4, 5, 7, 9, 11, 13, 16, 19};
constexpr float bellWeights[10] = {1.0f, 0.7f, 0.5f, 0.4f, 0.6f, 0.3f, 0.25f, 0.2f, 0.15f, 0.1f};
constexpr int glassPartials[10] = {1, 3, 7, 11, 17, 23, 29, 37, 47, 59};

// Vowel points of the two formants, in harmonic numbers.
constexpr float formantA[5] = {10.9f, 22.9f, 19.0f, 8.4f, 8.7f};
constexpr float formantB[5] = {7.3f, 2.7f, 2.7f, 5.7f, 3.0f};

float square(float x) noexcept
{
    return x * x;
}

int slotOf(const int (&partials)[10], int harmonic) noexcept
{
    for (int s = 0; s < 10; ++s)
        if (partials[s] == harmonic)
            return s;
    return -1;
}

int sawHarmonicLimit(float t) noexcept
{
    const float limit = std::pow(2.0f, (std::log2((float)maxHarmonic) - 1.0f) * t + 1.0f);
    return std::max(1, (int)limit);
}

// Sums the sine harmonics by an inverse FFT (exact at the sample points, far cheaper than one sine per harmonic
// and sample) and normalises the peak.
Wavetable::Frame synthesiseFrame(int index, int frame, const juce::dsp::FFT& inverse)
{
    std::vector<float> spectrum((size_t)frameSize * 2, 0.0f);
    for (int n = 1; n < maxHarmonic; ++n)
    {
        const float a = getHarmonicAmplitude(index, n, frame);
        if (std::abs(a) >= skippedBelow)
            spectrum[(size_t)n * 2 + 1] = -a * (float)frameSize * 0.5f; // a sine of amplitude a
    }
    // Harmonic 1024 is a sine at the frame's Nyquist frequency: zero at every sample, so it adds nothing.
    inverse.performRealOnlyInverseTransform(spectrum.data());

    Wavetable::Frame samples(spectrum.begin(), spectrum.begin() + frameSize);
    float peak = 0.0f;
    for (const float s : samples)
        peak = std::max(peak, std::abs(s));
    if (peak > 1.0e-6f)
        for (auto& s : samples)
            s *= framePeak / peak;
    return samples;
}
} // namespace

juce::StringArray getNames()
{
    return {"Saw Sweep", "PWM Sweep", "Vocal", "Bell", "Glass Shimmer", "Reso Sweep"};
}

float getHarmonicAmplitude(int index, int harmonic, int frame) noexcept
{
    if (harmonic < 1 || harmonic > maxHarmonic || frame < 0 || frame >= numFrames)
        return 0.0f;

    const float n = (float)harmonic;
    const float t = (float)frame / (float)(numFrames - 1);

    switch (index)
    {
        case 0: // Saw Sweep: the saw gains harmonics from 2 to 1024 across the frames
            return harmonic <= sawHarmonicLimit(t) ? 1.0f / n : 0.0f;

        case 1: // PWM Sweep: pulse duty from 0.05 to 0.95
        {
            const float duty = (float)frame * 0.9f / (float)(numFrames - 1) + 0.05f;
            return std::sin(n * pi * duty) * 2.0f / (n * pi);
        }

        case 2: // Vocal: two formants gliding through five vowels over a 1/n floor
        {
            const float b = 4.0f * t;
            const int segment = juce::jlimit(0, 3, (int)b);
            const float f = b - (float)segment;
            const float cA = formantA[segment] + (formantA[segment + 1] - formantA[segment]) * f;
            const float cB = formantB[segment] + (formantB[segment + 1] - formantB[segment]) * f;
            return 0.7f * std::exp(-square((n - cA) / 1.8f)) + std::exp(-square((n - cB) / 1.8f)) + 0.3f / n;
        }

        case 3: // Bell: ten partials, the higher ones fading faster across the frames
        {
            const int s = slotOf(bellPartials, harmonic);
            return s < 0 ? 0.0f : bellWeights[s] * std::exp(-t * (1.0f + 0.6f * (float)s));
        }

        case 4: // Glass Shimmer: a band of energy moving up through ten sparse partials
        {
            const int s = slotOf(glassPartials, harmonic);
            return s < 0 ? 0.0f : std::exp(-square(((float)s - 9.0f * t) / 1.6f)) / (1.0f + 0.05f * (float)s);
        }

        case 5: // Reso Sweep: saw spectrum with a resonant peak from harmonic 2 to 512
        {
            const float r = std::pow(2.0f, 8.0f * t + 1.0f);
            return (1.0f / n) * (6.0f * std::exp(-square((n - r) / (0.18f * r))) + 1.0f);
        }

        default:
            return 0.0f;
    }
}

std::unique_ptr<Wavetable> create(int index)
{
    if (!juce::isPositiveAndBelow(index, numTables))
        return nullptr;

    const juce::dsp::FFT inverse(juce::roundToInt(std::log2((double)frameSize)));
    std::vector<Wavetable::Frame> frames;
    frames.reserve((size_t)numFrames);
    for (int i = 0; i < numFrames; ++i)
        frames.push_back(synthesiseFrame(index, i, inverse));

    auto table = std::make_unique<Wavetable>();
    table->setFrames(std::move(frames), getNames()[index]);
    table->buildMipLevels();
    return table;
}

const std::vector<std::shared_ptr<const Wavetable>>& getShared()
{
    // Built by the first processor of the process; every later one shares them. Magic statics make this safe
    // should two host threads construct processors at once.
    static const std::vector<std::shared_ptr<const Wavetable>> tables = []
    {
        std::vector<std::shared_ptr<const Wavetable>> all;
        for (int i = 0; i < numTables; ++i)
            all.push_back(create(i));
        return all;
    }();
    return tables;
}
} // namespace GeneratedTables
} // namespace Qorv
