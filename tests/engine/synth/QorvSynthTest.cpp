#include "support/TestHelpers.h"

#include "engine/synth/QorvVoice.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
void play(QORVAudioProcessor& p, std::initializer_list<juce::MidiMessage> messages, int numSamples = 64)
{
    juce::MidiBuffer midi;
    int position = 0;
    for (const auto& m : messages)
        midi.addEvent(m, juce::jmin(position++, numSamples - 1));
    QorvTest::renderBlock(p, numSamples, 2, midi);
}

std::multiset<int> keyDownNotes(QORVAudioProcessor& p)
{
    std::multiset<int> notes;
    for (int i = 0; i < QorvTest::synth(p).getNumVoices(); ++i)
        if (auto* v = QorvTest::synth(p).getVoice(i); v->isVoiceActive() && v->isKeyDown())
            notes.insert(v->getCurrentlyPlayingNote());
    return notes;
}

juce::MidiMessage on(int note, int channel = 1)
{
    return juce::MidiMessage::noteOn(channel, note, (juce::uint8)100);
}

juce::MidiMessage off(int note, int channel = 1)
{
    return juce::MidiMessage::noteOff(channel, note);
}

void renderSeconds(QORVAudioProcessor& p, double seconds)
{
    for (int done = 0; done < (int)(seconds * 48000.0); done += 512)
        QorvTest::renderBlock(p, 512);
}
} // namespace

TEST(QorvSynth, PolyStealsTheOldestVoiceBeyondSixteen)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    for (int n = 0; n < 16; ++n)
        play(p, {on(40 + n)});
    EXPECT_EQ(p.getNumActiveVoices(), 16);
    play(p, {on(70)});
    EXPECT_EQ(p.getNumActiveVoices(), 16);
    const auto notes = keyDownNotes(p);
    EXPECT_EQ(notes.count(70), 1u);
    EXPECT_EQ(notes.count(41), 0u); // the oldest note that is neither the lowest nor the highest
    EXPECT_EQ(notes.count(40), 1u);
}

// A host may render before it prepares: the framework's synthesiser and every voice then run at 48000 Hz.
TEST(QorvSynth, RunsAt48kHzUntilPrepared)
{
    QORVAudioProcessor p;
    auto& synth = QorvTest::synth(p);
    EXPECT_EQ(synth.getSampleRate(), 48000.0);
    for (int i = 0; i < synth.getNumVoices(); ++i)
        EXPECT_EQ(synth.getVoice(i)->getSampleRate(), 48000.0) << "voice " << i;
    play(p, {on(69)});
    EXPECT_EQ(p.getNumActiveVoices(), 1);
}

TEST(QorvSynth, VoiceCountLimitsPolyphonyWithTheFrameworksStealingOrder)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    QorvTest::setPlain(p, "voice_count", 3.0f);
    for (int note : {60, 62, 64, 65, 67})
        play(p, {on(note)});
    EXPECT_EQ(p.getNumActiveVoices(), 3);
    EXPECT_EQ(keyDownNotes(p), (std::multiset<int>{60, 65, 67}));

    // Lowering the limit stops nothing that sounds; each new note then takes a sounding voice by the same order
    // (the oldest that is neither the lowest nor the highest note), so the count never grows past the old three.
    QorvTest::setPlain(p, "voice_count", 1.0f);
    play(p, {on(72)});
    EXPECT_EQ(keyDownNotes(p), (std::multiset<int>{60, 67, 72}));
    EXPECT_EQ(p.getNumActiveVoices(), 3);
    play(p, {on(74)});
    EXPECT_EQ(keyDownNotes(p), (std::multiset<int>{60, 72, 74}));
    EXPECT_EQ(p.getNumActiveVoices(), 3);
}

TEST(QorvSynth, HeldNoteStackKeepsArrivalOrderAndRemovesTheOldestMatch)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    play(p, {on(60), on(64, 2), on(60), on(67)});
    ASSERT_EQ(QorvTest::synth(p).getNumHeldNotes(), 4);
    play(p, {off(60)});
    ASSERT_EQ(QorvTest::synth(p).getNumHeldNotes(), 3);
    EXPECT_EQ(QorvTest::synth(p).getHeldNote(0).midiNoteNumber, 64);
    EXPECT_EQ(QorvTest::synth(p).getHeldNote(0).midiChannel, 2);
    EXPECT_EQ(QorvTest::synth(p).getHeldNote(1).midiNoteNumber, 60);
    EXPECT_EQ(QorvTest::synth(p).getHeldNote(2).midiNoteNumber, 67);

    play(p, {off(60, 5)}); // wrong channel: nothing matches
    EXPECT_EQ(QorvTest::synth(p).getNumHeldNotes(), 3);
    play(p, {juce::MidiMessage::allNotesOff(2)});
    EXPECT_EQ(QorvTest::synth(p).getNumHeldNotes(), 2);
    p.releaseResources();
    EXPECT_EQ(QorvTest::synth(p).getNumHeldNotes(), 0);
}

TEST(QorvSynth, HeldNoteStackHasAFixedCapacity)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    for (int i = 0; i < 200; ++i)
        play(p, {on(i % 128)});
    EXPECT_EQ(QorvTest::synth(p).getNumHeldNotes(), Qorv::QorvSynth::heldNoteCapacity);
    EXPECT_EQ(QorvTest::synth(p).getHeldNote(Qorv::QorvSynth::heldNoteCapacity - 1).midiNoteNumber, 199 % 128);
}

TEST(QorvSynth, MonoPlaysOnVoiceZeroAndFallsBackToHeldKeys)
{
    for (float mode : {1.0f, 2.0f})
    {
        SCOPED_TRACE(mode == 1.0f ? "Mono" : "Legato");
        QORVAudioProcessor p;
        p.prepareToPlay(48000.0, 512);
        QorvTest::setPlain(p, "voice_mode", mode);
        auto* voice0 = dynamic_cast<Qorv::QorvVoice*>(QorvTest::synth(p).getVoice(0));

        play(p, {on(57)});
        play(p, {on(59)});
        EXPECT_EQ(p.getNumActiveVoices(), 1);
        EXPECT_TRUE(voice0->isVoiceActive());
        EXPECT_EQ(voice0->soundingNote, 59);

        play(p, {off(59)});
        EXPECT_EQ(voice0->soundingNote, 57);
        EXPECT_EQ(QorvTest::synth(p).getNumHeldNotes(), 1);

        // Releasing a held key that does not sound only forgets it.
        play(p, {on(62)});
        play(p, {off(57)});
        EXPECT_EQ(voice0->soundingNote, 62);

        play(p, {off(62)});
        renderSeconds(p, 1.0);
        EXPECT_EQ(p.getNumActiveVoices(), 0);
    }
}

TEST(QorvSynth, ChangingTheVoiceModeLeavesNoVoiceStuck)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    play(p, {on(60), on(64), on(67)});
    EXPECT_EQ(p.getNumActiveVoices(), 3);

    QorvTest::setPlain(p, "voice_mode", Qorv::VoiceMode::Mono);
    play(p, {off(60), off(64), off(67)});
    renderSeconds(p, 1.0);
    EXPECT_EQ(p.getNumActiveVoices(), 0);
    EXPECT_EQ(QorvTest::synth(p).getNumHeldNotes(), 0);
}

TEST(QorvSynth, ANoteStartedAfterAModeChangeWithinABlockStaysOnWhileHeld)
{
    // The block reads the mode for its voice handling, the message thread then changes it, and a note-on of the
    // same block follows: the note belongs to the new mode and must not be released by the change it came after.
    for (const auto& [from, to] : {std::pair{0.0f, 1.0f}, std::pair{1.0f, 0.0f}, std::pair{2.0f, 0.0f}})
    {
        SCOPED_TRACE(juce::String(from) + " to " + juce::String(to));
        QORVAudioProcessor p;
        p.prepareToPlay(48000.0, 512);
        QorvTest::setPlain(p, "voice_mode", from);
        play(p, {on(48)});

        QorvTest::synth(p).updateVoiceMode(); // the block's read
        QorvTest::setPlain(p, "voice_mode", to);
        QorvTest::synth(p).noteOn(1, 60, 0.8f);
        for (int block = 0; block < 4; ++block)
            QorvTest::renderBlock(p, 512);

        int sounding = 0;
        for (int i = 0; i < QorvTest::synth(p).getNumVoices(); ++i)
        {
            auto* voice = dynamic_cast<Qorv::QorvVoice*>(QorvTest::synth(p).getVoice(i));
            if (voice->isVoiceActive() && voice->soundingNote == 60 && !voice->isAmpEnvelopeReleasingOrIdle())
                ++sounding;
            if (voice->isVoiceActive() && voice->soundingNote == 48)
            {
                EXPECT_TRUE(voice->isAmpEnvelopeReleasingOrIdle()); // the old mode's note is let go
            }
        }
        EXPECT_EQ(sounding, 1);
        EXPECT_EQ(QorvTest::synth(p).getNumHeldNotes(), 1);
        EXPECT_EQ(QorvTest::synth(p).getHeldNote(0).midiNoteNumber, 60);
    }
}

TEST(QorvSynth, MasterModulationIsZeroWithoutVoices)
{
    QORVAudioProcessor p;
    float volume = 1.0f, pan = 1.0f;
    QorvTest::synth(p).getMasterModulation(volume, pan);
    EXPECT_EQ(volume, 0.0f);
    EXPECT_EQ(pan, 0.0f);
}
