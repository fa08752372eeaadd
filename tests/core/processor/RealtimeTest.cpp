/*
 * Drives processBlock with generated MIDI and counts heap allocations, and in the second test lock
 * acquisitions, inside each block. The first test feeds a fixed MIDI pattern to a processor with
 * every effect running and one learned controller. After a warm-up it expects no allocation at
 * all, except when MIDI learn is armed. The second loads a heavy patch, holds a 16-note chord, and
 * moves parameters while feeding random MIDI for four seconds. It checks allocations, disallowed
 * locks, finite output and a peak bound. The counters live only around each processBlock call, so
 * setup, parameter moves and MIDI filling are never counted.
 */
#include "support/AllocationCounter.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// A varied stream of MIDI for one block: notes, bends, pressure, mapped and unmapped controllers.
void fillMidi(juce::MidiBuffer& midi, int block, int numSamples)
{
    midi.clear();
    // The note steps by 7 through 60 notes from 36. Block 0 gives 36, block 1 gives 43, and block
    // 9 gives 36 + 63 % 60 = 39.
    const int note = 36 + (block * 7) % 60;
    // The channel cycles through 1 to 16 and the velocity through 20 to 119.
    midi.addEvent(juce::MidiMessage::noteOn(1 + block % 16, note, (juce::uint8)(20 + block % 100)), 0);
    // Steps of 977 walk the wheel across its 14-bit range, 0 to 16383.
    midi.addEvent(juce::MidiMessage::pitchWheel(1, (block * 977) % 16384), numSamples / 4);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, block % 128), numSamples / 3);
    // Controller 74 is the one the first test maps to filter_cutoff, so every block also drives a
    // learned mapping.
    midi.addEvent(juce::MidiMessage::controllerEvent(2, 74, (block * 5) % 128), numSamples / 2);
    midi.addEvent(juce::MidiMessage::channelPressureChange(1, block % 128), numSamples / 2 + 1);
    // For every block after the first, this releases the note the previous block started, on that
    // block's channel, because (block + 15) % 16 equals (block - 1) % 16.
    midi.addEvent(juce::MidiMessage::noteOff(1 + (block + 15) % 16, 36 + ((block - 1) * 7) % 60), numSamples - 1);
    // Blocks 49, 99, 149 and so on also send all-notes-off.
    if (block % 50 == 49)
        midi.addEvent(juce::MidiMessage::allNotesOff(1), numSamples - 1);
}
} // namespace

TEST(Realtime, ProcessBlockAllocatesNothingButTheLearnMessage)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    p.getMidiLearn().assignCC(74, "filter_cutoff");
    // Bypass is off and the mix is at half, so every effect does its processing inside the counted
    // blocks.
    for (const char* bypass : {"drive_bypass", "chorus_bypass", "delay_bypass", "reverb_bypass"})
        QorvTest::setPlain(p, bypass, 0.0f);
    for (const char* mix : {"chorus_mix", "delay_mix", "reverb_mix"})
        QorvTest::setPlain(p, mix, 0.5f);

    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    // MIDI storage is reserved up front so the buffer does not grow in later blocks.
    midi.ensureSize(8192);

    // Warm-up: the first blocks may size lazily-built framework state.
    for (int block = 0; block < 4; ++block)
    {
        fillMidi(midi, block, 512);
        p.processBlock(buffer, midi);
    }

    // That leaves 396 counted blocks, from 4 to 399.
    for (int block = 4; block < 400; ++block)
    {
        fillMidi(midi, block, 512);
        std::size_t allocations;
        {
            QorvTest::AllocationCounter counter;
            p.processBlock(buffer, midi);
            allocations = counter.count();
        }
        // ASSERT stops at the first block that allocates and names it.
        ASSERT_EQ(allocations, 0u) << "block " << block;
    }

    // Arming learn: the one posted message is the only allocation.
    p.getMidiLearn().startLearning("filter_resonance");
    fillMidi(midi, 401, 512);
    std::size_t allocations;
    {
        QorvTest::AllocationCounter counter;
        p.processBlock(buffer, midi);
        allocations = counter.count();
    }
    // A range of 1 to 3 allows for the posted message itself without fixing its exact allocation
    // count.
    EXPECT_GE(allocations, 1u);
    EXPECT_LE(allocations, 3u);
    // Delivers the posted message so the learned mapping is recorded before it is read back.
    QorvTest::pumpMessages();
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("filter_resonance"), 1); // the block's first controller, the wheel
}

#include "support/HeavyPatch.h"
#include "support/LockCounter.h"

namespace
{
// Random MIDI of every kind the synthesizer reacts to.
void fillRandomMidi(juce::MidiBuffer& midi, juce::Random& random, int numSamples)
{
    midi.clear();
    // Each block gets 0 to 5 events at random positions and on random channels.
    const int events = random.nextInt(6);
    for (int e = 0; e < events; ++e)
    {
        const int channel = 1 + random.nextInt(16);
        const int position = random.nextInt(numSamples);
        // In eight equal draws, note-ons and note-offs get two each, and wheel, controller,
        // pressure and the all-off messages get one each.
        switch (random.nextInt(8))
        {
            case 0:
            case 1:
                midi.addEvent(
                    juce::MidiMessage::noteOn(channel, random.nextInt(128), (juce::uint8)(1 + random.nextInt(127))),
                    position);
                break;
            case 2:
            case 3:
                midi.addEvent(juce::MidiMessage::noteOff(channel, random.nextInt(128)), position);
                break;
            case 4:
                midi.addEvent(juce::MidiMessage::pitchWheel(channel, random.nextInt(16384)), position);
                break;
            case 5:
                midi.addEvent(juce::MidiMessage::controllerEvent(channel, random.nextInt(128), random.nextInt(128)),
                              position);
                break;
            case 6:
                midi.addEvent(juce::MidiMessage::channelPressureChange(channel, random.nextInt(128)), position);
                break;
            default:
                // The all-off draw is split evenly between all-notes-off and all-sound-off.
                midi.addEvent(random.nextBool() ? juce::MidiMessage::allNotesOff(channel)
                                                : juce::MidiMessage::allSoundOff(channel),
                              position);
                break;
        }
    }
}
} // namespace

TEST(Realtime, HeavyPatchWithEverythingSweptStaysRealTimeSafeAndFinite)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    QorvTest::applyHeavyPatch(p);
    // No learned controller here (whatever an earlier test stored is dropped): applying one notifies the host
    // through the parameter, which takes the framework's listener locks, exactly as host automation does.
    p.getMidiLearn().fromValueTree({});

    // The fixed seed makes every run see the same MIDI and parameter values.
    juce::Random random(20261212);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize(8192);
    const auto& parameters = p.getParameters();

    // A chord that keeps 16 voices busy, then four seconds of random MIDI with every parameter moving.
    for (int note = 0; note < 16; ++note)
        midi.addEvent(juce::MidiMessage::noteOn(1, 40 + note * 2, (juce::uint8)100), 0);
    p.processBlock(buffer, midi);

    float peak = 0.0f;
    std::size_t allocations = 0, locks = 0;
    // 4 * 48000 / 512 is 375 blocks in integer arithmetic.
    const int numBlocks = 4 * 48000 / 512;
    for (int block = 0; block < numBlocks; ++block)
    {
        // Sweep: each block moves a dozen parameters, so every one of the 144 changes many times.
        for (int k = 0; k < 12; ++k)
            parameters[(block * 12 + k) % parameters.size()]->setValueNotifyingHost(random.nextFloat());
        fillRandomMidi(midi, random, 512);

        {
            QorvTest::AllocationCounter allocationCounter;
            QorvTest::LockCounter lockCounter;
            // The synthesiser and the keyboard state are given to allow with their address and
            // size. Only locks outside what is allowed count as disallowed.
            lockCounter.allow(&QorvTest::synth(p), sizeof(QorvTest::synth(p)));
            lockCounter.allow(&p.getKeyboardState(), sizeof(p.getKeyboardState()));
            p.processBlock(buffer, midi);
            allocations += allocationCounter.count();
            locks += lockCounter.disallowedLocks();
        }

        // Every sample of both channels must be finite. Its magnitude feeds the peak.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                const float s = buffer.getSample(ch, i);
                ASSERT_TRUE(std::isfinite(s)) << "block " << block;
                peak = juce::jmax(peak, std::abs(s));
            }
    }

    EXPECT_EQ(allocations, 0u);
    // The lock check runs only where the lock counter can work.
    if (QorvTest::LockCounter::isAvailable())
    {
        EXPECT_EQ(locks, 0u);
    }
    // The peak only has to stay below 1000.
    EXPECT_LT(peak, 1000.0f);
    std::cout << "heavy patch sweep: peak " << peak << std::endl;
}
