/*
 * Checks one QorvVoice at a time: its sample rate before and after prepare, how controllers and
 * note starts set its modulation sources, when the amp envelope allows a legato retrigger, how a
 * stop frees it, the glide curve, mono output, allocation-free rendering and per-sample modulation
 * accuracy. Some tests call the voice's methods directly, starting notes through startOn with a
 * fresh QorvSound. Others go through a QORVAudioProcessor and take its voice 0 with firstVoice, so
 * that the processor's parameters reach the voice. SingleVoiceSynth wraps one voice in a plain
 * juce::Synthesiser, so that noteOn marks the voice active the way the framework does.
 */
#include "support/AllocationCounter.h"
#include "support/VoiceTestHelpers.h"

#include "engine/synth/QorvSound.h"
#include "engine/synth/QorvVoice.h"

#include <gtest/gtest.h>

using Qorv::QorvVoice;

namespace
{
Qorv::QorvVoice& firstVoice(QORVAudioProcessor& p)
{
    // The cast's result is dereferenced directly, so this needs voice 0 of the processor's
    // synthesiser to be a QorvVoice.
    return *dynamic_cast<Qorv::QorvVoice*>(QorvTest::synth(p).getVoice(0));
}

// Starts a note without any synthesiser. The reference-counted pointer holds the new sound only
// while this call runs. The wheel defaults to 8192, the pitch wheel's centre, and a test that
// passes 0 reads PitchBend back as -1.
void startOn(QorvVoice& voice, int note, float velocity = 1.0f, int wheel = 8192)
{
    juce::ReferenceCountedObjectPtr<Qorv::QorvSound> sound(new Qorv::QorvSound());
    voice.startNote(note, velocity, sound.get(), wheel);
}

// A bare framework synthesiser around one voice, so that the voice counts as active once a note starts.
struct SingleVoiceSynth
{
    // A juce::Synthesiser owns the voices and sounds added to it, so the synth deletes the
    // QorvVoice, and the raw voice pointer is valid only while this object lives.
    SingleVoiceSynth()
    {
        synth.addVoice(voice);
        synth.addSound(new Qorv::QorvSound());
    }
    juce::Synthesiser synth;
    // Runs before the constructor body, so the voice exists when addVoice is called.
    QorvVoice* voice = new QorvVoice();
};
} // namespace

// Prepare must reach every part of the voice: the LFOs and the framework's own rate both follow
// 96000.
TEST(QorvVoice, RunsAt48kHzUntilPreparedWithAUsableRate)
{
    QorvVoice voice;
    EXPECT_EQ(voice.getVoiceSampleRate(), 48000.0);
    EXPECT_EQ(voice.ampEnvelope.getSampleRate(), 48000.0);
    EXPECT_EQ(voice.oscillators[0].wavetable.getSampleRate(), 48000.0);
    voice.prepare(96000.0);
    EXPECT_EQ(voice.getVoiceSampleRate(), 96000.0);
    EXPECT_EQ(voice.lfos[1].lfo.getSampleRate(), 96000.0);
    EXPECT_EQ(voice.getSampleRate(), 96000.0);
    // The first bad rate comes right after 96000. The voice therefore falls back to 48000 and does
    // not keep its last good rate, and this holds for zero, negative, NaN and infinite rates
    // alike.
    for (const double bad : {0.0, -44100.0, std::nan(""), (double)INFINITY})
    {
        voice.prepare(bad);
        EXPECT_EQ(voice.getVoiceSampleRate(), 48000.0) << bad;
        EXPECT_EQ(voice.filters.getSampleRate(), 48000.0) << bad;
    }
}

// The voice has no processor behind it, so only its default settings can make this note audible
// (above 0.05) and finite on both channels.
TEST(QorvVoice, PlaysWithItsOwnSettingsWithoutAParameterTree)
{
    SingleVoiceSynth s;
    s.synth.noteOn(1, 69, 1.0f);
    juce::AudioBuffer<float> buffer(2, 512);
    buffer.clear();
    s.voice->renderNextBlock(buffer, 0, 512);
    EXPECT_GT(buffer.getMagnitude(0, 0, 512), 0.05f);
    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE(std::isfinite(buffer.getSample(0, i)) && std::isfinite(buffer.getSample(1, i)));
}

TEST(QorvVoice, ControllersFeedTheirSources)
{
    QorvVoice voice;
    // The same voice runs every case in order, so state carries over. CC 7 leaves ModWheel at the
    // 1.0 set by CC 1, and the NaN pressure passed to setControllerSources brings Aftertouch from
    // 64/127 back to the 0.0 that the empty last case reads. The wheel maps as (value - 8192) /
    // 8192: 0 gives -1 and 16383 gives 8191/8192.
    const struct
    {
        std::function<void(QorvVoice&)> action;
        Qorv::ModSource source;
        float expected;
    } cases[] = {
        {[](QorvVoice& v) { v.pitchWheelMoved(8192); }, Qorv::ModSource::PitchBend, 0.0f},
        {[](QorvVoice& v) { v.pitchWheelMoved(0); }, Qorv::ModSource::PitchBend, -1.0f},
        {[](QorvVoice& v) { v.pitchWheelMoved(16383); }, Qorv::ModSource::PitchBend, 8191.0f / 8192.0f},
        {[](QorvVoice& v) { v.controllerMoved(1, 127); }, Qorv::ModSource::ModWheel, 1.0f},
        {[](QorvVoice& v) { v.controllerMoved(7, 0); }, Qorv::ModSource::ModWheel, 1.0f},
        {[](QorvVoice& v) { v.channelPressureChanged(64); }, Qorv::ModSource::Aftertouch, 64.0f / 127.0f},
        {[](QorvVoice& v) { v.setControllerSources(0.25f, std::nanf("")); }, Qorv::ModSource::ModWheel, 0.25f},
        {[](QorvVoice&) {}, Qorv::ModSource::Aftertouch, 0.0f},
    };
    for (const auto& c : cases)
    {
        c.action(voice);
        EXPECT_FLOAT_EQ(voice.getSourceValue(c.source), c.expected) << (int)c.source;
    }
}

// The voice is unprepared. Note 127 reads as Note 1.0 and velocity 1.5 is clamped to 1.0, while
// Random must lie in [-1, 1).
TEST(QorvVoice, NoteStartSetsThePerNoteSources)
{
    QorvVoice voice;
    startOn(voice, 127, 1.5f, 0);
    EXPECT_EQ(voice.getSourceValue(Qorv::ModSource::Velocity), 1.0f);
    EXPECT_EQ(voice.getSourceValue(Qorv::ModSource::Note), 1.0f);
    EXPECT_EQ(voice.getSourceValue(Qorv::ModSource::PitchBend), -1.0f);
    const float random = voice.getSourceValue(Qorv::ModSource::Random);
    EXPECT_GE(random, -1.0f);
    EXPECT_LT(random, 1.0f);

    // The legato change replaces Velocity and the sounding note. With the last argument false,
    // Note keeps 1.0 and Random keeps its value from the note start.
    voice.legatoNoteChange(60, 0.5f, false);
    EXPECT_EQ(voice.getSourceValue(Qorv::ModSource::Velocity), 0.5f);
    EXPECT_EQ(voice.getSourceValue(Qorv::ModSource::Note), 1.0f);
    EXPECT_EQ(voice.getSourceValue(Qorv::ModSource::Random), random);
    EXPECT_EQ(voice.soundingNote, 60);

    // With the last argument true, the Note source follows the new note: note 0 gives 0.0.
    voice.legatoNoteChange(0, 0.5f, true);
    EXPECT_EQ(voice.getSourceValue(Qorv::ModSource::Note), 0.0f);
}

// A tail-off stop puts the envelope into release while the voice still counts as active. A legato
// change with true then takes the envelope out of release or idle.
TEST(QorvVoice, AmpEnvelopeStateDecidesTheLegatoRetrigger)
{
    SingleVoiceSynth s;
    auto& voice = *s.voice;
    EXPECT_TRUE(voice.isAmpEnvelopeReleasingOrIdle());
    s.synth.noteOn(1, 60, 1.0f);
    EXPECT_FALSE(voice.isAmpEnvelopeReleasingOrIdle());
    voice.stopNote(0.0f, true);
    EXPECT_TRUE(voice.isAmpEnvelopeReleasingOrIdle());
    EXPECT_TRUE(voice.isVoiceActive());
    voice.legatoNoteChange(62, 1.0f, true);
    EXPECT_FALSE(voice.isAmpEnvelopeReleasingOrIdle());
}

TEST(QorvVoice, StopWithoutTailOffFreesTheVoiceAtOnce)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    juce::MidiBuffer midi;
    midi.addEvent(VoiceTest::noteOn(60), 0);
    QorvTest::renderBlock(p, 512, 2, midi);
    auto& voice = firstVoice(p);
    ASSERT_TRUE(voice.isVoiceActive());
    // Without tail-off, the stop clears everything at once: the voice becomes inactive,
    // soundingNote is -1, the amp envelope is Idle and the filter envelope reads 0.
    voice.stopNote(0.0f, false);
    EXPECT_FALSE(voice.isVoiceActive());
    EXPECT_EQ(voice.soundingNote, -1);
    EXPECT_EQ(voice.ampEnvelope.getStage(), Qorv::Envelope::Idle);
    EXPECT_EQ(voice.filterEnvelope.getValue(), 0.0f);
}

TEST(QorvVoice, AnEmptyBlockFreesAVoiceWhoseReleaseHasEnded)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    juce::MidiBuffer midi;
    midi.addEvent(VoiceTest::noteOn(60), 0);
    QorvTest::renderBlock(p, 512, 2, midi);
    auto& voice = firstVoice(p);
    voice.stopNote(0.0f, true);
    // Clearing the envelope stands in for the end of the release. A zero-sample render must still
    // run the check that frees the voice.
    voice.ampEnvelope.clear(); // the release has run out
    juce::AudioBuffer<float> buffer(2, 0);
    voice.renderNextBlock(buffer, 0, 0);
    EXPECT_FALSE(voice.isVoiceActive());
}

// The processor is never prepared, so the voice runs at 48000 Hz and 0.1 s of glide is 4800
// samples, one time constant. After it, 12 e^-1 ≈ 4.41 semitones must remain. Every listed step
// divides 4800 exactly, so each run covers the same span.
TEST(QorvVoice, GlideIsExactWhateverTheStepLength)
{
    for (const int step : {1, 5, 64, 480, 4800})
    {
        QORVAudioProcessor p;
        QorvTest::setPlain(p, "glide_time", 0.1f);
        QorvTest::setPlain(p, "glide_mode", Qorv::GlideMode::Legato);
        auto& voice = firstVoice(p);
        startOn(voice, 57);
        voice.legatoNoteChange(69, 1.0f, false);
        // The legato change only sets the target; the pitch moves solely through advanceGlide.
        EXPECT_EQ(voice.getCurrentPitch(), 57.0f);
        for (int done = 0; done < 4800; done += step)
            voice.advanceGlide(step);
        EXPECT_NEAR(69.0f - voice.getCurrentPitch(), 12.0f * std::exp(-1.0f), 1.0e-3f) << step;
    }
}

// glide_mode is left at its default here, which glides on every note start. A voice that has never
// played begins from 60, so note 72 starts 12 semitones below its target.
TEST(QorvVoice, GlideModeAlwaysGlidesFromTheVoicesLastPitch)
{
    QORVAudioProcessor p;
    QorvTest::setPlain(p, "glide_time", 0.1f);
    auto& voice = firstVoice(p);
    startOn(voice, 72);
    EXPECT_EQ(voice.getCurrentPitch(), 60.0f); // a voice that never played starts from middle C
    EXPECT_EQ(voice.getTargetPitch(), 72.0f);

    QorvTest::setPlain(p, "glide_mode", Qorv::GlideMode::Legato);
    startOn(voice, 48);
    // In Legato glide mode a fresh note start jumps straight to its pitch.
    EXPECT_EQ(voice.getCurrentPitch(), 48.0f);
}

TEST(QorvVoice, MonoOutputGetsTheLeftSideOnly)
{
    // Each call builds a separate processor. Unison 1, zero drift and unison phase 1 must make two
    // processors render identical samples, because the left channels are compared with ASSERT_EQ.
    const auto render = [](int channels)
    {
        QORVAudioProcessor p;
        for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>>{{"osc1_unison_voices", 1},
                                                                                            {"osc1_drift", 0},
                                                                                            {"osc1_unison_phase", 1},
                                                                                            {"osc1_pan", -0.5f},
                                                                                            {"osc2_level", 0}})
            QorvTest::setPlain(p, id, value);
        p.prepareToPlay(48000.0, 512);
        QorvTest::synth(p).noteOn(1, 60, 1.0f);
        auto& voice = firstVoice(p);
        juce::AudioBuffer<float> buffer(channels, 512);
        buffer.clear();
        voice.renderNextBlock(buffer, 0, 512);
        return buffer;
    };
    const auto stereo = render(2);
    const auto mono = render(1);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(mono.getSample(0, i), stereo.getSample(0, i)) << i;
    // Osc1 is panned to -0.5 and osc2 is silent, so the stereo left channel must clearly outweigh
    // the right; this proves the pan took effect.
    EXPECT_GT(stereo.getMagnitude(0, 0, 512), 1.5f * stereo.getMagnitude(1, 0, 512));
}

TEST(QorvVoice, EveryPathOfTheRenderRunsWithoutAllocating)
{
    // Both oscillator kinds, every warp, a moving frame position, table changes, and every destination in use.
    VoiceTest::Player player;
    for (const char* osc : {"osc1", "osc2"})
    {
        const juce::String o(osc);
        player.set(o + "_unison_voices", 8.0f);
        player.set(o + "_wt_warp_amount", 50.0f);
    }
    player.set("osc1_mode", Qorv::OscMode::Wavetable);
    player.set("sub_level", 0.5f);
    player.set("noise_level", 0.3f);
    player.set("ring_enabled", 1.0f);
    player.set("filter_env_amount", 0.5f);
    player.set("lfo1_amount", 1.0f);
    player.set("lfo2_amount", 1.0f);
    player.set("lfo2_sync_enabled", 1.0f);
    juce::MidiBuffer midi;
    // Reserves event storage once, before any counted block.
    midi.ensureSize(4096);
    juce::AudioBuffer<float> buffer(2, 512);

    for (int block = 0; block < 64; ++block)
    {
        // The patch moves between blocks, as automation would.
        for (int slot = 1; slot <= 8; ++slot)
            player.setSlot(slot, 1 + (block + slot) % 11, 1 + (block * 3 + slot * 5) % 26, 0.3f);
        player.set("osc1_wt_warp_mode", (float)(block % 4));
        player.set("osc2_mode", (float)(block / 8 % 2));
        player.set("osc2_wt_table", (float)(block % 7));
        midi.clear();
        // The note-on moves within the block, up to sample 63. The wheel value rises to 63 × 250 =
        // 15750, inside the 14-bit range. The note-off targets the note started 30 blocks later
        // modulo 40.
        midi.addEvent(VoiceTest::noteOn(40 + block % 40, 100), block % 500);
        midi.addEvent(juce::MidiMessage::pitchWheel(1, block * 250), 100);
        midi.addEvent(VoiceTest::noteOff(40 + (block + 30) % 40), 300);
        std::size_t allocations;
        {
            QorvTest::AllocationCounter counter;
            player.processor.processBlock(buffer, midi);
            allocations = counter.count();
        }
        ASSERT_EQ(allocations, 0u) << "block " << block;
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE(std::isfinite(buffer.getSample(0, i)));
    }
}

TEST(QorvVoice, FastModulationIntoPitchAndCutoffFollowsEverySample)
{
    // A 50 Hz LFO and a 5 ms mod envelope, each into slot 1's pitch and the cutoff: within one 64-sample step the
    // LFO moves by up to a third of its range and the envelope by a quarter, so sources held for a step would
    // stair-step both laws.
    const auto render = [](float mode, int blockLength)
    {
        QORVAudioProcessor p;
        for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>>{
                 {"osc1_mode", mode},
                 {"osc1_wt_table", 0.0f},
                 {"osc1_waveform", 0.0f},
                 {"osc1_unison_voices", 1.0f},
                 {"osc1_drift", 0.0f},
                 {"osc1_unison_phase", 1.0f},
                 {"osc2_level", 0.0f},
                 {"filter_type", 1.0f},
                 {"filter_cutoff", 1000.0f},
                 {"filter_resonance", 0.3f},
                 {"lfo1_rate_free", 50.0f},
                 {"lfo1_amount", 1.0f},
                 {"modEnv_attack", 0.005f},
                 {"modEnv_decay", 0.02f},
                 {"modEnv_sustain", 0.2f},
                 {"amp_attack", 0.001f},
                 {"amp_sustain", 1.0f},
             })
            QorvTest::setPlain(p, id, value);
        const struct
        {
            Qorv::ModSource source;
            Qorv::ModDestination destination;
            float amount;
        } slots[] = {{Qorv::ModSource::Lfo1, Qorv::ModDestination::Osc1Pitch, 0.1f},
                     {Qorv::ModSource::ModEnv, Qorv::ModDestination::Osc1Pitch, 0.25f},
                     {Qorv::ModSource::Lfo1, Qorv::ModDestination::FilterCutoff, 0.2f},
                     {Qorv::ModSource::ModEnv, Qorv::ModDestination::FilterCutoff, 0.4f}};
        for (int s = 0; s < 4; ++s)
        {
            const juce::String slot = "modslot" + juce::String(s + 1);
            QorvTest::setPlain(p, slot + "_source", Qorv::choiceValue(slots[s].source));
            QorvTest::setPlain(p, slot + "_dest", Qorv::choiceValue(slots[s].destination));
            QorvTest::setPlain(p, slot + "_amount", slots[s].amount);
        }
        p.prepareToPlay(48000.0, 512);
        QorvTest::synth(p).noteOn(1, 57, 1.0f);
        auto& voice = firstVoice(p);
        // 9600 samples are 0.2 s at 48000 Hz.
        constexpr int length = 9600;
        juce::AudioBuffer<float> buffer(1, length);
        buffer.clear();
        // Every chunk writes into one buffer at offset done. std::min trims the last 512-sample
        // chunk, since 9600 / 512 = 18.75.
        for (int done = 0; done < length; done += blockLength)
            voice.renderNextBlock(buffer, done, std::min(blockLength, length - done));
        return std::vector<float>(buffer.getReadPointer(0), buffer.getReadPointer(0) + length);
    };

    // Both oscillator modes run, so the per-sample accuracy holds for each render path.
    for (const float mode : {0.0f, 1.0f})
    {
        // One-sample blocks make one-sample steps: every source is taken at its own sample, the reference.
        const auto reference = render(mode, 1);
        // The same notes rendered in 512-sample blocks must land within 1e-3 relative difference
        // of the one-sample reference.
        const auto stepped = render(mode, 512);
        // What is left is the filter following its cutoff to 1/1024 and the oscillators' block rendering, under
        // 1e-4 of the signal; sources held for a step leave 0.17 or more.
        EXPECT_LT(VoiceTest::relativeDifference(stepped, reference, 0, (int)reference.size()), 1.0e-3) << mode;
    }
}
