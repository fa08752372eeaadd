/*
 * Checks UnisonEnsemble's voice layout and pitch drift, AnalogOscillator's band-limited waveforms
 * and unison rendering, and SubOscillator's shapes and octave shifts. UnisonEnsemble keeps a fixed
 * array of maxVoices records; its setters clamp their inputs and recompute detune, gain, pan and
 * phase increment for the first numVoices records, zeroing the rest. AnalogOscillator exposes the
 * same kind of records and controls (voices, setNumVoices, drift, phaseReset). Its
 * renderVoiceSample gives one polyBLEP-corrected sample and advances that record's phase, and
 * renderSample sums the records into left and right weighted by gain and panLeft or panRight. To
 * make output predictable, tests set drift to 0 and reset phases.
 */
#include "engine/dsp/AnalogOscillator.h"
#include "engine/dsp/SubOscillator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Qorv::AnalogOscillator;
using Qorv::SubOscillator;
using Qorv::UnisonEnsemble;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

struct LayoutCase
{
    int voices;
    float detune, blend, spread;
    std::vector<float> detuneSemitones, gains, panLeft, panRight;
};

// c is the centre pan cos(π/4) ≈ 0.7071.
TEST(UnisonLayout, Table)
{
    const float c = std::cos(0.78539816f);
    const float r5 = 1.0f / std::sqrt(5.0f);
    // In each row the outer voices sit at ±0.3 × detune² semitones, with even spacing between:
    // detune 0.5 gives ±0.075, and detune 0.25 gives ±0.01875 in steps of 0.00625. The pans are
    // equal-power, with left = cos θ and right = sin θ. θ spreads around π/4 by spread × π/4, so
    // spread 0.5 spans π/8 to 3π/8 (0.924/0.383), and spread 1 spans full left to full right.
    const LayoutCase cases[] = {
        {1, 1.0f, 0.0f, 1.0f, {0.0f}, {1.0f}, {c}, {c}},
        {2, 0.5f, 0.0f, 0.5f, {-0.075f, 0.075f}, {0.0f, 0.0f}, {0.9238795f, 0.3826834f}, {0.3826834f, 0.9238795f}},
        {3, 0.5f, 0.0f, 0.0f, {-0.075f, 0.0f, 0.075f}, {0.0f, 1.0f, 0.0f}, {c, c, c}, {c, c, c}},
        {7,
         0.25f,
         0.5f,
         0.5f,
         {-0.01875f, -0.0125f, -0.00625f, 0.0f, 0.00625f, 0.0125f, 0.01875f},
         {0.5f * r5, 0.6666667f * r5, 0.8333333f * r5, r5, 0.8333333f * r5, 0.6666667f * r5, 0.5f * r5},
         {0.9238795f, 0.8660254f, 0.7933533f, c, 0.6087614f, 0.5f, 0.3826834f},
         {0.3826834f, 0.5f, 0.6087614f, c, 0.7933533f, 0.8660254f, 0.9238795f}},
        {4,
         1.0f,
         1.0f,
         1.0f,
         {-0.3f, -0.1f, 0.1f, 0.3f},
         {0.5f, 0.5f, 0.5f, 0.5f},
         {1.0f, 0.8660254f, 0.5f, 0.0f},
         {0.0f, 0.5f, 0.8660254f, 1.0f}},
    };
    for (const auto& lc : cases)
    {
        UnisonEnsemble u;
        u.prepare(48000.0);
        u.setFrequency(440.0f);
        u.setNumVoices(lc.voices);
        u.setDetune(lc.detune);
        u.setBlend(lc.blend);
        u.setSpread(lc.spread);
        for (int i = 0; i < UnisonEnsemble::maxVoices; ++i)
        {
            const auto& v = u.voices[i];
            // Records past the voice count must stay silent and still.
            if (i >= lc.voices)
            {
                EXPECT_EQ(v.gain, 0.0f);
                EXPECT_EQ(v.increment, 0.0f);
                continue;
            }
            const auto idx = static_cast<size_t>(i);
            EXPECT_NEAR(v.detuneSemitones, lc.detuneSemitones[idx], 1e-6f) << lc.voices << "/" << i;
            EXPECT_NEAR(v.gain, lc.gains[idx], 1e-5f) << lc.voices << "/" << i;
            EXPECT_NEAR(v.panLeft, lc.panLeft[idx], 1e-5f) << lc.voices << "/" << i;
            EXPECT_NEAR(v.panRight, lc.panRight[idx], 1e-5f) << lc.voices << "/" << i;
            // The expected increment is the detuned pitch in cycles per sample: 440 ×
            // 2^(semitones/12) / 48000.
            const float expectedIncrement = std::pow(2.0f, lc.detuneSemitones[idx] / 12.0f) * 440.0f / 48000.0f;
            EXPECT_NEAR(v.increment, expectedIncrement, 1e-9f);
        }
    }
}

// The voice count is held between 1 and 8, the frequency at 0.001 Hz or above (NaN becomes 0.001),
// and detune, blend and spread between 0 and 1, with a NaN spread becoming 0.
TEST(UnisonLayout, SettersClampTheirInputs)
{
    UnisonEnsemble u;
    u.setNumVoices(0);
    EXPECT_EQ(u.numVoices, 1);
    u.setNumVoices(9);
    EXPECT_EQ(u.numVoices, 8);
    u.setFrequency(0.0f);
    EXPECT_EQ(u.frequency, 0.001f);
    u.setFrequency(nan);
    EXPECT_EQ(u.frequency, 0.001f);
    u.setDetune(2.0f);
    u.setBlend(-1.0f);
    u.setSpread(nan);
    EXPECT_EQ(u.detune, 1.0f);
    EXPECT_EQ(u.blend, 0.0f);
    EXPECT_EQ(u.spread, 0.0f);

    // A count written directly past the records never makes a render loop overrun them.
    u.numVoices = 40;
    // activeVoiceCount clamps a raw count on read, and updateUnison writes the clamp back.
    EXPECT_EQ(u.activeVoiceCount(), 8);
    u.updateUnison();
    EXPECT_EQ(u.numVoices, 8);
}

TEST(UnisonLayout, StartPhases)
{
    UnisonEnsemble u;
    u.prepare(48000.0);
    // With phaseReset set, every start phase is 0. Without it, each call draws new, distinct
    // phases in [0, 1), and syncPhase starts equal to phase.
    u.phaseReset = true;
    u.resetPhases();
    for (const auto& v : u.voices)
        EXPECT_EQ(v.phase, 0.0f);

    u.phaseReset = false;
    u.resetPhases();
    const float first = u.voices[0].phase;
    EXPECT_NE(u.voices[0].phase, u.voices[1].phase);
    for (const auto& v : u.voices)
    {
        EXPECT_GE(v.phase, 0.0f);
        EXPECT_LT(v.phase, 1.0f);
        EXPECT_EQ(v.syncPhase, v.phase);
    }
    u.resetPhases();
    EXPECT_NE(u.voices[0].phase, first);
}

TEST(UnisonDrift, WandersWithinTenCentsPerUnitOfDrift)
{
    for (float drift : {0.0f, 0.5f, 1.0f})
    {
        UnisonEnsemble u;
        u.prepare(48000.0);
        u.drift = drift;
        // This copies one record, and the static advanceDrift steps that copy with the ensemble's
        // depth for drift 0, 0.5 and 1 over 20 seconds.
        auto voice = u.voices[0];
        const double slowBefore = voice.driftPhaseSlow;
        float lowest = 1.0f, highest = 1.0f;
        for (int i = 0; i < 48000 * 20; ++i)
        {
            const float ratio = UnisonEnsemble::advanceDrift(voice, u.driftDepth());
            lowest = std::min(lowest, ratio);
            highest = std::max(highest, ratio);
        }
        const double maxCents = 10.0 * drift + 0.02; // plus fastExp2's error
        EXPECT_LE(1200.0 * std::log2(highest), maxCents) << drift;
        EXPECT_GE(1200.0 * std::log2(lowest), -maxCents) << drift;
        if (drift > 0.0f)
        {
            EXPECT_GT(1200.0 * std::log2(highest), 3.0 * drift) << "should actually wander";
        }
        // The drift phases run even without drift.
        EXPECT_NE(voice.driftPhaseSlow, slowBefore);
    }
}

// The drift sines are carried by a rotation; they must keep following sin(2 pi phase) of the drift phases.
TEST(UnisonDrift, CarriedSinesFollowTheDriftPhases)
{
    // Thirty seconds at 44.1 kHz is about 1.3 million rotation steps. The error must stay under
    // 2e-5 the whole time, so the rotated sines may not drift in amplitude or phase.
    UnisonEnsemble u;
    u.prepare(44100.0);
    for (auto& voice : u.voices)
    {
        float worst = 0.0f;
        for (int i = 0; i < 44100 * 30; ++i)
        {
            UnisonEnsemble::advanceDrift(voice, u.driftDepth());
            const double slow = std::sin(6.283185307179586 * voice.driftPhaseSlow);
            const double fast = std::sin(6.283185307179586 * voice.driftPhaseFast);
            worst = std::max(worst, static_cast<float>(std::abs(voice.driftSinSlow - slow)));
            worst = std::max(worst, static_cast<float>(std::abs(voice.driftSinFast - fast)));
        }
        EXPECT_LT(worst, 2e-5f);
    }
}

// phase and dt are set on a bare record, and expected is the single sample renderVoiceSample
// returns before advancing.
struct WaveCase
{
    AnalogOscillator::Waveform waveform;
    float phase;
    float dt;
    float pulseWidth;
    float expected;
};

TEST(AnalogOscillator, WaveformValues)
{
    // The saw is 2p - 1 with an edge correction. At phase 0.005 and dt 0.01, the naive -0.99 is
    // raised by 0.25 to -0.74, and at 0.995 it is mirrored to 0.74. The square at 0.5 sits midway
    // on its falling edge, giving 0.
    const WaveCase cases[] = {
        {AnalogOscillator::Waveform::Saw, 0.005f, 0.01f, 0.5f, -0.74f},
        {AnalogOscillator::Waveform::Saw, 0.5f, 0.01f, 0.5f, 0.0f},
        {AnalogOscillator::Waveform::Saw, 0.995f, 0.01f, 0.5f, 0.74f},
        {AnalogOscillator::Waveform::Square, 0.25f, 0.01f, 0.5f, 1.0f},
        {AnalogOscillator::Waveform::Square, 0.75f, 0.01f, 0.5f, -1.0f},
        {AnalogOscillator::Waveform::Square, 0.5f, 0.01f, 0.5f, 0.0f},
        // A narrow pulse is shifted by its mean, 2 x 0.2 - 1, so that it carries no DC.
        {AnalogOscillator::Waveform::Square, 0.15f, 0.01f, 0.2f, 1.6f},
        {AnalogOscillator::Waveform::Square, 0.3f, 0.01f, 0.2f, -0.4f},
        {AnalogOscillator::Waveform::Triangle, 0.0f, 0.01f, 0.5f, -1.0f},
        {AnalogOscillator::Waveform::Triangle, 0.25f, 0.01f, 0.5f, 0.0f},
        {AnalogOscillator::Waveform::Triangle, 0.5f, 0.01f, 0.5f, 1.0f},
        {AnalogOscillator::Waveform::Triangle, 0.75f, 0.01f, 0.5f, 0.0f},
        {AnalogOscillator::Waveform::Sine, 0.25f, 0.01f, 0.5f, 1.0f},
        {static_cast<AnalogOscillator::Waveform>(5), 0.3f, 0.01f, 0.5f, 0.0f},
        // A fundamental at or above Nyquist is muted.
        {AnalogOscillator::Waveform::Saw, 0.3f, 0.5f, 0.5f, 0.0f},
        {AnalogOscillator::Waveform::Square, 0.3f, 0.7f, 0.5f, 0.0f},
        {AnalogOscillator::Waveform::Sine, 0.25f, 1.5f, 0.5f, 0.0f},
    };
    for (const auto& c : cases)
    {
        AnalogOscillator osc;
        osc.waveform = c.waveform;
        // The unprepared oscillator is used only as a renderer of the record v.
        osc.setPulseWidth(c.pulseWidth);
        Qorv::UnisonVoice v;
        v.phase = c.phase;
        EXPECT_NEAR(osc.renderVoiceSample(v, c.dt), c.expected, 1e-5f)
            << "waveform " << (int)c.waveform << " p " << c.phase << " dt " << c.dt;
        const float advanced = c.phase + c.dt;
        // The phase advances by dt and wraps even when the output is muted.
        EXPECT_NEAR(v.phase, advanced - std::floor(advanced), 1e-6f);
    }
}

// A pulse of any width averages to 0 over whole cycles, in the per-sample render and in the block render (with the
// width held or given per sample); at width 0.5 the square is the plain band-limited square, sample by sample.
TEST(AnalogOscillator, PulseIsFreeOfDC)
{
    constexpr int cycles = 50, samplesPerCycle = 100; // 480 Hz at 48 kHz
    constexpr int length = cycles * samplesPerCycle;
    for (float width : {0.05f, 0.25f, 0.5f, 0.7f, 0.95f})
        for (int path = 0; path < 3; ++path)
        {
            AnalogOscillator osc;
            osc.prepare(48000.0);
            osc.drift = 0.0f;
            osc.phaseReset = true;
            osc.resetPhases();
            osc.waveform = AnalogOscillator::Waveform::Square;
            osc.setFrequency(48000.0f / samplesPerCycle);
            osc.setPulseWidth(width);
            const float dt = osc.voices[0].increment;
            // A single voice's gain × panLeft scales the raw waveform, and dividing by it recovers
            // the waveform for the checks.
            const float pan = osc.voices[0].panLeft * osc.voices[0].gain;

            double sum = 0.0;
            float widths[AnalogOscillator::maxBlockSize];
            std::fill(widths, widths + AnalogOscillator::maxBlockSize, width);
            int mismatches = 0;
            for (int done = 0; done < length;)
            {
                const int n = std::min(AnalogOscillator::maxBlockSize, length - done);
                float left[AnalogOscillator::maxBlockSize], right[AnalogOscillator::maxBlockSize];
                // The block's starting phase is saved so the reference square can be replayed over
                // the same samples.
                const float phase = osc.voices[0].phase;
                if (path == 0)
                    for (int i = 0; i < n; ++i)
                        osc.renderSample(left[i], right[i]);
                else
                    osc.renderBlock(left, right, n, nullptr, path == 2 ? widths : nullptr);
                float p = phase;
                for (int i = 0; i < n; ++i)
                {
                    sum += left[i] / pan;
                    if (width == 0.5f)
                    {
                        // q is the phase shifted by half a cycle, which puts the falling edge at 0
                        // so polyBlep can smooth it.
                        float q = p + 1.0f - 0.5f;
                        if (q >= 1.0f)
                            q -= 1.0f;
                        // The reference is a naive ±1 square with one polyBLEP added at the rising
                        // edge and one subtracted at the falling edge.
                        const float square = (p < 0.5f ? 1.0f : -1.0f) + Qorv::polyBlep(p, dt) - Qorv::polyBlep(q, dt);
                        mismatches += std::abs(left[i] / pan - square) > 1.0e-6f;
                    }
                    p += dt;
                    p -= std::floor(p);
                }
                done += n;
            }
            EXPECT_NEAR(sum / length, 0.0, 1.0e-4) << "width " << width << " path " << path;
            EXPECT_EQ(mismatches, 0) << "path " << path;
        }
}

TEST(AnalogOscillator, PulseWidthLimits)
{
    AnalogOscillator osc;
    // The pulse width is held between 0.05 and 0.95, and NaN gives 0.5.
    osc.setPulseWidth(0.0f);
    EXPECT_EQ(osc.pulseWidth, 0.05f);
    osc.setPulseWidth(1.0f);
    EXPECT_EQ(osc.pulseWidth, 0.95f);
    osc.setPulseWidth(nan);
    EXPECT_EQ(osc.pulseWidth, 0.5f);
}

TEST(AnalogOscillator, SingleVoiceSitsInTheCentre)
{
    AnalogOscillator osc;
    osc.prepare(48000.0);
    osc.drift = 0.0f;
    osc.phaseReset = true;
    osc.resetPhases();
    osc.waveform = AnalogOscillator::Waveform::Sine;
    osc.setFrequency(1000.0f);
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 12; ++i)
        osc.renderSample(l, r);
    // Each call returns the sample before advancing the phase, so the twelfth call reads phase
    // 11/48 at 1 kHz. One voice has gain 1 at the centre pan.
    EXPECT_NEAR(l, std::sin(2.0 * M_PI * 11.0 / 48.0) * std::cos(M_PI / 4.0), 1e-5);
    EXPECT_EQ(l, r);
}

TEST(AnalogOscillator, UnknownWaveformIsSilentButRuns)
{
    AnalogOscillator osc;
    osc.prepare(48000.0);
    osc.setNumVoices(4);
    osc.waveform = static_cast<AnalogOscillator::Waveform>(5);
    const float phaseBefore = osc.voices[2].phase;
    // Even a silent waveform must keep phases and drift moving, so a later switch of waveform
    // finds them where they would have been.
    const float driftBefore = osc.voices[2].driftPhaseFast;
    float l = 1.0f, r = 1.0f;
    osc.renderSample(l, r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);
    EXPECT_NE(osc.voices[2].phase, phaseBefore);
    EXPECT_NE(osc.voices[2].driftPhaseFast, driftBefore);
}

TEST(AnalogOscillator, PitchModulationScalesTheStep)
{
    AnalogOscillator osc;
    osc.prepare(48000.0);
    osc.drift = 0.0f;
    osc.phaseReset = true;
    osc.resetPhases();
    // 480 Hz at 48 kHz steps 0.01 per sample, and +12 semitones doubles the step to 0.02.
    osc.setFrequency(480.0f);
    osc.pitchModSemitones = 12.0f;
    float l, r;
    osc.renderSample(l, r);
    EXPECT_NEAR(osc.voices[0].phase, 0.02f, 1e-6f);
}

// Any pitch, at any sample rate and pitch modulation, gives bounded, finite output and phases in range.
TEST(AnalogOscillator, StaysBoundedAtIncrementsAboveOne)
{
    // The frequencies run from just below Nyquist to many times the sample rate, and the pitch
    // modulations include 1e6 semitones and NaN. The increments go far past one cycle per sample,
    // and the phase must still wrap into [0, 1).
    const float frequencies[] = {20000.0f, 23999.0f, 24000.0f, 47000.0f, 48000.0f, 100000.0f, 1.0e6f, 1.0e9f};
    for (int waveform = 0; waveform <= 4; ++waveform)
        for (float hz : frequencies)
            for (float pitchMod : {0.0f, 24.0f, 192.0f, 1.0e6f, nan})
            {
                AnalogOscillator osc;
                osc.prepare(48000.0);
                osc.waveform = static_cast<AnalogOscillator::Waveform>(waveform);
                osc.setNumVoices(8);
                osc.setBlend(1.0f);
                osc.drift = 1.0f;
                osc.setFrequency(hz);
                osc.pitchModSemitones = pitchMod;
                for (int i = 0; i < 2000; ++i)
                {
                    float l, r;
                    osc.renderSample(l, r);
                    ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << waveform << " " << hz << " " << pitchMod;
                    // Eight voices of gain 1/sqrt(8), each at most 3 (square with both corrections).
                    ASSERT_LE(std::abs(l), 3.0f * std::sqrt(8.0f)) << waveform << " " << hz;
                    for (const auto& v : osc.voices)
                    {
                        ASSERT_GE(v.phase, 0.0f);
                        ASSERT_LT(v.phase, 1.0f);
                    }
                }
            }
}

TEST(AnalogOscillator, NoiseDrawsPerUnisonVoice)
{
    AnalogOscillator osc;
    osc.prepare(48000.0);
    osc.waveform = AnalogOscillator::Waveform::Noise;
    osc.setNumVoices(8);
    osc.setBlend(1.0f);
    osc.random.setSeed(1234);
    float l, r;
    osc.renderSample(l, r);

    AnalogOscillator reference;
    reference.random.setSeed(1234);
    // Noise draws one uniform value per voice, in voice order, weighted by that voice's gain and
    // left pan. That is why both generators start from seed 1234.
    float expectedLeft = 0.0f;
    for (int i = 0; i < 8; ++i)
        expectedLeft += (reference.random.nextFloat() * 2.0f - 1.0f) * osc.voices[i].gain * osc.voices[i].panLeft;
    EXPECT_NEAR(l, expectedLeft, 1e-6f);
}

TEST(AnalogOscillator, SawEdgesAreSmoothed)
{
    AnalogOscillator osc;
    osc.prepare(48000.0);
    osc.drift = 0.0f;
    osc.waveform = AnalogOscillator::Waveform::Saw;
    osc.setFrequency(1000.0f);
    float previous = 0.0f, maxStep = 0.0f;
    // At 1 kHz a cycle is 48 samples, so 480 samples cross ten wraps.
    for (int i = 0; i < 480; ++i)
    {
        float l, r;
        osc.renderSample(l, r);
        if (i > 0)
            maxStep = std::max(maxStep, std::abs(l - previous));
        previous = l;
    }
    // A naive saw drops by about 2 cos(pi/4) = 1.41 at the wrap; the corrected edge spreads the drop over two
    // samples, whose largest single step is at most 1.5 cos(pi/4) = 1.06.
    EXPECT_LT(maxStep, 1.1f);
}

struct SubCase
{
    SubOscillator::Shape shape;
    float phase;
    float dt;
    float expected;
};

TEST(SubOscillator, ShapeValues)
{
    // At phase 0.005 and dt 0.01, the sub square's rising edge is corrected from 1 down to 0.75.
    // Shape 7 gives silence, and dt 0.6 is past Nyquist, so it is muted too.
    const SubCase cases[] = {
        {SubOscillator::Shape::Sine, 0.25f, 0.01f, 1.0f},     {SubOscillator::Shape::Triangle, 0.0f, 0.01f, -1.0f},
        {SubOscillator::Shape::Triangle, 0.5f, 0.01f, 1.0f},  {SubOscillator::Shape::Square, 0.25f, 0.01f, 1.0f},
        {SubOscillator::Shape::Square, 0.75f, 0.01f, -1.0f},  {SubOscillator::Shape::Square, 0.5f, 0.01f, 0.0f},
        {SubOscillator::Shape::Square, 0.005f, 0.01f, 0.75f}, {static_cast<SubOscillator::Shape>(7), 0.3f, 0.01f, 0.0f},
        {SubOscillator::Shape::Sine, 0.25f, 0.6f, 0.0f}, // at or above Nyquist: muted
    };
    for (const auto& c : cases)
    {
        SubOscillator sub;
        sub.shape = c.shape;
        sub.phase = c.phase;
        sub.increment = c.dt;
        EXPECT_NEAR(sub.getNextSample(), c.expected, 1e-5f) << (int)c.shape << " " << c.phase;
    }
}

// The octave is held between -2 and 0, and the increment is 440 × 2^octave / 48000: 0.0091667 at
// octave 0, halving per octave down.
TEST(SubOscillator, OctaveAndIncrement)
{
    struct Case
    {
        int octave;
        int storedOctave;
        double increment;
    } cases[] = {{-2, -2, 0.0022916667},
                 {-1, -1, 0.0045833333},
                 {0, 0, 0.0091666667},
                 {-5, -2, 0.0022916667},
                 {3, 0, 0.0091666667}};
    for (const auto& c : cases)
    {
        SubOscillator sub;
        sub.prepare(48000.0);
        sub.setBaseFrequency(440.0f);
        sub.setOctave(c.octave);
        EXPECT_EQ(sub.octave, c.storedOctave);
        EXPECT_NEAR(sub.increment, c.increment, 1e-9) << c.octave;
    }
}

TEST(SubOscillator, StaysBoundedAtAnyPitch)
{
    // Shapes 0 to 2 run at 44.1 kHz with pitches up to 1e9 Hz and NaN. The output must stay within
    // ±3, and the phase must stay in [0, 1).
    for (int shape = 0; shape < 3; ++shape)
        for (float hz : {20000.0f, 96000.0f, 1.0e6f, 1.0e9f, nan})
        {
            SubOscillator sub;
            sub.prepare(44100.0);
            sub.setShape(static_cast<SubOscillator::Shape>(shape));
            sub.setOctave(0);
            sub.setBaseFrequency(hz);
            for (int i = 0; i < 1000; ++i)
            {
                const float s = sub.getNextSample();
                ASSERT_TRUE(std::isfinite(s));
                ASSERT_LE(std::abs(s), 3.0f);
                ASSERT_GE(sub.phase, 0.0f);
                ASSERT_LT(sub.phase, 1.0f);
            }
        }
}
} // namespace
