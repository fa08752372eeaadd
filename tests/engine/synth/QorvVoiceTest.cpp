#include "support/AllocationCounter.h"
#include "support/VoiceTestHelpers.h"

#include "engine/synth/ModMatrix.h"
#include "engine/synth/QorvSound.h"
#include "engine/synth/QorvVoice.h"

#include <gtest/gtest.h>

using Qorv::ModMatrix;
using Qorv::QorvVoice;

namespace
{
Qorv::QorvVoice& firstVoice(QORVAudioProcessor& p)
{
    return *dynamic_cast<Qorv::QorvVoice*>(p.synth.getVoice(0));
}

void startOn(QorvVoice& voice, int note, float velocity = 1.0f, int wheel = 8192)
{
    juce::ReferenceCountedObjectPtr<Qorv::QorvSound> sound(new Qorv::QorvSound());
    voice.startNote(note, velocity, sound.get(), wheel);
}

// A bare framework synthesiser around one voice, so that the voice counts as active once a note starts.
struct SingleVoiceSynth
{
    SingleVoiceSynth()
    {
        synth.addVoice(voice);
        synth.addSound(new Qorv::QorvSound());
    }
    juce::Synthesiser synth;
    QorvVoice* voice = new QorvVoice();
};
} // namespace

TEST(ModMatrix, OnlySlotsNamingASourceAndADestinationInRangeTakePart)
{
    const float nan = std::nanf("");
    const struct
    {
        float source, destination;
        int expectedSource, expectedDestination; // 0: the slot stays empty
    } cases[] = {
        {1, 1, 1, 1},   {11, 26, 11, 26}, {11.9f, 26.9f, 11, 26}, {12, 1, 0, 1},
        {-1, 1, 0, 1},  {1, 27, 1, 0},    {1, -3, 1, 0},          {nan, 5, 0, 5},
        {5, nan, 5, 0}, {0, 5, 0, 5},     {1.0e9f, 1.0e9f, 0, 0}, {0.99f, 1, 0, 1},
    };

    for (const auto& c : cases)
    {
        ModMatrix matrix;
        matrix.setSlot(3, c.source, c.destination, 0.5f);
        matrix.updateActiveSlots();
        EXPECT_EQ(matrix.getSlot(3).source, c.expectedSource) << c.source;
        EXPECT_EQ(matrix.getSlot(3).destination, c.expectedDestination) << c.destination;
        const bool active = c.expectedSource != 0 && c.expectedDestination != 0;
        EXPECT_EQ(matrix.getNumActiveSlots(), active ? 1 : 0) << c.source << " " << c.destination;
    }
}

TEST(ModMatrix, SlotIndexAndAmountAreHeldToTheirRanges)
{
    ModMatrix matrix;
    matrix.setSlot(-1, 1, 1, 1.0f);
    matrix.setSlot(8, 1, 1, 1.0f);
    matrix.updateActiveSlots();
    EXPECT_EQ(matrix.getNumActiveSlots(), 0);

    matrix.setSlot(0, 1, 1, 5.0f);
    matrix.setSlot(1, 1, 2, -5.0f);
    matrix.setSlot(2, 1, 3, std::nanf(""));
    EXPECT_EQ(matrix.getSlot(0).amount, 1.0f);
    EXPECT_EQ(matrix.getSlot(1).amount, -1.0f);
    EXPECT_EQ(matrix.getSlot(2).amount, 0.0f);
}

TEST(ModMatrix, SlotsOnOneDestinationAddUpAndOthersStayZero)
{
    ModMatrix matrix;
    matrix.setSlot(0, Qorv::modSourceLfo1, Qorv::modDestFilterCutoff, 0.5f);
    matrix.setSlot(4, Qorv::modSourceLfo1, Qorv::modDestFilterCutoff, 0.5f);
    matrix.setSlot(6, Qorv::modSourceVelocity, Qorv::modDestOsc2Pan, -0.25f);
    matrix.setSlot(7, Qorv::modSourceOff, Qorv::modDestOsc1Pitch, 1.0f);
    matrix.updateActiveSlots();

    ModMatrix::SourceValues sources{};
    sources[Qorv::modSourceLfo1] = -1.0f;
    sources[Qorv::modSourceVelocity] = 0.8f;
    matrix.process(sources);
    EXPECT_FLOAT_EQ(matrix.get(Qorv::modDestFilterCutoff), -1.0f);
    EXPECT_FLOAT_EQ(matrix.get(Qorv::modDestOsc2Pan), -0.2f);
    EXPECT_EQ(matrix.get(Qorv::modDestOsc1Pitch), 0.0f);
    EXPECT_TRUE(matrix.targets(Qorv::modDestFilterCutoff));
    EXPECT_FALSE(matrix.targets(Qorv::modDestOsc1Pitch));
    EXPECT_TRUE(matrix.usesSource(Qorv::modSourceVelocity));
    EXPECT_FALSE(matrix.usesSource(Qorv::modSourceLfo2));

    // Each sample starts from zero.
    sources[Qorv::modSourceLfo1] = 0.5f;
    matrix.process(sources);
    EXPECT_FLOAT_EQ(matrix.get(Qorv::modDestFilterCutoff), 0.5f);
}

//==============================================================================
TEST(QorvVoice, RunsAt48kHzUntilPreparedWithAUsableRate)
{
    QorvVoice voice;
    EXPECT_EQ(voice.getVoiceSampleRate(), 48000.0);
    EXPECT_EQ(voice.ampEnvelope.getSampleRate(), 48000.0);
    EXPECT_EQ(voice.wavetableOsc1.getSampleRate(), 48000.0);
    voice.prepare(96000.0);
    EXPECT_EQ(voice.getVoiceSampleRate(), 96000.0);
    EXPECT_EQ(voice.lfo2.getSampleRate(), 96000.0);
    EXPECT_EQ(voice.getSampleRate(), 96000.0);
    for (const double bad : {0.0, -44100.0, std::nan(""), (double)INFINITY})
    {
        voice.prepare(bad);
        EXPECT_EQ(voice.getVoiceSampleRate(), 48000.0) << bad;
        EXPECT_EQ(voice.filters.getSampleRate(), 48000.0) << bad;
    }
}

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
    const struct
    {
        std::function<void(QorvVoice&)> action;
        int source;
        float expected;
    } cases[] = {
        {[](QorvVoice& v) { v.pitchWheelMoved(8192); }, Qorv::modSourcePitchBend, 0.0f},
        {[](QorvVoice& v) { v.pitchWheelMoved(0); }, Qorv::modSourcePitchBend, -1.0f},
        {[](QorvVoice& v) { v.pitchWheelMoved(16383); }, Qorv::modSourcePitchBend, 8191.0f / 8192.0f},
        {[](QorvVoice& v) { v.controllerMoved(1, 127); }, Qorv::modSourceModWheel, 1.0f},
        {[](QorvVoice& v) { v.controllerMoved(7, 0); }, Qorv::modSourceModWheel, 1.0f},
        {[](QorvVoice& v) { v.channelPressureChanged(64); }, Qorv::modSourceAftertouch, 64.0f / 127.0f},
        {[](QorvVoice& v) { v.setControllerSources(0.25f, std::nanf("")); }, Qorv::modSourceModWheel, 0.25f},
        {[](QorvVoice&) {}, Qorv::modSourceAftertouch, 0.0f},
    };
    for (const auto& c : cases)
    {
        c.action(voice);
        EXPECT_FLOAT_EQ(voice.getSourceValue(c.source), c.expected) << c.source;
    }
}

TEST(QorvVoice, NoteStartSetsThePerNoteSources)
{
    QorvVoice voice;
    startOn(voice, 127, 1.5f, 0);
    EXPECT_EQ(voice.getSourceValue(Qorv::modSourceVelocity), 1.0f);
    EXPECT_EQ(voice.getSourceValue(Qorv::modSourceNote), 1.0f);
    EXPECT_EQ(voice.getSourceValue(Qorv::modSourcePitchBend), -1.0f);
    const float random = voice.getSourceValue(Qorv::modSourceRandom);
    EXPECT_GE(random, -1.0f);
    EXPECT_LT(random, 1.0f);

    voice.legatoNoteChange(60, 0.5f, false);
    EXPECT_EQ(voice.getSourceValue(Qorv::modSourceVelocity), 0.5f);
    EXPECT_EQ(voice.getSourceValue(Qorv::modSourceNote), 1.0f);
    EXPECT_EQ(voice.getSourceValue(Qorv::modSourceRandom), random);
    EXPECT_EQ(voice.soundingNote, 60);

    voice.legatoNoteChange(0, 0.5f, true);
    EXPECT_EQ(voice.getSourceValue(Qorv::modSourceNote), 0.0f);
}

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
    voice.ampEnvelope.clear(); // the release has run out
    juce::AudioBuffer<float> buffer(2, 0);
    voice.renderNextBlock(buffer, 0, 0);
    EXPECT_FALSE(voice.isVoiceActive());
}

TEST(QorvVoice, GlideIsExactWhateverTheStepLength)
{
    for (const int step : {1, 5, 64, 480, 4800})
    {
        QORVAudioProcessor p;
        QorvTest::setPlain(p, "glide_time", 0.1f);
        QorvTest::setPlain(p, "glide_mode", 1.0f);
        auto& voice = firstVoice(p);
        startOn(voice, 57);
        voice.legatoNoteChange(69, 1.0f, false);
        EXPECT_EQ(voice.getCurrentPitch(), 57.0f);
        for (int done = 0; done < 4800; done += step)
            voice.advanceGlide(step);
        EXPECT_NEAR(69.0f - voice.getCurrentPitch(), 12.0f * std::exp(-1.0f), 1.0e-3f) << step;
    }
}

TEST(QorvVoice, GlideModeAlwaysGlidesFromTheVoicesLastPitch)
{
    QORVAudioProcessor p;
    QorvTest::setPlain(p, "glide_time", 0.1f);
    auto& voice = firstVoice(p);
    startOn(voice, 72);
    EXPECT_EQ(voice.getCurrentPitch(), 60.0f); // a voice that never played starts from middle C
    EXPECT_EQ(voice.getTargetPitch(), 72.0f);

    QorvTest::setPlain(p, "glide_mode", 1.0f);
    startOn(voice, 48);
    EXPECT_EQ(voice.getCurrentPitch(), 48.0f);
}

TEST(QorvVoice, MonoOutputGetsTheLeftSideOnly)
{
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
        p.synth.noteOn(1, 60, 1.0f);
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
    player.set("osc1_mode", 1.0f);
    player.set("sub_level", 0.5f);
    player.set("noise_level", 0.3f);
    player.set("ring_enabled", 1.0f);
    player.set("filter_env_amount", 0.5f);
    player.set("lfo1_amount", 1.0f);
    player.set("lfo2_amount", 1.0f);
    player.set("lfo2_sync_enabled", 1.0f);
    juce::MidiBuffer midi;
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
