/*
 * Tests the band-limited wavetable from its inputs to its output. The cases cover `setFrames`
 * validation, the mip levels built from each frame, reads that interpolate phase, frame position
 * and level, and the choice of level for a playback increment or frequency. Helpers build sine-sum
 * frames, a shared saw table and an oscillator-style renderer, and spectra come from the fixture's
 * `magnitudes`. A table reads silence until `setFrames` and then `buildMipLevels` have both run,
 * so `makeTable` always calls them in that order.
 */
#include "support/WavetableTestFixtures.h"

#include "engine/wavetable/Wavetable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace
{
using Qorv::Wavetable;
using Frames = std::vector<Wavetable::Frame>;
using WavetableFixtures::magnitudes;

// 2π in double precision; the helpers reduce the integer phase modulo the period before
// multiplying, so every sine argument stays inside one period.
constexpr double twoPi = 6.283185307179586;

// A frame of sine harmonics: amplitude(h) for h = 1 to size / 2 - 1.
template <typename Amplitude> Wavetable::Frame additiveFrame(int size, Amplitude amplitude)
{
    std::vector<double> acc((size_t)size, 0.0);
    // Harmonic 0 (DC) and harmonic size / 2 (Nyquist) are never written; a 2048-sample frame gets
    // harmonics 1 to 1023.
    for (int h = 1; h < size / 2; ++h)
    {
        const double a = amplitude(h);
        // A zero amplitude adds nothing, so its `size` sine evaluations are skipped.
        if (a == 0.0)
            continue;
        for (int k = 0; k < size; ++k)
            acc[(size_t)k] += a * std::sin(twoPi * (double)((long long)h * k % size) / size);
    }
    // The sums are built in double and converted to the frame's sample type only here.
    return Wavetable::Frame(acc.begin(), acc.end());
}

std::unique_ptr<Wavetable> makeTable(Frames frames)
{
    auto table = std::make_unique<Wavetable>();
    EXPECT_TRUE(table->setFrames(std::move(frames), "test"));
    table->buildMipLevels();
    return table;
}

const Wavetable& sawTable()
{
    static const auto table = makeTable({additiveFrame(2048, [](int h) { return 1.0 / h; })});
    return *table;
}

// Plays a table the way an oscillator does, at exactly `cycles` periods in `length` samples (so the spectrum needs
// no window: harmonics land on multiples of `cycles`, everything else is alias).
std::vector<float> render(const Wavetable& table, int cycles, int length)
{
    const float increment = (float)cycles / (float)length; // exact in single precision
    // The increment is constant, so the level is chosen once for the whole render.
    const float level = table.getMipLevelForIncrement(increment);
    std::vector<float> out((size_t)length);
    float phase = 0.0f;
    for (auto& s : out)
    {
        s = table.read(0.0f, phase, level);
        phase += increment;
        // Subtracting 1 keeps the phase in [0, 1) without accumulating error, because every
        // increment is exact.
        if (phase >= 1.0f)
            phase -= 1.0f;
    }
    return out;
}

TEST(Wavetable, SetFramesRejectsUnusableFramesAndLeavesTheTableUnchanged)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        Frames frames;
    };
    const std::vector<Case> cases{
        {"no frames", {}},
        {"32 samples", {Wavetable::Frame(32, 0.1f)}},
        {"16384 samples", {Wavetable::Frame(16384, 0.1f)}},
        {"100 samples", {Wavetable::Frame(100, 0.1f)}},
        {"unequal frames", {Wavetable::Frame(2048, 0.1f), Wavetable::Frame(1024, 0.1f)}},
        {"NaN sample", {Wavetable::Frame(256, 0.1f), Wavetable::Frame(256, nan)}},
        {"infinite sample", {Wavetable::Frame(256, -inf)}},
        {"sample beyond 1000", {Wavetable::Frame(256, 1000.5f)}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Wavetable table;
        ASSERT_TRUE(table.setFrames({Wavetable::Frame(128, 0.25f)}, "kept"));
        table.buildMipLevels();
        // `cases` is const and `setFrames` consumes its frames, so each attempt works on a copy.
        auto frames = c.frames;
        EXPECT_FALSE(table.setFrames(std::move(frames), "replaced"));
        EXPECT_EQ(table.getName(), "kept");
        EXPECT_EQ(table.getFrameSize(), 128);
        EXPECT_EQ(table.getNumFrames(), 1);
        // Reading the old constant shows that the built levels survived the refused call, not just
        // the metadata.
        EXPECT_NEAR(table.read(0.0f, 0.3f, 0.0f), 0.25f, 1.0e-5f);
    }

    // 8192 samples is accepted while 16384 is refused, which brackets the largest usable size.
    Wavetable large;
    EXPECT_TRUE(large.setFrames({Wavetable::Frame(8192, 0.0f)}, "large"));
}

TEST(Wavetable, LevelCountFollowsTheFrameSizeAndTheTopLevelIsTheFundamental)
{
    // The level count is log2(size) up to 2048 and stays at 11 above that. Each level halves the
    // harmonics, and the last level keeps only the fundamental. For 512 that gives 256, 128, …, 2,
    // 1; for 8192 it gives 4096 down to 8, then jumps to 1.
    const std::vector<std::pair<int, int>> expected{{64, 6},    {128, 7},   {256, 8},   {512, 9},
                                                    {1024, 10}, {2048, 11}, {4096, 11}, {8192, 11}};
    for (const auto& [size, levels] : expected)
    {
        SCOPED_TRACE(size);
        auto table = makeTable({Wavetable::Frame((size_t)size, 0.0f)});
        EXPECT_EQ(table->getNumMipLevels(), levels);
        EXPECT_EQ(table->getHighestHarmonic(0), size / 2);
        for (int j = 1; j < levels - 1; ++j)
            EXPECT_EQ(table->getHighestHarmonic(j), size >> (j + 1));
        EXPECT_EQ(table->getHighestHarmonic(levels - 1), 1);
    }
}

TEST(Wavetable, UnbuiltTableReadsSilence)
{
    Wavetable table;
    EXPECT_EQ(table.read(0.5f, 0.25f, 0.0f), 0.0f);
    ASSERT_TRUE(table.setFrames({Wavetable::Frame(64, 0.5f)}, "x"));
    EXPECT_EQ(table.read(0.5f, 0.25f, 0.0f), 0.0f);
    EXPECT_EQ(table.getMipLevelForIncrement(0.01f), 0.0f);
}

TEST(Wavetable, ConstantFramesReadTheirValueEverywhere)
{
    auto table = makeTable({Wavetable::Frame(512, 0.375f), Wavetable::Frame(512, 0.375f)});
    for (float level : {0.0f, 1.5f, 4.0f, 8.0f})
        for (float position : {0.0f, 0.4f, 1.0f})
            for (float phase : {0.0f, 0.123f, 0.999f})
                EXPECT_NEAR(table->read(position, phase, level), 0.375f, 1.0e-5f);
}

TEST(Wavetable, PhaseWrapsAndBadInputsStayFinite)
{
    const auto& table = sawTable();
    EXPECT_FLOAT_EQ(table.read(0.0f, 1.25f, 3.0f), table.read(0.0f, 0.25f, 3.0f));
    EXPECT_NEAR(table.read(0.0f, -0.25f, 3.0f), table.read(0.0f, 0.75f, 3.0f), 1.0e-6f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf, 1.0e30f, -1.0e30f})
    {
        EXPECT_TRUE(std::isfinite(table.read(bad, 0.3f, 2.0f)));
        EXPECT_TRUE(std::isfinite(table.read(0.5f, bad, 2.0f)));
        EXPECT_TRUE(std::isfinite(table.read(0.5f, 0.3f, bad)));
        const float level = table.getMipLevelForIncrement(bad);
        EXPECT_GE(level, 0.0f);
        EXPECT_LE(level, 10.0f);
    }
}

TEST(Wavetable, LevelZeroHoldsTheOriginalSamples)
{
    juce::Random random(7);
    Wavetable::Frame frame(256);
    for (auto& s : frame)
        s = random.nextFloat() * 2.0f - 1.0f;
    const auto copy = frame;
    auto table = makeTable({std::move(frame)});

    for (int k = 0; k < 256; ++k)
        ASSERT_NEAR(table->read(0.0f, (float)k / 256.0f, 0.0f), copy[(size_t)k], 1.0e-5f) << k;
}

// Level `highest`/`length` of a frame straight from the definition, in double precision: the frame's bins up to the
// level's highest harmonic, summed at every stored sample (the frame's own Nyquist bin is a cosine, counted once).
std::vector<double> directLevel(const Wavetable::Frame& frame, int highest, int length)
{
    const int n = (int)frame.size();
    // Bins above the frame's Nyquist do not exist, so a level's highest harmonic is clamped to n /
    // 2.
    const int last = std::min(highest, n / 2);
    std::vector<std::complex<double>> bins((size_t)last + 1);
    for (int k = 0; k <= last; ++k)
        for (int i = 0; i < n; ++i)
            bins[(size_t)k] += (double)frame[(size_t)i] * std::polar(1.0, -twoPi * (double)(k * i % n) / n);

    std::vector<double> level((size_t)length);
    for (int m = 0; m < length; ++m)
    {
        double sum = bins[0].real();
        for (int k = 1; k <= last; ++k)
        {
            // The angle uses the level's own length, not the frame's, so each level is
            // resynthesised at its stored resolution.
            const double angle = twoPi * (double)((long long)k * m % length) / length;
            // Bins 1 to n/2 - 1 stand for a conjugate pair, so their real part counts twice; the
            // Nyquist bin has no partner.
            sum += (k == n / 2 ? 1.0 : 2.0) * (bins[(size_t)k] * std::polar(1.0, angle)).real();
        }
        // Dividing by n undoes the forward transform's scaling.
        level[(size_t)m] = sum / n;
    }
    return level;
}

TEST(Wavetable, EveryLevelEqualsTheDirectSumOfItsHarmonics)
{
    juce::Random random(11);
    for (const int size : {64, 512})
    {
        Frames frames(3, Wavetable::Frame((size_t)size));
        for (auto& frame : frames)
            for (auto& s : frame)
                s = random.nextFloat() * 2.0f - 1.0f;
        const auto copy = frames;

        Wavetable table;
        ASSERT_TRUE(table.setFrames(std::move(frames), "random"));
        // The memory reported before building must match what the built levels actually take.
        const size_t announced = table.getBuiltMemoryBytes();
        table.buildMipLevels();
        EXPECT_EQ(table.getMemoryBytes(), announced);

        for (int level = 0; level < table.getNumMipLevels(); ++level)
            for (int f = 0; f < 3; ++f)
            {
                SCOPED_TRACE(testing::Message() << size << " samples, level " << level << ", frame " << f);
                const int length = table.getLevelLength(level);
                const auto expected = directLevel(copy[(size_t)f], table.getHighestHarmonic(level), length);
                const float* stored = table.getLevelFrame(level, f);
                for (int m = 0; m < length; ++m)
                    ASSERT_NEAR(stored[m], expected[(size_t)m], 2.0e-5) << "sample " << m;
            }
    }
}

TEST(Wavetable, EachLevelKeepsExactlyItsHarmonics)
{
    // Every harmonic at amplitude 1: each level must pass those up to its highest harmonic untouched and nothing
    // above it.
    auto table = makeTable({additiveFrame(1024, [](int) { return 1.0; })});
    for (int level = 0; level < table->getNumMipLevels(); ++level)
    {
        SCOPED_TRACE(level);
        const int length = table->getLevelLength(level);
        const float* cycle = table->getLevelFrame(level, 0);
        const auto mags = magnitudes(std::vector<float>(cycle, cycle + length));
        // `additiveFrame` stops at harmonic 511 for 1024 samples, so level 0's limit of 512 is
        // clamped to what the frame holds.
        const int highest = std::min(table->getHighestHarmonic(level), 511);
        for (int h = 1; h <= length / 2; ++h)
        {
            // Converts a bin magnitude to a sine amplitude, so each kept harmonic reads 1.
            const double amplitude = mags[(size_t)h] * 2.0 / length;
            ASSERT_NEAR(amplitude, h <= highest ? 1.0 : 0.0, 1.0e-3) << "harmonic " << h;
        }
    }
}

TEST(Wavetable, FramePositionInterpolatesAcrossFrames)
{
    // Two constant frames at -0.5 and 0.5, so a position of 0.5 must read their midpoint.
    auto table = makeTable({Wavetable::Frame(64, -0.5f), Wavetable::Frame(64, 0.5f)});
    EXPECT_NEAR(table->read(1.0f, 0.1f, 0.0f), 0.5f, 1.0e-5f);
    EXPECT_NEAR(table->read(0.0f, 0.1f, 0.0f), -0.5f, 1.0e-5f);
    EXPECT_NEAR(table->read(0.5f, 0.1f, 0.0f), 0.0f, 1.0e-5f);

    auto single = makeTable({additiveFrame(64, [](int h) { return h == 1 ? 1.0 : 0.0; })});
    // With a single frame, the position has no effect.
    EXPECT_EQ(single->read(0.0f, 0.2f, 1.0f), single->read(0.9f, 0.2f, 1.0f));
}

TEST(Wavetable, FractionalLevelsBlendNeighbouringLevels)
{
    const auto& table = sawTable();
    const float phase = 0.1f;
    const float l2 = table.read(0.0f, phase, 2.0f);
    const float l3 = table.read(0.0f, phase, 3.0f);
    // Levels 2 and 3 must differ at this phase, otherwise the blend check below proves nothing.
    ASSERT_GT(std::abs(l2 - l3), 1.0e-3f);
    // Levels are clamped to [0, 10], and a fraction of 5e-5 reads level 2 exactly.
    EXPECT_EQ(table.read(0.0f, phase, -3.0f), table.read(0.0f, phase, 0.0f));
    EXPECT_EQ(table.read(0.0f, phase, 20.0f), table.read(0.0f, phase, 10.0f));
    EXPECT_EQ(table.read(0.0f, phase, 2.00005f), l2);
    EXPECT_NEAR(table.read(0.0f, phase, 2.5f), 0.5f * (l2 + l3), 1.0e-6f);
}

TEST(Wavetable, ChosenLevelNeverAliasesAndKeepsTheTopOctave)
{
    const auto& table = sawTable();
    // Geometric steps of 0.21% cover increments from 1e-5 to 0.5, about 5000 points.
    for (double increment = 1.0e-5; increment < 0.5; increment *= 1.0021)
    {
        const float inc = (float)increment;
        const float level = table.getMipLevelForIncrement(inc);
        const int lowest = (int)level;
        SCOPED_TRACE(increment);
        // The lower of the two blended levels carries the highest partials: none may pass the Nyquist frequency.
        ASSERT_LE((double)table.getHighestHarmonic(lowest) * inc, 0.5);

        // Outside the fade at the end of each octave the level is the lowest one that does not alias.
        const double x = increment * table.getFrameSize();
        const double octaveFraction = std::log2(x) - std::floor(std::log2(x));
        // Where no fade is under way and the level is neither the first nor the last, the next
        // lower level must already alias, so the chosen level is the lowest usable one.
        if (lowest > 0 && level == std::floor(level) && lowest < table.getNumMipLevels() - 1)
        {
            EXPECT_GE((double)table.getHighestHarmonic(lowest - 1) * inc, 0.5);
        }
        // In the first 70% of each octave above one table sample per output sample, the level must
        // be whole.
        if (octaveFraction < 0.7 && x > 1.0 && lowest < table.getNumMipLevels() - 1)
        {
            EXPECT_EQ(level, std::floor(level));
        }
    }
}

TEST(Wavetable, MipLevelForFrequency)
{
    const auto& table = sawTable();
    // A zero frequency or a zero sample rate selects level 0, and so does 10 Hz, which steps only
    // 0.43 table samples per output sample.
    EXPECT_EQ(table.getMipLevelForFrequency(0.0f, 48000.0), 0.0f);
    EXPECT_EQ(table.getMipLevelForFrequency(440.0f, 0.0), 0.0f);
    EXPECT_EQ(table.getMipLevelForFrequency(10.0f, 48000.0), 0.0f);
    // 440 Hz plays 18.8 table samples per output sample: level 5 (highest harmonic 32, at 14 kHz).
    EXPECT_EQ(table.getMipLevelForFrequency(440.0f, 48000.0), 5.0f);
    // 20 kHz steps about 853 table samples per output sample, beyond every level, so the result is
    // clamped to the top level, 10.
    EXPECT_EQ(table.getMipLevelForFrequency(20000.0f, 48000.0), 10.0f);
}

// A full saw played across the keyboard at 48 kHz: alias energy (everything off the harmonic bins) stays 60 dB
// below the signal, and every harmonic below a fifth of the sample rate keeps its level.
TEST(Wavetable, SawAcrossTheKeyboardHasNoAudibleAliasing)
{
    const auto& table = sawTable();
    constexpr int length = 65536;
    constexpr double sampleRate = 48000.0;

    std::vector<double> fundamentals;
    // Every other note from 21 to 107 gives 44 fundamentals, plus 4 kHz.
    for (int note = 21; note <= 107; note += 2)
        fundamentals.push_back(440.0 * std::pow(2.0, (note - 69) / 12.0));
    fundamentals.push_back(4000.0);

    for (const double f : fundamentals)
    {
        // For 440 Hz, 440 * 65536 / 48000 = 600.7 rounds to 601, which is already odd.
        const int cycles = (int)std::lround(f * length / sampleRate) | 1; // odd: aliases miss the harmonic bins
        SCOPED_TRACE(testing::Message() << f << " Hz");
        const auto mags = magnitudes(render(table, cycles, length));

        double signal = 0.0, alias = 0.0;
        for (int bin = 1; bin <= length / 2; ++bin)
            (bin % cycles == 0 ? signal : alias) += mags[(size_t)bin] * mags[(size_t)bin];
        const double ratioDb = 10.0 * std::log10(alias / signal);
        EXPECT_LT(ratioDb, -60.0);

        // Only harmonics below 0.2 * length (a fifth of the sample rate) are checked, and h ×
        // amplitude must be within 0.1 dB of 1 for the 1/h saw.
        for (int h = 1; (double)h * cycles < 0.2 * length; ++h)
        {
            const double amplitude = mags[(size_t)(h * cycles)] * 2.0 / length;
            ASSERT_NEAR(20.0 * std::log10(amplitude * h), 0.0, 0.1) << "harmonic " << h;
        }
    }
}
} // namespace
