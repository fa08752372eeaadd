#include "support/EffectTestHelpers.h"
#include "support/TestHelpers.h"
#include "support/VoiceTestHelpers.h"

#include <gtest/gtest.h>

using namespace QorvTest;

namespace
{
constexpr double rate = 48000.0;

// Every unit audible, with long-ringing delay and reverb settings. The synthesiser is silent here, so signal is fed
// into the units directly; the processor then carries whatever they hold.
void makeEveryUnitAudible(QORVAudioProcessor& p)
{
    for (const char* bypass : {"drive_bypass", "chorus_bypass", "delay_bypass", "reverb_bypass"})
        setPlain(p, bypass, 0.0f);
    setPlain(p, "drive_amount", 0.5f);
    setPlain(p, "chorus_mix", 0.5f);
    setPlain(p, "delay_mix", 1.0f);
    setPlain(p, "delay_feedback", 0.9f);
    setPlain(p, "delay_time_l", 10.0f);
    setPlain(p, "delay_time_r", 15.0f);
    setPlain(p, "reverb_mix", 1.0f);
    setPlain(p, "reverb_size", 1.0f);
}

void bypassEverything(QORVAudioProcessor& p)
{
    for (const char* bypass : {"drive_bypass", "chorus_bypass", "delay_bypass", "reverb_bypass"})
        setPlain(p, bypass, 1.0f);
}

// Pushes the parameters with one silent block, then plays an impulse into the line-holding units.
void primeTails(QORVAudioProcessor& p, int numChannels = 2)
{
    renderBlock(p, 64, numChannels);
    auto impulse = makeImpulse(numChannels, 64, 0);
    QorvTest::chorus(p).process(impulse);
    QorvTest::delay(p).process(impulse);
    QorvTest::reverb(p).process(impulse);
}

// A held note (of the one-sine patch, the same in every processor), rendered in 512-sample blocks of the given width;
// returns channel 0.
std::vector<float> playSine(QORVAudioProcessor& p, int numBlocks, int numChannels)
{
    std::vector<float> out;
    for (int b = 0; b < numBlocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent(VoiceTest::noteOn(57), 0);
        const auto block = renderBlock(p, 512, numChannels, midi);
        out.insert(out.end(), block.getReadPointer(0), block.getReadPointer(0) + 512);
    }
    return out;
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        largest = juce::jmax(largest, std::abs(a[i] - b[i]));
    return largest;
}

float peakOverBlocks(QORVAudioProcessor& p, int numBlocks, int numChannels = 2)
{
    float peak = 0.0f;
    for (int b = 0; b < numBlocks; ++b)
    {
        const auto block = renderBlock(p, 512, numChannels);
        EXPECT_TRUE(allFinite(block));
        for (int ch = 0; ch < numChannels; ++ch)
            peak = juce::jmax(peak, block.getMagnitude(ch, 0, 512));
    }
    return peak;
}
} // namespace

TEST(EffectChain, PrepareSizesEveryUnitForTheRate)
{
    QORVAudioProcessor p;
    p.prepareToPlay(44100.0, 512);
    EXPECT_EQ(QorvTest::chorus(p).getBufferLength(), 972);
    EXPECT_EQ(QorvTest::delay(p).getBufferLength(), 88202);
    EXPECT_EQ(QorvTest::reverb(p).getCombs()[0].length, 1116);
    EXPECT_EQ(QorvTest::reverb(p).getPreDelayLength(), 22050);
    EXPECT_NEAR(QorvTest::drive(p).getToneCoefficient(),
                1.0f - std::exp(-juce::MathConstants<float>::twoPi * 1000.0f / 44100.0f), 1.0e-6f);
}

TEST(EffectChain, BypassedUnitsLeaveTheBufferBitIdentical)
{
    QORVAudioProcessor p;
    p.prepareToPlay(rate, 512);
    makeEveryUnitAudible(p);
    primeTails(p);
    bypassEverything(p);

    // The synthesiser's silent output passes the chain and the master stage untouched.
    juce::AudioBuffer<float> silence(2, 512);
    silence.clear();
    for (int b = 0; b < 8; ++b)
        EXPECT_TRUE(sameBits(renderBlock(p, 512), silence)) << b;

    // The lines were neither read nor written while bypassed: the stored tails come back with the stages.
    makeEveryUnitAudible(p);
    EXPECT_GT(peakOverBlocks(p, 8), 1.0e-3f);

    // A played note, which the drive would shape, comes out bit for bit as from a processor whose units were never
    // set up; with the units on, the same note comes out changed.
    for (const bool bypassed : {true, false})
    {
        SCOPED_TRACE(bypassed);
        VoiceTest::Player reference, tested;
        reference.sinePatch();
        tested.sinePatch();
        makeEveryUnitAudible(tested.processor);
        if (bypassed)
            bypassEverything(tested.processor);
        const auto expected = playSine(reference.processor, 8, 2);
        const auto actual = playSine(tested.processor, 8, 2);
        if (bypassed)
            EXPECT_EQ(actual, expected);
        else
            EXPECT_GT(largestDifference(actual, expected), 1.0e-2f);
    }
}

TEST(EffectChain, SyncedDelayTimesFollowTheDivisionAndAreCutAtTwoSeconds)
{
    struct Case
    {
        int index;
        float samples;
    };
    // At the default 120 BPM: "1/4" 500 ms, "1/8D" 375 ms, "1/64" 31.25 ms, "4 bar" 8000 ms cut to 2000 ms.
    for (const auto c : {Case{12, 24000.0f}, Case{11, 18000.0f}, Case{0, 1500.0f}, Case{24, 96000.0f}})
    {
        SCOPED_TRACE(c.index);
        QORVAudioProcessor p;
        p.prepareToPlay(rate, 512);
        setPlain(p, "delay_sync", 1.0f);
        setPlain(p, "delay_sync_rate_l", (float)c.index);
        setPlain(p, "delay_sync_rate_r", (float)c.index);
        renderBlock(p, 32);
        EXPECT_EQ(QorvTest::delay(p).getDelayLeftSamples(), c.samples);
        EXPECT_EQ(QorvTest::delay(p).getDelayRightSamples(), c.samples);
        EXPECT_LE(QorvTest::delay(p).getDelayLeftSamples(), (float)(QorvTest::delay(p).getBufferLength() - 1));
    }
}

TEST(EffectChain, PreDelayFitsTheLine)
{
    struct Case
    {
        float ms;
        int samples;
    };
    for (const auto c : {Case{500.0f, 23999}, Case{250.0f, 12000}, Case{0.0f, 0}})
    {
        SCOPED_TRACE(c.ms);
        QORVAudioProcessor p;
        p.prepareToPlay(rate, 512);
        setPlain(p, "reverb_predelay", c.ms);
        renderBlock(p, 32);
        EXPECT_EQ(QorvTest::reverb(p).getPreDelaySamples(), c.samples);
    }
}

TEST(EffectChain, ReleaseLeavesNoTail)
{
    for (const bool prepareAgain : {false, true})
    {
        SCOPED_TRACE(prepareAgain);
        QORVAudioProcessor p;
        p.prepareToPlay(rate, 512);
        makeEveryUnitAudible(p);

        // Without a release the tail rings on.
        primeTails(p);
        EXPECT_GT(peakOverBlocks(p, 4), 1.0e-3f);

        primeTails(p);
        p.releaseResources();
        if (prepareAgain)
            p.prepareToPlay(rate, 512);
        EXPECT_EQ(peakOverBlocks(p, 200), 0.0f);
    }
}

TEST(EffectChain, MonoOutputRunsEveryUnitOnChannelZero)
{
    QORVAudioProcessor p;
    p.prepareToPlay(rate, 512);
    makeEveryUnitAudible(p);
    primeTails(p, 1);
    EXPECT_GT(peakOverBlocks(p, 8, 1), 1.0e-3f);

    // Each unit alone changes a played note on a mono bus: one that skipped the mono buffer would leave channel 0
    // as the voices made it.
    for (const char* unit : {"drive", "chorus", "delay", "reverb"})
    {
        SCOPED_TRACE(unit);
        VoiceTest::Player reference, tested;
        reference.sinePatch();
        tested.sinePatch();
        makeEveryUnitAudible(tested.processor);
        bypassEverything(tested.processor);
        setPlain(tested.processor, juce::String(unit) + "_bypass", 0.0f);
        EXPECT_GT(largestDifference(playSine(tested.processor, 8, 1), playSine(reference.processor, 8, 1)), 1.0e-2f);
    }
}
