#include "support/TestHelpers.h"

#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

namespace
{
// The mean of each output channel over `seconds` of a four-note chord held from the first sample.
std::pair<double, double> chordMeans(QORVAudioProcessor& p, double seconds)
{
    constexpr int blockSize = 512;
    juce::MidiBuffer chord;
    for (const int note : {48, 55, 60, 64})
        chord.addEvent(juce::MidiMessage::noteOn(1, note, (juce::uint8)100), 0);

    double sumLeft = 0.0, sumRight = 0.0;
    const int blocks = (int)(seconds * 48000.0) / blockSize;
    for (int b = 0; b < blocks; ++b)
    {
        const auto buffer = QorvTest::renderBlock(p, blockSize, 2, b == 0 ? chord : juce::MidiBuffer());
        for (int i = 0; i < blockSize; ++i)
        {
            sumLeft += buffer.getSample(0, i);
            sumRight += buffer.getSample(1, i);
        }
    }
    const double n = (double)blocks * blockSize;
    return {sumLeft / n, sumRight / n};
}
} // namespace

TEST(OutputOffset, EveryBuiltInSoundPlaysAChordWithoutOffset)
{
    // "INIT" and the built-in sounds, each as a four-note chord for two seconds.
    const int numSounds = 1 + (int)Qorv::getBuiltInPresets().size();
    for (int index = 0; index < numSounds; ++index)
    {
        QORVAudioProcessor p;
        p.prepareToPlay(48000.0, 512);
        ASSERT_TRUE(p.getPresetManager().selectPreset(index));
        SCOPED_TRACE(p.getPresetManager().getPresetName(index));
        const auto [left, right] = chordMeans(p, 2.0);
        EXPECT_LT(std::abs(left), 0.005);
        EXPECT_LT(std::abs(right), 0.005);
    }
}

TEST(OutputOffset, ReleaseAndPrepareClearTheOffsetFilter)
{
    // A chord of pulses leaves the filter holding a large offset; released or prepared again, the processor is
    // silent at once instead of ringing it out.
    for (const bool byPrepare : {false, true})
    {
        SCOPED_TRACE(byPrepare);
        QORVAudioProcessor p;
        p.prepareToPlay(48000.0, 512);
        QorvTest::setPlain(p, "osc1_waveform", 1.0f); // square
        QorvTest::setPlain(p, "osc1_pulse_width", 10.0f);
        chordMeans(p, 0.1);

        p.releaseResources();
        if (byPrepare)
            p.prepareToPlay(44100.0, 512);
        const auto silence = QorvTest::renderBlock(p, 512);
        EXPECT_EQ(silence.getMagnitude(0, 0, 512), 0.0f);
        EXPECT_EQ(silence.getMagnitude(1, 0, 512), 0.0f);
    }
}
