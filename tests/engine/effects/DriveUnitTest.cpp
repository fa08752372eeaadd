/*
 * Checks the waveshaper unit: its curves with drive gain and level compensation, the two-band tone
 * split around 1 kHz, mix, and how setters and prepare handle out-of-range or non-finite values.
 * The curve figures run as a parameterised suite; each case carries a type, amount, input and
 * expected output, and curveCaseName names the case for the test list. The other tests prepare a
 * unit, process noise, constant or alternating buffers, and read back the output and the tone
 * filter state.
 */
#include "engine/effects/DriveUnit.h"
#include "support/EffectTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>

using Qorv::DriveUnit;

using namespace QorvTest;

namespace
{
// One curve check: the type and amount to set on a unit, the input x, and the output shape should
// give.
struct CurveCase
{
    DriveUnit::Type type;
    float amount;
    float x;
    float expected;
};

// gtest calls PrintTo to show a parameter in failure messages; the type prints as its number, so a
// value outside the enum still reads clearly.
void PrintTo(const CurveCase& c, std::ostream* out)
{
    *out << "type " << static_cast<int>(c.type) << ", amount " << c.amount << ", x " << c.x << " -> " << c.expected;
}

// "Tube_amount0_at_minus1_6": readable in ctest's list; the index keeps names unique.
std::string curveCaseName(const CurveCase& c, size_t index)
{
    // Names for types 0 to 3; any other value prints as "Type" followed by its number, e.g.
    // "Type7".
    static const char* const types[] = {"Soft", "Hard", "Tube", "Fold"};
    const int type = static_cast<int>(c.type);
    const bool known = type >= 0 && type < (int)std::size(types);
    // gtest test names may hold only letters, digits and underscores. The number is written with
    // two decimals, then trailing zeros and the point are trimmed, a leading minus becomes "minus"
    // and the point becomes "p". So 0.1 becomes "0p1", 10 stays "10" and -1 becomes "minus1".
    auto number = [](float v)
    {
        auto text = juce::String(v, 2).trimCharactersAtEnd("0").trimCharactersAtEnd(".");
        return (v < 0.0f ? "minus" + text.substring(1) : text).replace(".", "p").toStdString();
    };
    return std::string(known ? types[type] : "Type" + std::to_string(type)) + "_amount" + number(c.amount) + "_at_" +
           number(c.x) + "_" + std::to_string(index);
}

class DriveUnitCurve : public ::testing::TestWithParam<CurveCase>
{
};
} // namespace

TEST_P(DriveUnitCurve, ShapesAndCompensatesLevel)
{
    const auto c = GetParam();
    DriveUnit drive;
    drive.setType(c.type);
    drive.setAmount(c.amount);
    // setType clamps an unknown type (7 becomes Fold), so a mismatch with getType marks the
    // unknown case, which is then checked on the static curve instead.
    if (c.type == drive.getType())
        EXPECT_NEAR(drive.shape(c.x), c.expected, 1.0e-6f);
    else // a curve number the unit does not take; the curve itself gives silence
        EXPECT_EQ(DriveUnit::applyCurve(c.type, c.x), c.expected);
}

// The cases fit a drive gain of 1 + 9 × amount (1 at amount 0, 1.9 at 0.1, 10 at 1), with the
// curve's output divided by the square root of that gain. Hard clips at ±1. Tube gives tanh(0.8x)
// for positive x and 0.85·tanh(1.2x) for negative x. Fold reflects about ±1 up to eight times.
INSTANTIATE_TEST_SUITE_P(
    Curves, DriveUnitCurve,
    ::testing::Values(CurveCase{DriveUnit::Type::Soft, 0.0f, 0.5f, std::tanh(0.5f)},
                      CurveCase{DriveUnit::Type::Soft, 1.0f, 0.1f, std::tanh(1.0f) / std::sqrt(10.0f)},
                      CurveCase{DriveUnit::Type::Hard, 0.0f, 0.5f, 0.5f},
                      CurveCase{DriveUnit::Type::Hard, 1.0f, 1.0f, 1.0f / std::sqrt(10.0f)},
                      CurveCase{DriveUnit::Type::Hard, 1.0f, -1.0f, -1.0f / std::sqrt(10.0f)},
                      CurveCase{DriveUnit::Type::Tube, 0.0f, 1.0f, std::tanh(0.8f)},
                      CurveCase{DriveUnit::Type::Tube, 0.0f, -1.0f, 0.85f * std::tanh(-1.2f)},
                      // 10 folds to -8, 6, -4, 2, 0.
                      CurveCase{DriveUnit::Type::Fold, 1.0f, 1.0f, 0.0f},
                      // 1.9 folds once to 0.1.
                      CurveCase{DriveUnit::Type::Fold, 0.1f, 1.0f, 0.1f / std::sqrt(1.9f)},
                      // 30 is still outside after eight reflections (-28, 26, ..., 14) and is used as it is.
                      CurveCase{DriveUnit::Type::Fold, 1.0f, 3.0f, 14.0f / std::sqrt(10.0f)},
                      CurveCase{static_cast<DriveUnit::Type>(7), 0.5f, 0.5f, 0.0f}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return curveCaseName(info.param, info.index); });

TEST(DriveUnit, TubeFiguresAreAsymmetric)
{
    DriveUnit drive;
    drive.setType(DriveUnit::Type::Tube);
    // At the default amount, tanh(0.8) ≈ 0.664 while 0.85·tanh(-1.2) ≈ -0.709, so equal and
    // opposite inputs give unequal magnitudes.
    EXPECT_NEAR(drive.shape(1.0f), 0.664f, 0.001f);
    EXPECT_NEAR(drive.shape(-1.0f), -0.709f, 0.001f);
}

TEST(DriveUnit, DefaultsSoftClipEverySample)
{
    DriveUnit drive;
    // The defaults must amount to plain tanh of each input sample; noise up to 2 makes sure the
    // curve actually bends.
    drive.prepare(48000.0);
    auto buffer = makeNoise(2, 512, 2.0f);
    const auto input = buffer;
    drive.process(buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR(buffer.getSample(ch, i), std::tanh(input.getSample(ch, i)), 1.0e-6f);
}

TEST(DriveUnit, ToneSplitsAtOneKilohertz)
{
    DriveUnit drive;
    drive.prepare(48000.0);
    // 0.12269 is the one-pole coefficient for 1 kHz at 48 kHz.
    EXPECT_NEAR(drive.getToneCoefficient(), 0.12269f, 1.0e-5f);

    // A constant is all low band once the split has settled; an alternating signal is nearly all high band.
    struct Case
    {
        float tone, lowGain, highGain;
    };
    for (const auto c : {Case{1.0f, 0.5f, 1.5f}, Case{-1.0f, 1.5f, 0.5f}, Case{0.0f, 1.0f, 1.0f}})
    {
        SCOPED_TRACE(c.tone);
        // Hard at amount 0 leaves 0.5 unchanged, so only the tone split shapes these signals. Tone
        // 1 weights the bands 0.5 low and 1.5 high, tone -1 the reverse, and tone 0 leaves both at
        // 1.
        drive.setType(DriveUnit::Type::Hard);
        drive.setTone(c.tone);

        // reset clears the split, so each signal starts from rest.
        drive.reset();
        juce::AudioBuffer<float> dc(2, 4800);
        for (int i = 0; i < dc.getNumSamples(); ++i)
            dc.setSample(0, i, 0.5f), dc.setSample(1, i, 0.5f);
        drive.process(dc);
        EXPECT_NEAR(dc.getSample(0, 4799), 0.5f * c.lowGain, 1.0e-5f);

        drive.reset();
        juce::AudioBuffer<float> nyquist(2, 4800);
        for (int i = 0; i < nyquist.getNumSamples(); ++i)
            nyquist.setSample(0, i, (i & 1) ? -0.5f : 0.5f), nyquist.setSample(1, i, (i & 1) ? -0.5f : 0.5f);
        drive.process(nyquist);
        // The low band is the one-pole output and the high band is the input minus it, so output =
        // highGain·x − (highGain − lowGain)·low. With the alternating input, the pole settles to
        // an amplitude of 0.5·a/(2 − a), about 0.0327 for a = 0.12269. At tone 1 that gives 0.75 −
        // 0.0327 ≈ 0.717.
        const float low =
            0.5f * (drive.getToneCoefficient() / (2.0f - drive.getToneCoefficient())); // residue of the pole
        EXPECT_NEAR(std::abs(nyquist.getSample(0, 4799)), 0.5f * c.highGain - (c.highGain - c.lowGain) * low, 1.0e-4f);
    }
}

TEST(DriveUnit, MixZeroPassesInputButTracksTone)
{
    DriveUnit drive;
    drive.prepare(48000.0);
    drive.setAmount(0.5f);
    // Mix 0 returns the input exactly, yet both tone states move, so the split still runs on the
    // input.
    drive.setMix(0.0f);
    auto buffer = makeNoise(2, 256, 0.8f);
    const auto input = buffer;
    drive.process(buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(buffer.getSample(ch, i), input.getSample(ch, i));
    EXPECT_NE(drive.getToneStateLeft(), 0.0f);
    EXPECT_NE(drive.getToneStateRight(), 0.0f);
}

TEST(DriveUnit, InaudibleSettingsSkipTheBlockAndKeepState)
{
    DriveUnit drive;
    drive.prepare(48000.0);
    drive.setAmount(0.7f);
    auto warmUp = makeNoise(2, 300, 0.8f, 3);
    drive.process(warmUp);
    const float stateL = drive.getToneStateLeft(), stateR = drive.getToneStateRight();

    // Amount 0 together with mix 0 skips the block entirely: unlike mix 0 alone above, the tone
    // states stay as the warm-up left them.
    drive.setAmount(0.0f);
    drive.setMix(0.0f);
    EXPECT_TRUE(leavesNoiseUntouched(drive));
    EXPECT_EQ(drive.getToneStateLeft(), stateL);
    EXPECT_EQ(drive.getToneStateRight(), stateR);
}

TEST(DriveUnit, MonoBufferReadsChannelZeroAsBothSides)
{
    // All four settings are moved off their defaults, so each one takes part in the
    // mono-versus-stereo comparison.
    EXPECT_TRUE(monoMatchesStereoLeft<DriveUnit>(
        [](DriveUnit& d)
        {
            d.setType(DriveUnit::Type::Tube);
            d.setAmount(0.6f);
            d.setTone(0.4f);
            d.setMix(0.7f);
        },
        2048));
}

TEST(DriveUnit, FiniteInputGivesFiniteOutputWithHostileSettings)
{
    constexpr float big = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Types 0 to 3 at top amount, the largest output gain of 4 and half mix, fed float max, 1e30
    // and ordinary values, with the right channel negated.
    for (int type = 0; type < 4; ++type)
    {
        SCOPED_TRACE(type);
        DriveUnit drive;
        drive.prepare(48000.0);
        drive.setType(static_cast<DriveUnit::Type>(type));
        drive.setAmount(1.0f);
        drive.setOutputGain(4.0f);
        drive.setTone(1.0f);
        drive.setMix(0.5f);

        juce::AudioBuffer<float> buffer(2, 8);
        const float samples[] = {big, -big, 1.0e30f, -1.0e30f, 3.0f, -17.0f, 0.0f, big};
        for (int i = 0; i < 8; ++i)
            buffer.setSample(0, i, samples[i]), buffer.setSample(1, i, -samples[i]);
        drive.process(buffer);
        EXPECT_TRUE(allFinite(buffer));

        // Hostile values are limited by the setters.
        drive.setAmount(nan);
        drive.setTone(inf);
        drive.setOutputGain(-inf);
        drive.setMix(1.0f);
        auto noise = makeNoise(2, 64, 10.0f);
        drive.process(noise);
        EXPECT_TRUE(allFinite(noise));
        EXPECT_TRUE(std::isfinite(drive.getToneStateLeft()));
    }
}

TEST(DriveUnit, SettersRejectNonFiniteValues)
{
    DriveUnit drive;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each setter clamps to a range and maps NaN to a fixed value. Tone is held to at most 1, with
    // NaN giving 0. Mix is at least 0, with NaN giving 0. Amount is held to at most 1, with NaN
    // giving 0. Output gain is at most 4, with NaN giving 1. Type is held to the nearer end of
    // Soft..Fold.
    drive.setTone(nan);
    EXPECT_EQ(drive.getTone(), 0.0f);
    drive.setTone(5.0f);
    EXPECT_EQ(drive.getTone(), 1.0f);
    drive.setMix(nan);
    EXPECT_EQ(drive.getMix(), 0.0f);
    drive.setMix(-2.0f);
    EXPECT_EQ(drive.getMix(), 0.0f);
    drive.setMix(0.25f);
    EXPECT_EQ(drive.getMix(), 0.25f);
    drive.setAmount(nan);
    EXPECT_EQ(drive.getAmount(), 0.0f);
    drive.setAmount(3.0f);
    EXPECT_EQ(drive.getAmount(), 1.0f);
    drive.setOutputGain(nan);
    EXPECT_EQ(drive.getOutputGain(), 1.0f);
    drive.setOutputGain(9.0f);
    EXPECT_EQ(drive.getOutputGain(), 4.0f);
    drive.setType(static_cast<DriveUnit::Type>(7));
    EXPECT_EQ(drive.getType(), DriveUnit::Type::Fold);
    drive.setType(static_cast<DriveUnit::Type>(-1));
    EXPECT_EQ(drive.getType(), DriveUnit::Type::Soft);
}

TEST(DriveUnit, UnusableSampleRatesFallBackToTheDefaultRate)
{
    for (double rate :
         {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        SCOPED_TRACE(rate);
        DriveUnit drive;
        // Rates of 0, negative, NaN and infinity all give 48 kHz and its 1 kHz coefficient.
        drive.prepare(rate);
        EXPECT_EQ(drive.getSampleRate(), 48000.0);
        EXPECT_NEAR(drive.getToneCoefficient(), 0.12269f, 1.0e-5f);
    }

    // Before any prepare the split works with its initial coefficient.
    DriveUnit unprepared;
    // The coefficient is 0.01 until prepare sets one from the rate, and processing with it still
    // stays finite.
    EXPECT_EQ(unprepared.getToneCoefficient(), 0.01f);
    auto buffer = makeNoise(2, 64, 1.0f);
    unprepared.process(buffer);
    EXPECT_TRUE(allFinite(buffer));
}
