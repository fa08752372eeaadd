/*
 * Plays whole patches through the processor and checks what comes out. Covered are pitch and
 * transposition, envelope times, chords, mono and legato, glide, pitch bend, tempo-synced LFO
 * rate, each modulation-matrix law, wavetable warps, and patch or controller changes made between
 * notes. Each test builds a Player, schedules MIDI with at before calling render, and measures the
 * rendered channels over sample ranges from sampleAt. Most tests start from sinePatch and override
 * single parameters. Where a law is tested, the modulated render is compared with a render whose
 * target parameter is moved by hand, so the law is checked through the whole signal path.
 */
#include "support/VoiceTestHelpers.h"

#include <gtest/gtest.h>

using namespace VoiceTest;
using Qorv::ModDestination;
using Qorv::ModSource;

namespace
{
// Equal temperament with note 69 at 440 Hz: note 81 gives 880 Hz and note 62 about 293.66 Hz.
double frequencyOfNote(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

Render playSine(Player& player, int note, double seconds)
{
    // The note-on is scheduled at sample 0 of the render that follows, so it must be queued before
    // render is called.
    player.at(0, noteOn(note));
    return player.render(seconds);
}
} // namespace

TEST(VoicePlayback, A4PlaysAt440Hz)
{
    Player player;
    player.sinePatch();
    const auto out = playSine(player, 69, 1.0);
    // Measuring starts at 0.05 s to skip the onset. The 0.44 Hz tolerance is 0.1 % of the pitch.
    EXPECT_NEAR(measureFrequency(out.left, sampleAt(0.05), sampleAt(1.0)), 440.0, 0.44);
    EXPECT_NEAR(measureFrequency(out.right, sampleAt(0.05), sampleAt(1.0)), 440.0, 0.44);
    EXPECT_GT(rms(out.left, sampleAt(0.05), sampleAt(1.0)), 0.05);
}

TEST(VoicePlayback, WavetableOscillatorPlaysAt440Hz)
{
    Player player;
    player.sinePatch();
    player.set("osc1_mode", Qorv::OscMode::Wavetable);
    player.set("osc1_wt_table", 0.0f);
    player.set("filter_type", Qorv::FilterType::LowPass24);
    player.set("filter_cutoff", 600.0f); // leaves the fundamental for the zero crossings
    const auto out = playSine(player, 69, 1.0);
    EXPECT_NEAR(measureFrequency(out.left, sampleAt(0.05), sampleAt(1.0)), 440.0, 0.44);
}

TEST(VoicePlayback, OctaveSemitoneAndFineTransposeSlotOne)
{
    const struct
    {
        float octave, semi, fine;
        double semitones;
    } cases[] = {{1, 0, 0, 12}, {-2, 0, 0, -24}, {0, 7, 0, 7}, {0, -12, 0, -12}, {0, 0, 50, 0.5}, {1, -5, -25, 6.75}};

    for (const auto& c : cases)
    {
        Player player;
        player.sinePatch();
        player.set("osc1_octave", c.octave);
        player.set("osc1_semi", c.semi);
        player.set("osc1_fine", c.fine);
        const auto out = playSine(player, 69, 0.5);
        const double expected = frequencyOfNote(69.0 + c.semitones);
        EXPECT_NEAR(measureFrequency(out.left, sampleAt(0.05), sampleAt(0.5)), expected, expected * 0.001)
            << c.octave << " oct " << c.semi << " semi " << c.fine << " cents";
    }
}

TEST(VoicePlayback, SlotTwoTransposesOnItsOwn)
{
    Player player;
    player.sinePatch();
    // Osc1 is silenced so that only osc2 is measured: 69 - 7 = note 62.
    player.set("osc1_level", 0.0f);
    player.set("osc2_level", 0.75f);
    player.set("osc2_waveform", Qorv::OscWaveform::Sine);
    player.set("osc2_unison_voices", 1.0f);
    player.set("osc2_drift", 0.0f);
    player.set("osc2_semi", -7.0f);
    const auto out = playSine(player, 69, 0.5);
    EXPECT_NEAR(measureFrequency(out.left, sampleAt(0.05), sampleAt(0.5)), frequencyOfNote(62.0), 0.3);
}

TEST(VoicePlayback, SubOscillatorSitsOneOrTwoOctavesDownAndIgnoresTransposition)
{
    for (const int octave : {-1, -2})
    {
        Player player;
        player.sinePatch();
        player.set("osc1_level", 0.0f);
        // Osc1 is raised two octaves and then silenced. The sub must still sit at 220 or 110 Hz
        // below the played A4, showing that it follows the note and not osc1's transposition.
        player.set("osc1_octave", 2.0f);
        player.set("sub_level", 1.0f);
        player.set("sub_waveform", Qorv::SubWaveform::Sine);
        player.set("sub_octave", (float)octave);
        const auto out = playSine(player, 69, 1.0);
        const double expected = 440.0 * std::pow(2.0, octave);
        EXPECT_NEAR(measureFrequency(out.left, sampleAt(0.05), sampleAt(1.0)), expected, expected * 0.001);
    }
}

TEST(VoicePlayback, AttackAndReleaseTakeTheirTimes)
{
    Player player;
    player.sinePatch();
    player.set("amp_attack", 0.1f);
    player.set("amp_release", 0.2f);
    player.at(0, noteOn(69));
    player.at(sampleAt(0.5), noteOff(69));
    const auto out = player.render(0.9);

    // The window from 0.3 to 0.45 s lies after the 0.1 s attack and before the note-off at 0.5 s.
    const float full = peak(out.left, sampleAt(0.3), sampleAt(0.45));
    ASSERT_GT(full, 0.1f);
    // Linear curves: half way through each stage the level is half.
    EXPECT_NEAR(peak(out.left, sampleAt(0.049), sampleAt(0.051)) / full, 0.5, 0.03);
    EXPECT_NEAR(peak(out.left, sampleAt(0.599), sampleAt(0.601)) / full, 0.5, 0.03);
    // The release ends at 0.7 s, so from 0.71 s the output must be exactly silent and the voice
    // freed.
    EXPECT_EQ(peak(out.left, sampleAt(0.71), sampleAt(0.9)), 0.0f);
    EXPECT_EQ(player.processor.getNumActiveVoices(), 0);
}

TEST(VoicePlayback, PolyPlaysAChordOnSeparateVoices)
{
    Player player;
    player.sinePatch();
    player.at(0, noteOn(69));
    player.at(0, noteOn(76));
    const auto out = player.render(0.5);
    EXPECT_EQ(player.processor.getNumActiveVoices(), 2);
    // Both chord notes must come out at about the same magnitude, within 5 %.
    const double a = magnitudeAt(out.left, 440.0, sampleAt(0.1), sampleAt(0.5));
    const double e = magnitudeAt(out.left, frequencyOfNote(76.0), sampleAt(0.1), sampleAt(0.5));
    EXPECT_GT(a, 0.05);
    EXPECT_NEAR(e / a, 1.0, 0.05);
}

TEST(VoicePlayback, MonoFallsBackToTheHeldKeyAndRetriggersWhileLegatoGlidesOn)
{
    // Sustain at half level: a retrigger climbs from there toward full level, a legato change stays.
    for (const auto mode : {Qorv::VoiceMode::Mono, Qorv::VoiceMode::Legato})
    {
        Player player;
        player.sinePatch();
        player.set("voice_mode", mode);
        player.set("amp_attack", 0.2f);
        player.set("amp_decay", 0.01f);
        // A 0.2 s attack and 0.01 s decay reach the half-level sustain well before 0.4 s. This
        // sets the reference level taken just before the second note.
        player.set("amp_sustain", 0.5f);
        player.at(0, noteOn(57));
        player.at(sampleAt(0.5), noteOn(69));
        player.at(sampleAt(1.0), noteOff(69));
        const auto out = player.render(1.5);

        const float sustained = peak(out.left, sampleAt(0.4), sampleAt(0.5));
        EXPECT_NEAR(measureFrequency(out.left, sampleAt(0.6), sampleAt(1.0)), 440.0, 0.5) << (int)mode;
        // Releasing note 69 at 1.0 s must bring back the still-held 57 at 220 Hz, on the same
        // single voice.
        EXPECT_NEAR(measureFrequency(out.left, sampleAt(1.05), sampleAt(1.5)), 220.0, 0.3) << (int)mode;
        EXPECT_EQ(player.processor.getNumActiveVoices(), 1) << (int)mode;

        const float afterChange = peak(out.left, sampleAt(0.6), sampleAt(0.62));
        // Just after the change, Mono has restarted the 0.2 s attack from half level and has
        // climbed past 1.3 times that level. Legato has kept the sustain.
        if (mode == Qorv::VoiceMode::Mono)
            EXPECT_GT(afterChange / sustained, 1.3f) << "Mono restarts the envelope";
        else
            EXPECT_NEAR(afterChange / sustained, 1.0f, 0.03f) << "Legato keeps the envelope";
    }
}

TEST(VoicePlayback, LegatoRetriggersAVoiceThatIsReleasing)
{
    Player player;
    player.sinePatch();
    player.set("voice_mode", Qorv::VoiceMode::Legato);
    // A 2 s release keeps the first note audible when the new note arrives at 0.8 s.
    player.set("amp_release", 2.0f);
    player.at(0, noteOn(69));
    player.at(sampleAt(0.3), noteOff(69));
    player.at(sampleAt(0.8), noteOn(72));
    const auto out = player.render(1.6);

    const float full = peak(out.left, sampleAt(0.2), sampleAt(0.3));
    // At 0.75 s the first note has been releasing for 0.45 s, so it must have fallen below 0.85 of
    // full. Because the envelope was releasing, the legato note 72 must restart it and reach full
    // level again by 1.5 s, at about 523.25 Hz.
    EXPECT_LT(peak(out.left, sampleAt(0.75), sampleAt(0.8)) / full, 0.85f);        // it was fading
    EXPECT_NEAR(peak(out.left, sampleAt(1.5), sampleAt(1.6)) / full, 1.0f, 0.02f); // and is held again
    EXPECT_NEAR(measureFrequency(out.left, sampleAt(1.0), sampleAt(1.6)), frequencyOfNote(72.0), 0.5);
}

TEST(VoicePlayback, OctaveGlideLeavesTwelveTimesEToTheMinusOneSemitonesAfterOneGlideTime)
{
    for (const float glideTime : {0.25f, 1.0f})
    {
        Player player;
        player.sinePatch();
        player.set("voice_mode", Qorv::VoiceMode::Legato);
        player.set("glide_mode", Qorv::GlideMode::Legato); // the first note starts in place
        player.set("glide_time", glideTime);
        player.at(0, noteOn(57));
        player.at(sampleAt(0.3), noteOn(69));
        const auto out = player.render(0.3 + 6.0 * glideTime);

        EXPECT_NEAR(measureFrequency(out.left, sampleAt(0.05), sampleAt(0.3)), 220.0, 0.22);
        const double t = 0.3 + glideTime;
        // A window of ±5 ms around one glide time after the change gives the instantaneous pitch.
        // The remaining distance to the octave must be 12 e^-1 ≈ 4.41 semitones.
        const double f = measureFrequency(out.left, sampleAt(t - 0.005), sampleAt(t + 0.005));
        const double remaining = 12.0 - semitonesBetween(f, 220.0);
        EXPECT_NEAR(remaining, 12.0 * std::exp(-1.0), 0.06) << glideTime;
        const double end = 0.3 + 6.0 * glideTime;
        // After six glide times about 12 e^-6 ≈ 0.03 semitones remain, roughly 0.76 Hz at 440 Hz.
        // The tolerance is therefore doubled to 0.88 Hz.
        EXPECT_NEAR(measureFrequency(out.left, sampleAt(end - 0.05), sampleAt(end)), 440.0, 0.44 * 2.0);
    }
}

TEST(VoicePlayback, PitchBendFollowsTheBendRange)
{
    const struct
    {
        int wheel;
        double semitones;
    } cases[] = {{8192, 0.0}, {16383, 7.0 * 8191.0 / 8192.0}, {0, -7.0}};

    for (const auto& c : cases)
    {
        Player player;
        player.sinePatch();
        player.set("pitch_bend_range", 7.0f);
        player.at(0, juce::MidiMessage::pitchWheel(1, c.wheel));
        player.at(0, noteOn(69));
        const auto out = player.render(0.5);
        const double expected = frequencyOfNote(69.0 + c.semitones);
        EXPECT_NEAR(measureFrequency(out.left, sampleAt(0.05), sampleAt(0.5)), expected, expected * 0.001) << c.wheel;
    }
}

TEST(VoicePlayback, PitchWheelBendsASoundingNote)
{
    Player player;
    player.sinePatch();
    player.at(0, noteOn(69));
    player.at(sampleAt(0.3), juce::MidiMessage::pitchWheel(1, 16383));
    const auto out = player.render(0.6);
    // The expected value assumes a two-semitone bend range in this patch. The window starts 0.05 s
    // after the bend, so only the bent pitch is measured.
    EXPECT_NEAR(measureFrequency(out.left, sampleAt(0.35), sampleAt(0.6)),
                frequencyOfNote(69.0 + 2.0 * 8191.0 / 8192.0), 0.5);
}

TEST(VoicePlayback, LfoVibratoRunsAtTheTempoSyncedRate)
{
    VoiceTest::FixedTempo tempo(90.0);
    Player player;
    player.processor.setPlayHead(&tempo);
    player.sinePatch();
    player.set("lfo1_sync_enabled", 1.0f);
    // At 90 BPM a beat lasts 2/3 s, so an eighth lasts 1/3 s and the LFO runs at 3 Hz.
    player.set("lfo1_rate_sync", Qorv::SyncDivision::Eighth); // half a beat, 3 Hz at 90 BPM
    player.set("lfo1_amount", 1.0f);
    // Pitch moves 24 semitones per unit, so an amount of 1/24 gives ±1 semitone at full LFO swing.
    player.setSlot(1, ModSource::Lfo1, ModDestination::Osc1Pitch, 1.0f / 24.0f); // one semitone either way
    const auto out = playSine(player, 69, 2.5);

    // Instantaneous frequency per cycle, then the times at which it rises through its mean.
    std::vector<std::pair<double, double>> cycles;
    double previous = -1.0;
    for (int i = sampleAt(0.1); i < (int)out.left.size(); ++i)
    {
        const double a = out.left[(size_t)i - 1], b = out.left[(size_t)i];
        if (a < 0.0 && b >= 0.0)
        {
            // Linear interpolation places the rising zero crossing between samples i - 1 and i.
            // Each cycle is stored at the midpoint of its two crossings, with frequency rate
            // divided by the period in samples.
            const double t = (double)(i - 1) + a / (a - b);
            if (previous >= 0.0)
                cycles.emplace_back(0.5 * (t + previous) / rate, rate / (t - previous));
            previous = t;
        }
    }
    ASSERT_GT(cycles.size(), 100u);
    double lowest = 1.0e9, highest = 0.0;
    for (const auto& c : cycles)
    {
        lowest = std::min(lowest, c.second);
        highest = std::max(highest, c.second);
    }
    // The highest and lowest cycle frequencies must sit one semitone above and below 440 Hz,
    // within 0.05 semitones.
    EXPECT_NEAR(semitonesBetween(highest, 440.0), 1.0, 0.05);
    EXPECT_NEAR(semitonesBetween(lowest, 440.0), -1.0, 0.05);

    std::vector<double> rises;
    for (size_t i = 1; i < cycles.size(); ++i)
        if (cycles[i - 1].second < 440.0 && cycles[i].second >= 440.0)
            rises.push_back(cycles[i].first);
    ASSERT_GE(rises.size(), 5u);
    const double hz = (double)(rises.size() - 1) / (rises.back() - rises.front());
    EXPECT_NEAR(hz, 3.0, 0.03);
}

//==============================================================================
// One law per destination group: a slot driven by velocity 127 (source value 1) sounds exactly like the patch
// with the destination's parameter moved by the law.
TEST(VoicePlayback, MatrixDestinationsFollowTheirLaws)
{
    using Settings = std::vector<std::pair<juce::String, float>>;
    const struct
    {
        const char* name;
        Settings base;
        ModDestination destination;
        float amount;
        Settings equivalent;
        // Pitch laws go through the table-based 2^x (relative error up to 6e-6), whose phase drift a saw shows.
        double tolerance = 0.01;
    } cases[] = {
        {"OSC 1 Pitch: 24 semitones per unit", {}, ModDestination::Osc1Pitch, 0.5f, {{"osc1_octave", 1.0f}}, 0.03},
        {"OSC 2 Pitch",
         {{"osc1_level", 0.0f},
          {"osc2_level", 0.75f},
          {"osc2_unison_voices", 1},
          {"osc2_drift", 0},
          {"osc2_unison_phase", 1}},
         ModDestination::Osc2Pitch,
         7.0f / 24.0f,
         {{"osc2_semi", 7.0f}},
         0.03},
        {"OSC 1 Level: added to the level", {}, ModDestination::Osc1Level, -0.25f, {{"osc1_level", 0.5f}}},
        {"Sub Level", {{"sub_level", 0.0f}}, ModDestination::SubLevel, 0.5f, {{"sub_level", 0.5f}}},
        {"OSC 1 Pan: added to the pan", {}, ModDestination::Osc1Pan, 0.5f, {{"osc1_pan", 0.5f}}},
        {"OSC 1 PW: added to the width",
         {{"osc1_waveform", Qorv::choiceValue(Qorv::OscWaveform::Square)}},
         ModDestination::Osc1PulseWidth,
         -0.25f,
         {{"osc1_pulse_width", 25.0f}}},
        {"OSC 1 Detune: added to the detune",
         {{"osc1_unison_voices", 3.0f}},
         ModDestination::Osc1Detune,
         0.5f,
         {{"osc1_unison_detune", 75.0f}}},
        {"OSC 1 Detune in wavetable mode",
         {{"osc1_mode", Qorv::choiceValue(Qorv::OscMode::Wavetable)},
          {"osc1_wt_table", 0.0f},
          {"osc1_unison_voices", 3.0f}},
         ModDestination::Osc1Detune,
         0.5f,
         {{"osc1_unison_detune", 75.0f}}},
        {"Filter Cutoff: six octaves per unit",
         {{"filter_cutoff", 500.0f}, {"filter_type", Qorv::choiceValue(Qorv::FilterType::LowPass24)}},
         ModDestination::FilterCutoff,
         0.5f,
         {{"filter_cutoff", 4000.0f}}},
        {"Filter Resonance",
         {{"filter_cutoff", 2000.0f}},
         ModDestination::FilterResonance,
         0.5f,
         {{"filter_resonance", 0.6f}}},
        {"Filter Drive", {}, ModDestination::FilterDrive, 0.5f, {{"filter_drive", 0.5f}}},
        {"Filter Env Amt: added to the envelope amount",
         {{"filter_cutoff", 300.0f}, {"filterEnv_decay", 0.1f}, {"filterEnv_sustain", 0.3f}},
         ModDestination::FilterEnvAmount,
         0.5f,
         {{"filter_env_amount", 0.5f}}},
        {"LFO 1 Amount",
         {{"lfo1_rate_free", 5.0f},
          {"modslot2_source", Qorv::choiceValue(ModSource::Lfo1)},
          {"modslot2_dest", Qorv::choiceValue(ModDestination::Osc1Pitch)},
          {"modslot2_amount", 0.1f}},
         ModDestination::Lfo1Amount,
         0.5f,
         {{"lfo1_amount", 0.5f}}},
        {"LFO 1 Rate: four octaves per unit",
         {{"lfo1_rate_free", 2.0f},
          {"lfo1_amount", 1.0f},
          {"modslot2_source", Qorv::choiceValue(ModSource::Lfo1)},
          {"modslot2_dest", Qorv::choiceValue(ModDestination::Osc1Pitch)},
          {"modslot2_amount", 0.1f}},
         ModDestination::Lfo1Rate,
         0.25f,
         {{"lfo1_rate_free", 4.0f}},
         0.03},
        {"Master Volume: 24 dB per unit", {}, ModDestination::MasterVolume, 0.25f, {{"master_volume", 6.0f}}},
        {"Master Pan", {}, ModDestination::MasterPan, 0.5f, {{"master_pan", 0.5f}}},
        {"OSC 1 WT Pos",
         {{"osc1_mode", Qorv::choiceValue(Qorv::OscMode::Wavetable)}, {"osc1_wt_table", 0.0f}},
         ModDestination::Osc1WtPosition,
         0.5f,
         {{"osc1_wt_position", 50.0f}}},
        {"OSC 1 WT W Amt",
         {{"osc1_mode", Qorv::choiceValue(Qorv::OscMode::Wavetable)},
          {"osc1_wt_warp_mode", Qorv::choiceValue(Qorv::WarpMode::Bend)}},
         ModDestination::Osc1WarpAmount,
         0.5f,
         {{"osc1_wt_warp_amount", 50.0f}}},
    };

    const auto renderWith = [](const Settings& base, const Settings& extra, ModDestination destination, float amount)
    {
        Player player;
        player.sinePatch();
        player.set("osc1_waveform", Qorv::OscWaveform::Saw); // so that filter and level laws have something to act on
        player.set("osc1_pan", 0.0f);
        // The base settings go in before the equivalent ones, so an equivalent parameter overrides
        // a base setting with the same name.
        for (const auto& s : base)
            player.set(s.first, s.second);
        for (const auto& s : extra)
            player.set(s.first, s.second);
        if (destination != ModDestination::Off)
            player.setSlot(1, ModSource::Velocity, destination, amount);
        player.at(0, noteOn(69, 127));
        return player.render(0.3);
    };

    for (const auto& c : cases)
    {
        const auto modulated = renderWith(c.base, {}, c.destination, c.amount);
        const auto expected = renderWith(c.base, c.equivalent, ModDestination::Off, 0.0f);
        // Without any slot the sound must differ from the equivalent patch by more than 0.05
        // summed over both channels, or the law would pass without doing anything.
        const auto unmodulated = renderWith(c.base, {}, ModDestination::Off, 0.0f);
        // The master stage glides to its modulation over 20 ms.
        const int from = c.destination == ModDestination::MasterVolume || c.destination == ModDestination::MasterPan
                             ? sampleAt(0.05)
                             : 0;
        const int to = sampleAt(0.3);
        EXPECT_LT(relativeDifference(modulated.left, expected.left, from, to), c.tolerance) << c.name;
        EXPECT_LT(relativeDifference(modulated.right, expected.right, from, to), c.tolerance) << c.name;
        EXPECT_GT(relativeDifference(unmodulated.left, expected.left, from, to) +
                      relativeDifference(unmodulated.right, expected.right, from, to),
                  0.05)
            << c.name << ": the law must change the sound";
    }
}

TEST(VoicePlayback, SlotsOnOneDestinationAddUpAndEmptySlotsDoNothing)
{
    using Route = std::tuple<ModSource, ModDestination, float>;
    const auto render = [](std::initializer_list<Route> slots, float semi)
    {
        Player player;
        player.sinePatch();
        player.set("osc1_semi", semi);
        int n = 1;
        for (const auto& [source, destination, amount] : slots)
            player.setSlot(n++, source, destination, amount);
        player.at(0, noteOn(69, 127));
        return player.render(0.3);
    };
    const auto twoSlots = render({{ModSource::Velocity, ModDestination::Osc1Pitch, 0.25f},
                                  {ModSource::Velocity, ModDestination::Osc1Pitch, 0.25f}},
                                 0.0f);
    // Each slot is disabled a different way: source Off, destination Off, or amount 0. Together
    // they must leave the sound within 1e-6 of having no slots.
    const auto offSlots = render({{ModSource::Off, ModDestination::Osc1Pitch, 1.0f},
                                  {ModSource::Velocity, ModDestination::Off, 1.0f},
                                  {ModSource::Velocity, ModDestination::Osc1Pitch, 0.0f}},
                                 0.0f);
    const auto plain = render({}, 0.0f);
    const auto octave = render({}, 12.0f);
    // Two slots of 0.25 add to 0.5, that is 12 semitones, so they must match osc1_semi 12.
    EXPECT_LT(relativeDifference(twoSlots.left, octave.left, 0, sampleAt(0.3)), 0.01);
    EXPECT_LT(relativeDifference(offSlots.left, plain.left, 0, sampleAt(0.3)), 1.0e-6);
}

TEST(VoicePlayback, EveryWarpKeepsThePitchAndChangesTheWave)
{
    const auto render = [](Qorv::WarpMode warpMode)
    {
        Player player;
        player.sinePatch();
        player.set("osc1_mode", Qorv::OscMode::Wavetable);
        player.set("osc1_wt_table", 0.0f);
        player.set("osc1_wt_warp_mode", warpMode);
        player.set("osc1_wt_warp_amount", 60.0f);
        player.at(0, noteOn(69));
        return player.render(0.3);
    };

    const auto off = render(Qorv::WarpMode::Off);
    // The period in samples is generally not whole, so the sample one period later is linearly
    // interpolated.
    const double period = rate / 440.0;
    for (const auto mode : {Qorv::WarpMode::Bend, Qorv::WarpMode::Sync, Qorv::WarpMode::Mirror})
    {
        const auto warped = render(mode);
        // Periodic at 440 Hz: the signal one period later is the same (up to the jitter of the hard sync's restart,
        // which falls on whole samples).
        double diff = 0.0, ref = 0.0;
        for (int i = sampleAt(0.05); i < sampleAt(0.25); ++i)
        {
            const double t = i + period;
            const int j = (int)t;
            const double later =
                warped.left[(size_t)j] + (t - j) * (warped.left[(size_t)j + 1] - warped.left[(size_t)j]);
            diff += (later - warped.left[(size_t)i]) * (later - warped.left[(size_t)i]);
            ref += (double)warped.left[(size_t)i] * warped.left[(size_t)i];
        }
        // The warped wave must repeat at 440 Hz within 10 % RMS. It must also differ from the
        // unwarped wave by more than 0.1.
        EXPECT_LT(std::sqrt(diff / ref), 0.1) << "warp " << (int)mode;
        EXPECT_GT(relativeDifference(warped.left, off.left, sampleAt(0.05), sampleAt(0.25)), 0.1)
            << "warp " << (int)mode;
    }
}

//==============================================================================
TEST(VoicePlayback, FirstNoteAfterAPatchChangePlaysTheNewPatch)
{
    Player player;
    player.sinePatch();
    // A note, fully released, so that the voice has a snapshot of the old patch.
    player.at(0, noteOn(69));
    player.at(sampleAt(0.1), noteOff(69));
    // This render fully releases the first note, so the voice has already played once before the
    // patch changes.
    player.render(0.5);

    player.set("osc1_semi", 12.0f);
    player.set("amp_attack", 0.5f);
    player.at(0, noteOn(69));
    const auto out = player.render(0.6);
    EXPECT_NEAR(measureFrequency(out.left, 0, sampleAt(0.6)), 880.0, 0.9);
    const float full = peak(out.left, sampleAt(0.55), sampleAt(0.6));
    // With the new 0.5 s linear attack, the level at 0.1 s is 0.1 / 0.5 = 0.2 of full. The pitch
    // must be an octave up at 880 Hz from the first sample.
    EXPECT_NEAR(peak(out.left, sampleAt(0.095), sampleAt(0.105)) / full, 0.2, 0.02);
}

TEST(VoicePlayback, NewNoteStartsWithTheWheelAndPressureWhereTheyStand)
{
    const struct
    {
        juce::MidiMessage controller;
        ModSource source;
    } cases[] = {{juce::MidiMessage::controllerEvent(1, 1, 127), ModSource::ModWheel},
                 {juce::MidiMessage::channelPressureChange(1, 127), ModSource::Aftertouch}};

    for (const auto& c : cases)
    {
        Player player;
        player.sinePatch();
        player.setSlot(1, c.source, ModDestination::Osc1Pitch, 0.5f); // one octave at full scale
        player.at(0, c.controller);
        // The controller arrives while no voice sounds. The voice that starts later must pick up
        // the stored value: 1.0 × 0.5 × 24 = 12 semitones, giving 880 Hz.
        player.render(0.05);
        player.at(0, noteOn(69));
        const auto out = player.render(0.3);
        EXPECT_NEAR(measureFrequency(out.left, sampleAt(0.02), sampleAt(0.3)), 880.0, 0.9) << (int)c.source;
    }
}

TEST(VoicePlayback, BeforeThePrepareCallTheVoicesRunAt48kHz)
{
    Player player(false);
    player.sinePatch();
    const auto out = playSine(player, 69, 0.5);
    // The pitch comes out at 440 Hz only if the unprepared voices run at the 48000 Hz the
    // measurement assumes.
    EXPECT_NEAR(measureFrequency(out.left, sampleAt(0.05), sampleAt(0.5)), 440.0, 0.44);
}

TEST(VoicePlayback, PitchFarAboveNyquistStaysSilentAndFinite)
{
    for (const auto mode : {Qorv::OscMode::Subtractive, Qorv::OscMode::Wavetable})
    {
        Player player;
        player.set("osc1_mode", mode);
        player.set("osc2_mode", mode);
        for (const char* osc : {"osc1", "osc2"})
        {
            player.set(juce::String(osc) + "_octave", 2.0f);
            player.set(juce::String(osc) + "_semi", 12.0f);
            player.set(juce::String(osc) + "_unison_voices", 8.0f);
            player.set(juce::String(osc) + "_wt_warp_mode", Qorv::WarpMode::Sync);
            player.set(juce::String(osc) + "_wt_warp_amount", 100.0f);
        }
        player.set("sub_level", 1.0f);
        player.set("sub_octave", 0.0f);
        player.set("ring_enabled", 1.0f);
        player.set("ring_level", 1.0f);
        player.set("pitch_bend_range", 24.0f);
        // Each of the eight slots adds its full amount of 24 semitones. Together with octave +2,
        // semi +12, a 24-semitone bend and note 127, this pushes every oscillator far above
        // Nyquist.
        for (int slot = 1; slot <= 8; ++slot)
            player.setSlot(slot, ModSource::Velocity, slot <= 4 ? ModDestination::Osc1Pitch : ModDestination::Osc2Pitch,
                           1.0f);
        player.at(0, juce::MidiMessage::pitchWheel(1, 16383));
        player.at(0, noteOn(127));
        const auto out = player.render(0.3);
        for (const auto* channel : {&out.left, &out.right})
            for (const float s : *channel)
                ASSERT_TRUE(std::isfinite(s));
        // The output must be all finite and below 0.01 in peak.
        EXPECT_LT(peak(out.left, 0, (int)out.left.size()), 0.01f) << (int)mode;
    }
}

TEST(VoicePlayback, KeyTrackingAndVelocityToFilterEnvelopeFollowTheirLaws)
{
    using Settings = std::vector<std::pair<juce::String, float>>;
    const auto render = [](const Settings& settings, int note, int velocityValue)
    {
        Player player;
        player.sinePatch();
        player.set("osc1_waveform", Qorv::OscWaveform::Saw);
        player.set("filter_type", Qorv::FilterType::LowPass24);
        player.set("filterEnv_decay", 0.1f);
        player.set("filterEnv_sustain", 0.2f);
        for (const auto& s : settings)
            player.set(s.first, s.second);
        player.at(0, noteOn(note, velocityValue));
        return player.render(0.3);
    };
    const struct
    {
        const char* name;
        Settings tracked;
        Settings equivalent;
        int note, velocity;
    } cases[] = {
        {"key track 1: an octave above middle C doubles the cutoff",
         {{"filter_cutoff", 500.0f}, {"filter_key_track", 1.0f}},
         {{"filter_cutoff", 1000.0f}},
         72,
         127},
        {"key track -0.5: two octaves below middle C doubles the cutoff",
         {{"filter_cutoff", 500.0f}, {"filter_key_track", -0.5f}},
         {{"filter_cutoff", 1000.0f}},
         36,
         127},
        {"velocity 1 scales the envelope amount by velocity",
         {{"filter_cutoff", 300.0f}, {"filter_env_amount", 0.6f}, {"filter_vel_env", 1.0f}},
         {{"filter_cutoff", 300.0f}, {"filter_env_amount", 0.6f * 64.0f / 127.0f}},
         69,
         64},
        {"velocity 0.5 scales it half way",
         {{"filter_cutoff", 300.0f}, {"filter_env_amount", 0.6f}, {"filter_vel_env", 0.5f}},
         {{"filter_cutoff", 300.0f}, {"filter_env_amount", 0.6f * (1.0f - 0.5f * (1.0f - 64.0f / 127.0f))}},
         69,
         64},
    };
    for (const auto& c : cases)
    {
        const auto tracked = render(c.tracked, c.note, c.velocity);
        const auto expected = render(c.equivalent, c.note, c.velocity);
        // The tracked patch must sound within 1 % of the patch with the equivalent settings set
        // directly.
        EXPECT_LT(relativeDifference(tracked.left, expected.left, 0, sampleAt(0.3)), 0.01) << c.name;
    }
}

TEST(VoicePlayback, TransposingAHeldNoteTakesEffectAtTheNextBlock)
{
    Player player;
    player.sinePatch();
    player.at(0, noteOn(69));
    player.render(0.2);
    player.set("osc1_semi", 12.0f);
    const auto out = player.render(0.3);
    // The note was started in the earlier render, and this render is measured from its first
    // sample. The new transposition must therefore apply from the first block after the change.
    EXPECT_NEAR(measureFrequency(out.left, 0, sampleAt(0.3)), 880.0, 0.9);
}
