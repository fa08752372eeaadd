/*
 * Checks that the audio callback makes no heap allocation while every effect runs and varied MIDI
 * arrives, and that arming MIDI learn costs only the few allocations of the message it posts.
 * fillMidi builds each block's events, the test warms up, then scopes an AllocationCounter around
 * each processBlock call, and finally arms learn and pumps the message loop so the learned
 * controller can be read back.
 */
#include "AllocationCounter.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// A varied stream of MIDI for one block: notes, bends, pressure, mapped and unmapped controllers.
void fillMidi(juce::MidiBuffer& midi, int block, int numSamples)
{
    midi.clear();
    // The note-off at the block's end releases the previous block's note on that note's channel:
    // block 4 starts note 64 on channel 5 and stops note 57 on channel 4, which block 3 started.
    const int note = 36 + (block * 7) % 60;
    midi.addEvent(juce::MidiMessage::noteOn(1 + block % 16, note, (juce::uint8)(20 + block % 100)), 0);
    midi.addEvent(juce::MidiMessage::pitchWheel(1, (block * 977) % 16384), numSamples / 4);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, block % 128), numSamples / 3);
    midi.addEvent(juce::MidiMessage::controllerEvent(2, 74, (block * 5) % 128), numSamples / 2);
    midi.addEvent(juce::MidiMessage::channelPressureChange(1, block % 128), numSamples / 2 + 1);
    // For block 0 the C++ remainder of -7 is negative, giving note 29 on channel 16.
    midi.addEvent(juce::MidiMessage::noteOff(1 + (block + 15) % 16, 36 + ((block - 1) * 7) % 60), numSamples - 1);
    if (block % 50 == 49)
        midi.addEvent(juce::MidiMessage::allNotesOff(1), numSamples - 1);
}
} // namespace

TEST(Realtime, ProcessBlockAllocatesNothingButTheLearnMessage)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    // With controller 74 bound, the CC 74 events from fillMidi take the mapped path while
    // controller 1 stays unmapped.
    p.midiLearn.assignCC(74, "filter_cutoff");
    // Bypasses off and wet mixes at half, so every effect does its work in the counted blocks.
    for (const char* bypass : {"drive_bypass", "chorus_bypass", "delay_bypass", "reverb_bypass"})
        QorvTest::setPlain(p, bypass, 0.0f);
    for (const char* mix : {"chorus_mix", "delay_mix", "reverb_mix"})
        QorvTest::setPlain(p, mix, 0.5f);

    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    // Reserves event storage up front, before any block is counted.
    midi.ensureSize(8192);

    // Warm-up: the first blocks may size lazily-built framework state.
    for (int block = 0; block < 4; ++block)
    {
        fillMidi(midi, block, 512);
        p.processBlock(buffer, midi);
    }

    for (int block = 4; block < 400; ++block)
    {
        fillMidi(midi, block, 512);
        std::size_t allocations;
        {
            QorvTest::AllocationCounter counter;
            p.processBlock(buffer, midi);
            // Read while the counter is still in scope.
            allocations = counter.count();
        }
        ASSERT_EQ(allocations, 0u) << "block " << block;
    }

    // Arming learn: the one posted message is the only allocation.
    p.midiLearn.startLearning("filter_resonance");
    fillMidi(midi, 401, 512);
    std::size_t allocations;
    {
        QorvTest::AllocationCounter counter;
        p.processBlock(buffer, midi);
        allocations = counter.count();
    }
    // The armed block may allocate from one to three times for its posted message, and no more.
    EXPECT_GE(allocations, 1u);
    EXPECT_LE(allocations, 3u);
    QorvTest::pumpMessages();
    EXPECT_EQ(p.midiLearn.getCCForParameter("filter_resonance"), 1); // the block's first controller, the wheel
}
