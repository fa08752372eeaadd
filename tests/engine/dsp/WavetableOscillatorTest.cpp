/*
 * Checks single-sample rendering of WavetableOscillator against values worked out by hand: the
 * fast table read, the morph across frames, each warp law and how much it widens the band, sync,
 * muting at or above Nyquist, band limiting and unison detune and pan. The helpers build small
 * mip-mapped tables from analytic shapes and put one voice at phase 0 with no drift, so each
 * output sample is the table value times a fixed centre gain.
 */
#include "engine/dsp/WavetableOscillator.h"
#include "engine/wavetable/GeneratedTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using Qorv::Wavetable;
using Qorv::WavetableOscillator;

namespace
{
// Kept in double so the reference sines are more precise than the float output they are compared
// with.
constexpr double twoPi = 6.283185307179586;

// Samples each shape at i / frameSize over one cycle, one frame per shape in the order given, then
// builds the mip levels the oscillator reads.
std::unique_ptr<Wavetable> makeTable(int frameSize, std::initializer_list<double (*)(double)> shapes)
{
    std::vector<Wavetable::Frame> frames;
    for (auto shape : shapes)
    {
        Wavetable::Frame frame((size_t)frameSize);
        for (int i = 0; i < frameSize; ++i)
            frame[(size_t)i] = (float)shape((double)i / frameSize);
        frames.push_back(std::move(frame));
    }
    auto table = std::make_unique<Wavetable>();
    EXPECT_TRUE(table->setFrames(std::move(frames), "test"));
    table->buildMipLevels();
    return table;
}

double sine(double p)
{
    return std::sin(twoPi * p);
}

double negativeSine(double p)
{
    return -std::sin(twoPi * p);
}

// One unison voice at phase 0, no drift, at 48 kHz.
void setUpSingleVoice(WavetableOscillator& osc, const Wavetable* table, float hz)
{
    osc.prepare(48000.0);
    osc.table = table;
    osc.drift = 0.0f;
    osc.phaseReset = true;
    osc.setNumVoices(1);
    osc.setFrequency(hz);
    osc.resetPhases();
}

// One centred voice is scaled by cos(pi / 4), about 0.7071, so tests divide by this to compare
// with the bare waveform.
float centreGain()
{
    return 1.0f * std::cos(0.785398163f); // one voice: weight 1, centre pan
}
} // namespace

// Every fifth position is 0 to hit the first frame exactly, and levels span -1 to 11 so reads
// below and far above the level range are covered.
TEST(WavetableOscillator, FastReadMatchesTheTablesOwnRead)
{
    const auto& table = *Qorv::GeneratedTables::getShared()[0];
    WavetableOscillator osc;
    osc.table = &table;
    juce::Random random(11);
    for (int i = 0; i < 2000; ++i)
    {
        const float position = i % 5 == 0 ? 0.0f : random.nextFloat();
        const float phase = random.nextFloat();
        const float level = random.nextFloat() * 12.0f - 1.0f;
        osc.setPosition(position);
        ASSERT_NEAR(osc.readTable(phase, level), table.read(position, phase, level), 2.0e-5f)
            << position << " " << phase << " " << level;
    }
}

// The outputs start at 1 to prove the render writes zeros rather than leaving them alone; drift is
// 1 to prove the drift phase also stays put.
TEST(WavetableOscillator, WithoutATableItIsSilentAndNothingMoves)
{
    WavetableOscillator osc;
    setUpSingleVoice(osc, nullptr, 440.0f);
    osc.drift = 1.0f;
    const float phase = osc.voices[0].phase;
    const float drift = osc.voices[0].driftPhaseSlow;
    for (int i = 0; i < 100; ++i)
    {
        float left = 1.0f, right = 1.0f;
        osc.renderSample(left, right);
        ASSERT_EQ(left, 0.0f);
        ASSERT_EQ(right, 0.0f);
    }
    EXPECT_EQ(osc.voices[0].phase, phase);
    EXPECT_EQ(osc.voices[0].driftPhaseSlow, drift);
}

// Frame 0 is a sine and frame 1 its negative, so the output is the sine times a scale set by the
// position; -3 and 7 check that positions outside 0 to 1 clamp to the end frames.
TEST(WavetableOscillator, FramePositionMovesAcrossTheFrames)
{
    const auto table = makeTable(2048, {sine, negativeSine});
    const struct
    {
        float position;
        float expectedScale; // of sin(2 pi p): the Hermite across the frames, at a quarter 1 - 2 (w2 + w3)
    } cases[] = {{0.0f, 1.0f}, {1.0f, -1.0f}, {0.5f, 0.0f}, {0.25f, 0.59375f}, {-3.0f, 1.0f}, {7.0f, -1.0f}};

    for (const auto& c : cases)
    {
        WavetableOscillator osc;
        setUpSingleVoice(osc, table.get(), 48000.0f / 512.0f);
        osc.setPosition(c.position);
        for (int i = 0; i < 512; i += 37)
        {
            float left, right;
            // The phase is set directly for each checked sample, so the test does not depend on
            // how the phase advances.
            osc.voices[0].phase = (float)i / 512.0f;
            osc.renderSample(left, right);
            ASSERT_NEAR(left / centreGain(), c.expectedScale * std::sin(twoPi * i / 512.0), 2.0e-3)
                << "position " << c.position << " sample " << i;
            ASSERT_EQ(left, right);
        }
    }
}

// Each case puts the phase at p and expects the raw sine at the warped phase r. For example, Bend
// at -0.5 has its knee at 0.725, so p = 0.5 maps to 0.5 * 0.5 / 0.725 = 0.3448. Mirror at 1 folds
// 0.125 to 0.25, and at 0.5 it lands halfway between them, at 0.1875. The 10 Hz pitch keeps the
// read on the full-band level.
TEST(WavetableOscillator, WarpLawsReadTheExpectedPhase)
{
    const auto table = makeTable(2048, {sine});
    const struct
    {
        Qorv::WarpMode mode;
        float amount, p, r;
    } cases[] = {
        {Qorv::WarpMode::Off, 0.7f, 0.3f, 0.3f},
        {Qorv::WarpMode::Bend, 0.0f, 0.3f, 0.3f},
        {Qorv::WarpMode::Bend, 1.0f, 0.02f, 0.1835f},   // amount held to 0.99: knee 0.0545
        {Qorv::WarpMode::Bend, -0.5f, 0.5f, 0.344828f}, // knee 0.725
        {Qorv::WarpMode::Bend, -0.5f, 0.8625f, 0.75f},  // second half: (p - knee) / (2 (1 - knee)) + 0.5
        {Qorv::WarpMode::Mirror, 1.0f, 0.25f, 0.5f},
        {Qorv::WarpMode::Mirror, 1.0f, 0.75f, 0.5f},
        {Qorv::WarpMode::Mirror, 1.0f, 0.125f, 0.25f},
        {Qorv::WarpMode::Mirror, 0.5f, 0.125f, 0.1875f},
        {Qorv::WarpMode::Mirror, -1.0f, 0.125f, 0.125f},    // negative amounts act as 0
        {static_cast<Qorv::WarpMode>(7), 1.0f, 0.3f, 0.3f}, // an unknown mode plays unwarped
    };

    for (const auto& c : cases)
    {
        WavetableOscillator osc;
        setUpSingleVoice(osc, table.get(), 10.0f);
        osc.warpMode = c.mode;
        osc.setWarpAmount(c.amount);
        osc.voices[0].phase = c.p;
        float left, right;
        osc.renderSample(left, right);
        EXPECT_NEAR(left / centreGain(), std::sin(twoPi * c.r), 1.0e-3) << (int)c.mode << " " << c.amount << " " << c.p;
    }
}

// The band factor the mip choice uses: 1 unwarped and for negative or NaN amounts, 4 for full Sync
// (four table cycles per oscillator cycle) and 2 for full Mirror.
TEST(WavetableOscillator, WarpWidensTheBandForTheMipLevel)
{
    EXPECT_FLOAT_EQ(WavetableOscillator::makeWarpShape(Qorv::WarpMode::Off, 1.0f).bandwidth, 1.0f);
    EXPECT_NEAR(WavetableOscillator::makeWarpShape(Qorv::WarpMode::Bend, 1.0f).bandwidth, 20.0f, 1.0e-3f);
    EXPECT_NEAR(WavetableOscillator::makeWarpShape(Qorv::WarpMode::Bend, -0.5f).bandwidth, 2.0f, 1.0e-5f);
    EXPECT_FLOAT_EQ(WavetableOscillator::makeWarpShape(Qorv::WarpMode::Sync, 1.0f).bandwidth, 4.0f);
    EXPECT_FLOAT_EQ(WavetableOscillator::makeWarpShape(Qorv::WarpMode::Sync, -1.0f).bandwidth, 1.0f);
    EXPECT_FLOAT_EQ(WavetableOscillator::makeWarpShape(Qorv::WarpMode::Mirror, 1.0f).bandwidth, 2.0f);
    EXPECT_FLOAT_EQ(WavetableOscillator::makeWarpShape(Qorv::WarpMode::Mirror, std::nanf("")).bandwidth, 1.0f);
}

// Sync plays the table 1 + 3 * amount times per oscillator cycle: 1, 2 and 4 for these amounts.
// Two cycles of 480 samples should then hold 2, 4 or 8 rising crossings; one of slack allows for
// the crossing at the very start, which the i > 0 test skips.
TEST(WavetableOscillator, SyncPlaysTheTableFasterAndRestartsEachCycle)
{
    const auto table = makeTable(2048, {sine});
    for (const float amount : {0.0f, 1.0f / 3.0f, 1.0f})
    {
        WavetableOscillator osc;
        setUpSingleVoice(osc, table.get(), 48000.0f / 480.0f); // 480 samples per cycle
        osc.warpMode = Qorv::WarpMode::Sync;
        osc.setWarpAmount(amount);

        // Rising zero crossings of the output over two oscillator cycles: one per table cycle.
        int crossings = 0;
        float previous = 0.0f;
        for (int i = 0; i < 960; ++i)
        {
            float left, right;
            osc.renderSample(left, right);
            if (i > 0 && previous < 0.0f && left >= 0.0f)
                ++crossings;
            previous = left;
            ASSERT_GE(osc.voices[0].syncPhase, 0.0f);
            ASSERT_LT(osc.voices[0].syncPhase, 1.0f);
        }
        const int ratio = (int)std::lround(1.0f + 3.0f * amount);
        EXPECT_NEAR(crossings, 2 * ratio, 1) << amount;
    }
}

// With a sync ratio of 1 and an increment of 0.3, the main phase carries a remainder of 0.2 past
// the wrap, but the sync phase restarts at exactly 0 rather than at 0.2.
TEST(WavetableOscillator, SyncRestartsAtExactlyZeroWhenTheMainPhaseWraps)
{
    const auto table = makeTable(2048, {sine});
    WavetableOscillator osc;
    setUpSingleVoice(osc, table.get(), 48000.0f * 0.3f); // increment 0.3
    osc.warpMode = Qorv::WarpMode::Sync;
    osc.setWarpAmount(0.0f);
    float left, right;
    for (int i = 0; i < 4; ++i)
        osc.renderSample(left, right); // phase 0, 0.3, 0.6, 0.9 -> 1.2 wraps to 0.2
    EXPECT_NEAR(osc.voices[0].phase, 0.2f, 1.0e-5f);
    EXPECT_EQ(osc.voices[0].syncPhase, 0.0f);
}

// The cases cover a pitch just past 24 kHz, pitch modulation that pushes far above it, and a NaN
// pitch modulation. A NaN case only has to stay finite; the others must also be exactly silent.
// All eight voices' phases must stay in [0, 1).
TEST(WavetableOscillator, PitchesAtOrAboveNyquistAreMutedAndStayFinite)
{
    const auto& table = *Qorv::GeneratedTables::getShared()[0];
    const struct
    {
        float hz, pitchMod;
        Qorv::WarpMode warp;
    } cases[] = {{24500.0f, 0.0f, Qorv::WarpMode::Off},
                 {30000.0f, 0.0f, Qorv::WarpMode::Sync},
                 {1.0e6f, 192.0f, Qorv::WarpMode::Sync},
                 {1.0e6f, 1.0e9f, Qorv::WarpMode::Bend},
                 {440.0f, std::nanf(""), Qorv::WarpMode::Mirror}};

    for (const auto& c : cases)
    {
        WavetableOscillator osc;
        setUpSingleVoice(osc, &table, c.hz);
        osc.setNumVoices(8);
        osc.drift = 1.0f;
        osc.pitchModSemitones = c.pitchMod;
        osc.warpMode = c.warp;
        osc.setWarpAmount(1.0f);
        for (int i = 0; i < 256; ++i)
        {
            float left, right;
            osc.renderSample(left, right);
            ASSERT_TRUE(std::isfinite(left) && std::isfinite(right));
            if (std::isfinite(c.pitchMod))
            {
                ASSERT_EQ(left, 0.0f) << c.hz;
            }
            for (const auto& v : osc.voices)
            {
                ASSERT_TRUE(v.phase >= 0.0f && v.phase < 1.0f);
                ASSERT_TRUE(v.syncPhase >= 0.0f && v.syncPhase < 1.0f);
            }
        }
    }
}

// 4800 samples hold whole numbers of cycles of both 10 kHz and 20 kHz, so a single DFT term
// measures each one exactly.
TEST(WavetableOscillator, HighNotesReadOnlyPartialsBelowNyquist)
{
    // The sweep's first frame is a full saw; at 10 kHz only its fundamental and second partial fit below 24 kHz.
    const auto& table = *Qorv::GeneratedTables::getShared()[0];
    WavetableOscillator osc;
    setUpSingleVoice(osc, &table, 10000.0f);
    std::vector<float> out(4800);
    for (auto& s : out)
    {
        float right;
        osc.renderSample(s, right);
    }
    double total = 0.0;
    for (const float s : out)
        total += (double)s * s;
    double inPartials = 0.0;
    for (const double hz : {10000.0, 20000.0})
    {
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            re += out[i] * std::cos(twoPi * hz * (double)i / 48000.0);
            im += out[i] * std::sin(twoPi * hz * (double)i / 48000.0);
        }
        // 2 |X|^2 / N equals the sum of squares a sinusoid contributes over N samples, so the
        // ratio below is the share of energy in the two allowed partials.
        inPartials += 2.0 * (re * re + im * im) / (double)out.size();
    }
    EXPECT_GT(inPartials / total, 0.995);
}

// The expected pitches are 440 * 2^(±0.3 / 12), about 432.44 Hz on the left and 447.69 Hz on the
// right, to within 0.05 Hz.
TEST(WavetableOscillator, UnisonVoicesKeepTheirOwnDetuneAndPan)
{
    // Two voices at full spread: the lower one hard left, the upper one hard right, 0.3 semitone either way.
    const auto table = makeTable(2048, {sine});
    WavetableOscillator osc;
    setUpSingleVoice(osc, table.get(), 440.0f);
    osc.setNumVoices(2);
    osc.setDetune(1.0f);
    osc.setSpread(1.0f);
    osc.setBlend(1.0f);

    std::vector<float> left(48000), right(48000);
    for (size_t i = 0; i < left.size(); ++i)
        osc.renderSample(left[i], right[i]);

    const auto frequency = [](const std::vector<float>& x)
    {
        int crossings = 0;
        double first = 0.0, last = 0.0;
        for (size_t i = 1; i < x.size(); ++i)
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                // Linear interpolation between the two samples around the crossing: -0.2 followed
                // by 0.6 gives a crossing a quarter of the way, at i - 0.75.
                const double t = (double)i - 1.0 + x[i - 1] / (x[i - 1] - x[i]);
                first = crossings++ == 0 ? t : first;
                last = t;
            }
        // There are crossings - 1 whole cycles between the first and last crossings, so this gives
        // the mean frequency over the second.
        return (crossings - 1) * 48000.0 / (last - first);
    };
    EXPECT_NEAR(frequency(left), 440.0 * std::pow(2.0, -0.3 / 12.0), 0.05);
    EXPECT_NEAR(frequency(right), 440.0 * std::pow(2.0, 0.3 / 12.0), 0.05);
}
