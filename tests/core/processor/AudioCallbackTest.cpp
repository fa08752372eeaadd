/*
 * Tests the parts the audio callback relies on, and then the processor's callback as a whole.
 * MasterStage applies master volume and a cos/sin pan law, and ramps volume modulation over 960
 * samples at 48 kHz. ScopeRing stores the mean of left and right in a wrapping ring. The
 * tempo-sync helpers turn a division index and tempo into milliseconds, hertz or a label. The
 * processor tests cover defaults before prepare, host tempo filtering, synced delay lengths, scope
 * advance, meters across empty blocks and releases, MIDI activity, and clearing of host input.
 */
#include "support/EffectTestHelpers.h"
#include "support/TestHelpers.h"

#include "core/audio/MasterStage.h"
#include "core/audio/ScopeRing.h"
#include "foundation/TempoSync.h"

#include <gtest/gtest.h>

namespace
{
// A play head that reports whatever tempo a test gives it.
class FixedPlayHead : public juce::AudioPlayHead
{
public:
    // Sets a tempo only when the test gave one, so nullopt stands for a host that reports none.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (bpm.has_value())
            info.setBpm(*bpm);
        return info;
    }
    std::optional<double> bpm;
};
} // namespace

TEST(MasterStage, CentredPanIsMinusThreeDecibelsOnBothSides)
{
    Qorv::MasterStage stage;
    stage.prepare(48000.0);
    auto buffer = QorvTest::makeConstant(2, 64, 1.0f);
    const auto peaks = stage.process(buffer, 0.0f, 0.0f);
    // At pan 0 each side gets cos(pi/4) = sin(pi/4) = 0.7071, which is -3 dB.
    EXPECT_NEAR(buffer.getSample(0, 10), 0.70710678f, 1e-6f);
    EXPECT_NEAR(buffer.getSample(1, 10), 0.70710678f, 1e-6f);
    EXPECT_NEAR(peaks.left, 0.70710678f, 1e-6f);
    EXPECT_NEAR(peaks.right, 0.70710678f, 1e-6f);
}

TEST(MasterStage, PanAndVolumeFigures)
{
    struct Case
    {
        const char* name;
        float volumeDb, pan, expectLeft, expectRight;
    };
    // 6 dB is a gain of 10^(6/20) = 1.99526 and -10 dB is 0.316228. A pan of 3 is clamped to 1,
    // which matches hard right.
    const Case cases[] = {
        {"hard left", 0.0f, -1.0f, 1.0f, 0.0f},
        {"hard right", 0.0f, 1.0f, 0.0f, 1.0f},
        {"+6 dB centre", 6.0f, 0.0f, 0.70710678f * 1.99526231f, 0.70710678f * 1.99526231f},
        {"-10 dB centre", -10.0f, 0.0f, 0.70710678f * 0.31622777f, 0.70710678f * 0.31622777f},
        {"pan beyond range is limited", 0.0f, 3.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Qorv::MasterStage stage;
        stage.prepare(48000.0);
        auto buffer = QorvTest::makeConstant(2, 16, 1.0f);
        stage.process(buffer, c.volumeDb, c.pan);
        EXPECT_NEAR(buffer.getSample(0, 15), c.expectLeft, 1e-5f);
        EXPECT_NEAR(buffer.getSample(1, 15), c.expectRight, 1e-5f);
    }
}

TEST(MasterStage, MonoGetsTheLeftFactorAndEqualPeaks)
{
    Qorv::MasterStage stage;
    stage.prepare(48000.0);
    auto buffer = QorvTest::makeConstant(1, 32, -0.5f);
    const auto peaks = stage.process(buffer, 0.0f, 0.5f);
    // A mono channel gets the left factor cos((pan + 1)·pi/4). At pan 0.5 that is cos(1.5·pi/4) ≈
    // 0.3827, so -0.5 becomes about -0.191, and both peaks report that magnitude.
    const float expected = -0.5f * std::cos(1.5f * juce::MathConstants<float>::pi / 4.0f);
    EXPECT_NEAR(buffer.getSample(0, 31), expected, 1e-6f);
    EXPECT_FLOAT_EQ(peaks.left, std::abs(expected));
    EXPECT_FLOAT_EQ(peaks.right, peaks.left);
}

TEST(MasterStage, VolumeModulationRampsOverTwentyMillisecondsAndIsLimited)
{
    Qorv::MasterStage stage;
    stage.prepare(48000.0);

    // -5 units at +6 dB is -114 dB: silence, not 10^-5.7.
    stage.setModulationTargets(-5.0f, 0.0f);
    auto ramp = QorvTest::makeConstant(2, 960, 1.0f);
    stage.process(ramp, 6.0f, 0.0f);
    EXPECT_GT(ramp.getSample(0, 0), 0.0f);
    EXPECT_EQ(ramp.getSample(0, 959), 0.0f);
    // The modulation moves linearly over the whole 960 samples, 24 dB per unit: a quarter of the way it is at
    // -1.25 units (-24 dB all told), half way -2.5 (-54 dB), three quarters -3.75 (-84 dB); a shorter ramp would
    // already have reached silence. The centred pan scales both sides by 0.7071.
    for (const int quarter : {1, 2, 3})
    {
        // 960 samples is 20 ms at 48 kHz, and index 240q - 1 is the last sample of each quarter.
        const int i = 240 * quarter - 1;
        const float expected = 0.70710678f * std::pow(10.0f, (6.0f - 30.0f * (float)quarter) / 20.0f);
        EXPECT_NEAR(ramp.getSample(0, i), expected, expected * 0.01f) << i;
        EXPECT_NEAR(ramp.getSample(1, i), expected, expected * 0.01f) << i;
    }
    // Along the ramp the gain only falls, never rises.
    for (int i = 1; i < 960; ++i)
        ASSERT_LE(ramp.getSample(0, i), ramp.getSample(0, i - 1)) << i;
    auto after = QorvTest::makeConstant(2, 16, 1.0f);
    stage.process(after, 6.0f, 0.0f);
    // Once the ramp ends, the target holds, so later blocks stay silent.
    EXPECT_EQ(after.getMagnitude(0, 16), 0.0f);

    // A modulation sum of +8 units stops at +1 unit: 24 dB above the master volume.
    Qorv::MasterStage boosted;
    boosted.prepare(48000.0);
    // The second target is NaN, and the final check expects both sides to be equal, as with the
    // centred pan.
    boosted.setModulationTargets(8.0f, std::numeric_limits<float>::quiet_NaN());
    auto ramped = QorvTest::makeConstant(2, 2000, 1.0f);
    boosted.process(ramped, 0.0f, 0.0f);
    // +24 dB is 10^(24/20) = 15.849. 2000 samples is longer than the 960-sample ramp, so the gain
    // has settled.
    EXPECT_NEAR(ramped.getSample(0, 1999), 0.70710678f * 15.8489319f, 1e-3f);
    EXPECT_NEAR(ramped.getSample(1, 1999), ramped.getSample(0, 1999), 1e-4f);
}

TEST(ScopeRing, WrapsAndCountsBackFromTheEnd)
{
    Qorv::ScopeRing ring;
    std::vector<float> left(1030), right(1030);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = (float)i;
        right[i] = (float)i + 2.0f;
    }
    // Slot i gets (i + i + 2) / 2 = i + 1. After 1024 samples the write index wraps to 0, and
    // reads wrap both ways: -1 reads slot 1023, 1029 reads slot 5, and -1024 reads slot 0.
    ring.push(left.data(), right.data(), 1024);
    EXPECT_EQ(ring.getWriteIndex(), 0);
    EXPECT_FLOAT_EQ(ring.getSample(-1), 1024.0f); // slot 1023 holds (1023 + 1025) / 2
    EXPECT_FLOAT_EQ(ring.getSample(1023), 1024.0f);
    EXPECT_FLOAT_EQ(ring.getSample(1024 + 5), 6.0f);
    EXPECT_FLOAT_EQ(ring.getSample(-1024), 1.0f);

    // The six new samples overwrite slots 0 to 5, so slot 0 now holds 1025.
    ring.push(left.data() + 1024, right.data() + 1024, 6);
    EXPECT_EQ(ring.getWriteIndex(), 6);
    EXPECT_FLOAT_EQ(ring.getSample(0), 1025.0f);
}

TEST(TempoSync, DivisionsInMilliseconds)
{
    // Each tuple holds a division index, a tempo and the expected milliseconds. Index 12 at 120
    // BPM is one beat, 500 ms, and 1/64 is 500 / 16 = 31.25 ms. Out-of-range indices clamp to the
    // ends (0 and 24). A zero, negative, NaN or infinite tempo gives 250 ms for index 12.
    const std::vector<std::tuple<int, float, float>> cases{
        {12, 120.0f, 500.0f},
        {11, 120.0f, 375.0f},
        {0, 120.0f, 31.25f},
        {24, 120.0f, 8000.0f},
        {18, 120.0f, 2000.0f},
        {13, 120.0f, 333.333f},
        {23, 60.0f, 12000.0f},
        {12, 0.0f, 250.0f},
        {12, -10.0f, 250.0f},
        {-3, 120.0f, 31.25f},
        {99, 120.0f, 8000.0f},
        {12, std::numeric_limits<float>::quiet_NaN(), 250.0f},
        {12, std::numeric_limits<float>::infinity(), 250.0f},
    };
    for (const auto& [index, bpm, ms] : cases)
        EXPECT_NEAR(Qorv::syncIndexToMs(index, bpm), ms, 1e-2f) << index << " @ " << bpm;

    // Hertz is the reciprocal of the period: 500 ms gives 2 Hz and 8000 ms gives 0.125 Hz.
    EXPECT_NEAR(Qorv::syncIndexToHz(12, 120.0), 2.0, 1e-12);
    EXPECT_NEAR(Qorv::syncIndexToHz(24, 120.0), 0.125, 1e-12);
    EXPECT_EQ(Qorv::syncDivisionLabel(24), "4 bar");
    EXPECT_EQ(Qorv::syncDivisionLabel(-1), "1/64");
}

TEST(AudioCallback, MetersAndTempoBeforePrepare)
{
    QORVAudioProcessor p;
    // Before prepareToPlay the processor reports 48 kHz and 120 BPM, and every meter is at zero.
    EXPECT_EQ(p.getCurrentSampleRate(), 48000.0);
    EXPECT_EQ(p.getHostBpm(), 120.0f);
    EXPECT_EQ(p.getOutputLevel(), 0.0f);
    EXPECT_FALSE(p.isMidiActive());
    EXPECT_EQ(p.getScopeWriteIndex(), 0);
}

TEST(AudioCallback, HostTempoIsTakenOnlyWhenUsable)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 256);
    FixedPlayHead head;
    p.setPlayHead(&head);

    // The pairs run in order against one processor. An absent, zero, negative, NaN or infinite
    // tempo keeps the last usable value, 140, until 90.5 arrives.
    const std::vector<std::pair<std::optional<double>, float>> sequence{
        {140.0, 140.0f},
        {std::nullopt, 140.0f},
        {0.0, 140.0f},
        {-90.0, 140.0f},
        {std::numeric_limits<double>::quiet_NaN(), 140.0f},
        {std::numeric_limits<double>::infinity(), 140.0f},
        {90.5, 90.5f},
    };
    for (const auto& [reported, expected] : sequence)
    {
        head.bpm = reported;
        QorvTest::renderBlock(p, 64);
        EXPECT_EQ(p.getHostBpm(), expected);
    }
    // The play head lives on the stack, so it is detached before it goes out of scope.
    p.setPlayHead(nullptr);
}

TEST(AudioCallback, SyncedDelayTimesFollowTheTempo)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 256);
    QorvTest::setPlain(p, "delay_sync", 1.0f);
    QorvTest::setPlain(p, "delay_sync_rate_l", Qorv::SyncDivision::Quarter);
    QorvTest::setPlain(p, "delay_sync_rate_r", Qorv::SyncDivision::FourBars);
    QorvTest::renderBlock(p, 32);
    EXPECT_NEAR(QorvTest::delay(p).getDelayLeftSamples(), 24000.0f, 0.5f);  // 500 ms
    EXPECT_NEAR(QorvTest::delay(p).getDelayRightSamples(), 96000.0f, 0.5f); // 8000 ms cut to 2000 ms

    QorvTest::setPlain(p, "delay_sync", 0.0f);
    QorvTest::setPlain(p, "delay_time_l", 250.0f);
    QorvTest::renderBlock(p, 32);
    // Unsynced, 250 ms at 48 kHz is 12000 samples.
    EXPECT_NEAR(QorvTest::delay(p).getDelayLeftSamples(), 12000.0f, 0.5f);
}

TEST(AudioCallback, ScopeAdvancesByTheBlockAndWraps)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    QorvTest::renderBlock(p, 300);
    // The index advances by the block length, and 300 + 724 = 1024 wraps to 0. A one-channel,
    // one-sample block still advances it by one.
    EXPECT_EQ(p.getScopeWriteIndex(), 300);
    QorvTest::renderBlock(p, 724);
    EXPECT_EQ(p.getScopeWriteIndex(), 0);
    QorvTest::renderBlock(p, 1, 1);
    EXPECT_EQ(p.getScopeWriteIndex(), 1);
}

TEST(AudioCallback, EmptyBlocksKeepTheMeters)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    QorvTest::renderBlock(p, 512);
    const float cpu = p.getCpuLoad();
    const int scopeIndex = p.getScopeWriteIndex();
    EXPECT_GT(cpu, 0.0f);

    // These are a zero-sample stereo block, a zero-channel zero-sample block and a zero-channel
    // 64-sample block. None of them may touch the CPU load, the scope index or the level.
    QorvTest::renderBlock(p, 0);
    QorvTest::renderBlock(p, 0, 0);
    juce::AudioBuffer<float> noChannels(0, 64);
    juce::MidiBuffer midi;
    p.processBlock(noChannels, midi);

    EXPECT_EQ(p.getCpuLoad(), cpu);
    EXPECT_EQ(p.getScopeWriteIndex(), scopeIndex);
    EXPECT_EQ(p.getOutputLevel(), 0.0f);

    // With a note sounding the meters hold a level, and the empty blocks leave it as it was rather than at 0.
    juce::MidiBuffer note;
    note.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 0);
    QorvTest::renderBlock(p, 512, 2, note);
    QorvTest::renderBlock(p, 512);
    const auto peaks = p.getOutputPeaks();
    const float level = p.getOutputLevel();
    // Index -1 relative to the write index is the most recently written slot, because reads wrap
    // negative indices.
    const float scopeSample = p.getScopeSample(p.getScopeWriteIndex() - 1);
    ASSERT_GT(peaks.left, 0.0f);
    ASSERT_GT(peaks.right, 0.0f);
    ASSERT_NE(scopeSample, 0.0f);

    QorvTest::renderBlock(p, 0);
    QorvTest::renderBlock(p, 0, 0);
    p.processBlock(noChannels, midi);
    EXPECT_EQ(p.getOutputPeaks().left, peaks.left);
    EXPECT_EQ(p.getOutputPeaks().right, peaks.right);
    EXPECT_EQ(p.getOutputLevel(), level);
    EXPECT_EQ(p.getScopeSample(p.getScopeWriteIndex() - 1), scopeSample);
}

TEST(AudioCallback, ReleasingTheEngineClearsEveryMeter)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    juce::MidiBuffer notes;
    for (int note = 60; note < 64; ++note)
        notes.addEvent(juce::MidiMessage::noteOn(1, note, (juce::uint8)100), 0);
    QorvTest::renderBlock(p, 512, 2, notes);
    QorvTest::renderBlock(p, 512);
    ASSERT_GT(p.getOutputLevel(), 0.0f);
    ASSERT_GT(p.getCpuLoad(), 0.0f);
    // Each of the four note-ons holds one voice.
    ASSERT_EQ(p.getNumActiveVoices(), 4);
    ASSERT_NE(p.getLastMidiTimeMs(), 0);

    // Release must zero the peaks, CPU load, voice count and MIDI timestamp, as well as every one
    // of the scope ring's slots.
    p.releaseResources();
    EXPECT_EQ(p.getOutputPeaks().left, 0.0f);
    EXPECT_EQ(p.getOutputPeaks().right, 0.0f);
    EXPECT_EQ(p.getCpuLoad(), 0.0f);
    EXPECT_EQ(p.getNumActiveVoices(), 0);
    EXPECT_EQ(p.getLastMidiTimeMs(), 0);
    EXPECT_FALSE(p.isMidiActive());
    int nonZero = 0;
    for (int i = 0; i < Qorv::ScopeRing::size; ++i)
        nonZero += p.getScopeSample(i) != 0.0f ? 1 : 0;
    EXPECT_EQ(nonZero, 0);
}

TEST(AudioCallback, MidiActivityFollowsHostMidiOnly)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);

    // Events queued on the on-screen keyboard are merged, but they are not the host's MIDI.
    // The light is judged against the time the block stamped, so a test thread that waits for a core cannot
    // turn it off before it is read.
    p.getKeyboardState().noteOn(1, 60, 0.8f);
    QorvTest::renderBlock(p, 64);
    EXPECT_EQ(p.getLastMidiTimeMs(), 0);
    EXPECT_FALSE(p.isMidiActive());

    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), 0);
    // The stamp must fall between the wall-clock reads taken before and after the block.
    const auto before = juce::Time::currentTimeMillis();
    QorvTest::renderBlock(p, 64, 2, midi);
    const auto stamped = p.getLastMidiTimeMs();
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, juce::Time::currentTimeMillis());
    // isMidiActiveAt compares the stamp with a given time, and 170 ms after the stamp already
    // counts as inactive.
    EXPECT_TRUE(QORVAudioProcessor::isMidiActiveAt(stamped, stamped));
    EXPECT_FALSE(QORVAudioProcessor::isMidiActiveAt(stamped, stamped + 170));
}

TEST(AudioCallback, WhateverTheHostLeftInTheBufferIsCleared)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    auto buffer = QorvTest::makeConstant(2, 512, 0.3f); // whatever the host leaves in the buffer is cleared
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
    // No notes are playing, so the 0.3 the host left in the buffer must come back as silence.
    EXPECT_EQ(buffer.getMagnitude(0, 512), 0.0f);
}
