/*
 * Checks the feeds that the editor's displays read. Free functions turn raw values into display
 * text, a smoothed CPU load or a MIDI-activity flag. ProcessorFeeds wraps a QORVAudioProcessor and
 * hands out callables that read its current state each time they are called. Most tests first
 * drive the free function with a table of edge values, including NaN, infinities and integer
 * limits. They then render audio blocks through the processor and call the matching feed, whose
 * time source is passed in where a test must control it.
 */
#include "gui/feeds/DisplayFeeds.h"
#include "gui/widgets/QorvIndicators.h"
#include "gui/widgets/QorvStepSelector.h"

#include "core/audio/ScopeRing.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

using namespace Qorv::Feeds;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// One note-on at sample offset 0, on MIDI channel 1 with velocity 100.
juce::MidiBuffer noteOn(int note)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, note, (juce::uint8)100), 0);
    return midi;
}
} // namespace

// The ring holds 1024 samples, so an index maps to its value modulo 1024 in the range 0 to 1023.
// For example, -1 maps to 1023 and 2047 maps to 1023. INT_MIN is a multiple of 1024 and lands on
// 0, while INT_MAX, 2^31 - 1, lands on 1023.
TEST(DisplayFeeds, ScopeIndexesWrapIntoTheRing)
{
    struct Case
    {
        int index, slot;
    };
    for (const auto& c :
         {Case{-1, 1023}, Case{1024, 0}, Case{2047, 1023}, Case{0, 0}, Case{1023, 1023}, Case{-1024, 0},
          Case{-1025, 1023}, Case{std::numeric_limits<int>::min(), 0}, Case{std::numeric_limits<int>::max(), 1023}})
        EXPECT_EQ(Qorv::ScopeRing::wrapIndex(c.index), c.slot) << c.index;

    Qorv::ScopeRing ring;
    float ramp[Qorv::ScopeRing::size];
    for (int i = 0; i < Qorv::ScopeRing::size; ++i)
        ramp[i] = (float)i / 1024.0f;
    ring.push(ramp, ramp, Qorv::ScopeRing::size);
    EXPECT_EQ(ring.getSample(-1), ramp[1023]);
    EXPECT_EQ(ring.getSample(1024), ramp[0]);

    // The processor's feed, over a ring a sounding chord has filled: every index reads the slot it wraps to, told
    // apart from its neighbours by their different samples.
    QORVAudioProcessor p;
    // 500-sample blocks: this block plus the four below give 2500 samples in all.
    p.prepareToPlay(48000.0, 500);
    juce::MidiBuffer chord;
    for (int note : {48, 55, 64})
        chord.addEvent(juce::MidiMessage::noteOn(1, note, (juce::uint8)100), 0);
    QorvTest::renderBlock(p, 500, 2, chord);
    for (int i = 0; i < 4; ++i)
        QorvTest::renderBlock(p, 500);
    // The feed is taken after rendering, but it reads the ring when called, not when created.
    ProcessorFeeds feeds(p);
    const auto sample = feeds.scopeSample();
    // Reads every slot straight from the processor, as the reference for the feed's answers.
    std::array<float, Qorv::ScopeRing::size> slots{};
    for (int i = 0; i < Qorv::ScopeRing::size; ++i)
        slots[(size_t)i] = p.getScopeSample(i);
    // These neighbours must differ, or a wrap that is off by one slot could still compare equal.
    ASSERT_NE(slots[0], slots[1]);
    ASSERT_NE(slots[0], slots[1023]);
    ASSERT_NE(slots[1], slots[1023]);
    ASSERT_NE(slots[1022], slots[1023]);
    for (const auto& c : {Case{-1, 1023}, Case{1024, 0}, Case{2047, 1023}, Case{1, 1}, Case{1023, 1023}, Case{-1023, 1},
                          Case{-1025, 1023}, Case{1025, 1}, Case{std::numeric_limits<int>::min(), 0},
                          Case{std::numeric_limits<int>::max(), 1023}})
        EXPECT_EQ(sample(c.index), slots[(size_t)c.slot]) << c.index;

    // The write position is the ring's next slot, past one turn of 2500 samples.
    EXPECT_EQ(feeds.scopeWritePosition()(), 2500 % Qorv::ScopeRing::size);
}

// Single digits get a leading zero, so 7 shows as "07" and 16 as "16".
TEST(DisplayFeeds, VoiceCountHasTwoDigitsAndReadsThePublishedCount)
{
    for (const auto& [count, text] : {std::pair{0, "00"}, std::pair{7, "07"}, std::pair{16, "16"}})
        EXPECT_EQ(voiceCountText(count), text);

    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    ProcessorFeeds feeds(p);
    const auto voices = feeds.voiceCountText();
    // No note has sounded yet, so the published count is zero.
    EXPECT_EQ(voices(), "00");
    // Seven notes, 60 to 66, each started in its own block and never released, give "07".
    for (int note = 60; note < 67; ++note)
        QorvTest::renderBlock(p, 512, 2, noteOn(note));
    EXPECT_EQ(voices(), "07");
}

// Values in 0 to 999 show their whole part, so 99.9 gives "99". 999.5, 1000, any negative value,
// NaN, the infinities and 1.0e30 all give "---".
TEST(DisplayFeeds, TempoTruncatesAndShowsDashesForWhatNoDisplayCanShow)
{
    struct Case
    {
        double bpm;
        const char* text;
    };
    for (const auto& c : {Case{120.0, "120"}, Case{99.9, "99"}, Case{127.9, "127"}, Case{0.0, "0"}, Case{999.0, "999"},
                          Case{999.5, "---"}, Case{1000.0, "---"}, Case{-0.5, "---"}, Case{-120.0, "---"},
                          Case{(double)notANumber, "---"}, Case{(double)infinity, "---"},
                          Case{(double)-infinity, "---"}, Case{1.0e30, "---"}})
        EXPECT_EQ(tempoText(c.bpm), c.text) << c.bpm;

    QORVAudioProcessor p;
    EXPECT_EQ(ProcessorFeeds(p).tempoText()(), "120"); // the processor's tempo before a host reports one
}

// The cases give active only when now is at or after last and less than 150 ms past it; 1000 to
// 1149 is lit, 1150 is not. A last of 0 never lights, while a last of -5 does. Extreme pairs whose
// difference would overflow an int64 are not active.
TEST(DisplayFeeds, MidiIsActiveFor150msAfterTheStampAndNeverWhileTheClockIsBehindIt)
{
    struct Case
    {
        juce::int64 last, now;
        bool active;
    };
    const auto lo = std::numeric_limits<juce::int64>::min();
    const auto hi = std::numeric_limits<juce::int64>::max();
    for (const auto& c : {Case{0, 100, false}, Case{0, 0, false}, Case{1000, 1000, true}, Case{1000, 1149, true},
                          Case{1000, 1150, false}, Case{1000, 999, false}, Case{1000, 1000 - 86400000, false},
                          Case{lo + 1, hi, false}, Case{hi, lo, false}, Case{-5, 100, true}})
        EXPECT_EQ(isMidiActive(c.last, c.now), c.active) << c.last << " " << c.now;

    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 512);
    juce::int64 now = 0;
    // The feed reads the test's now as its clock, so each check below sets the exact distance from
    // the stamp.
    ProcessorFeeds feeds(p, [&now] { return now; });
    const auto active = feeds.midiActive();
    // Starts the clock at the real time, so an unset stamp of 0 lies far behind it.
    now = wallClockMs();
    EXPECT_FALSE(active()); // no MIDI yet

    QorvTest::renderBlock(p, 512, 2, noteOn(60));
    // The processor records its own stamp for the note-on; a zero stamp would be the "no MIDI"
    // case.
    const auto stamp = p.getLastMidiTimeMs();
    ASSERT_NE(stamp, 0);
    // Lit at 0 and 149 ms after the stamp; dark at 150 ms and whenever the clock reads earlier
    // than the stamp.
    for (const auto& [after, lit] : {std::pair{0, true}, std::pair{149, true}, std::pair{150, false},
                                     std::pair{-1, false}, std::pair{-60000, false}})
    {
        now = stamp + after;
        EXPECT_EQ(active(), lit) << after << " ms after the stamp";
    }
}

// What the output meter, the OUT light, the CPU bar, the scope and the voice count read, at one moment.
struct LiveReading
{
    // level and cpu come from the output-level and CPU feeds; voices is the two-digit count text.
    float level, cpu;
    int scopeSamplesNotZero;
    juce::String voices;

    bool atRest() const { return level == 0.0f && cpu == 0.0f && scopeSamplesNotZero == 0 && voices == "00"; }
    // "04" because play() below holds four notes.
    bool live() const { return level > 0.0f && cpu > 0.0f && scopeSamplesNotZero > 0 && voices == "04"; }
};

TEST(DisplayFeeds, TheLiveDisplaysFallToRestWhenBlocksStopOrTheEngineIsReleased)
{
    QORVAudioProcessor p;
    juce::int64 now = 0;
    // The clock passed last is the test's now; play() sets it to the processor's last block stamp.
    ProcessorFeeds feeds(p, wallClockMs, [&now] { return now; });
    const auto level = feeds.outputLevel();
    const auto cpu = feeds.cpuLoad();
    const auto sample = feeds.scopeSample();
    const auto voices = feeds.voiceCountText();
    // Counts non-zero samples over the whole ring, so a display at rest must read zero in every
    // slot.
    const auto read = [&]
    {
        int notZero = 0;
        for (int i = 0; i < Qorv::ScopeRing::size; ++i)
            notZero += sample(i) != 0.0f ? 1 : 0;
        return LiveReading{level(), cpu(), notZero, voices()};
    };
    // A fresh start with four notes held; the feeds' clock stands at the last block's stamp.
    const auto play = [&]
    {
        // Releasing and preparing again gives every case the same fresh start, including the case
        // that ends by releasing the engine.
        p.releaseResources();
        p.prepareToPlay(48000.0, 512);
        for (int note = 60; note < 64; ++note)
            QorvTest::renderBlock(p, 512, 2, noteOn(note));
        // From here, now minus the last block stamp is the time since blocks stopped.
        now = p.getLastBlockMs();
    };

    // A processor that has never been prepared or run must already read as at rest.
    EXPECT_TRUE(read().atRest()) << "before any block";

    struct Case
    {
        const char* what;
        std::function<void()> after;
        bool atRest;
    };
    // Blocks count as stopped at 500 ms and not at 499. A clock 5 ms behind the stamp still counts
    // as live, unlike the MIDI light's rule.
    const std::vector<Case> cases{
        {"blocks arriving", [] {}, false},
        {"499 ms after the last block", [&] { now += 499; }, false},
        {"a clock a little behind the stamp", [&] { now -= 5; }, false},
        {"500 ms after the last block", [&] { now += 500; }, true},
        {"a minute after the last block", [&] { now += 60000; }, true},
        {"the engine released", [&] { p.releaseResources(); }, true},
    };
    for (const auto& c : cases)
    {
        play();
        ASSERT_TRUE(read().live()) << c.what;
        // Runs while the processor is live, so each case begins from a confirmed live reading.
        c.after();
        const auto r = read();
        EXPECT_EQ(r.atRest(), c.atRest) << c.what << ": level " << r.level << ", cpu " << r.cpu << ", "
                                        << r.scopeSamplesNotZero << " scope samples, voices " << r.voices;
    }

    // The widgets fed by them come to rest too: the meter's bar and the OUT light fade out, the CPU bar empties.
    play();
    // The meter shows the band from -30 to -3.
    QorvMeter meter(level, -30.0f, -3.0f, juce::Colours::green);
    QorvHeartbeat heartbeat(level);
    QorvCpuBar cpuBar(cpu);
    // Calls the widgets' timer callbacks directly, so no message loop or real time is needed.
    const auto tick = [&](int times)
    {
        for (int i = 0; i < times; ++i)
        {
            meter.timerCallback();
            heartbeat.timerCallback();
            cpuBar.timerCallback();
        }
    };
    // After one tick, each widget has taken up the live values.
    tick(1);
    ASSERT_GT(meter.getLevel(), 0.0f);
    ASSERT_GT(heartbeat.getLevel(), 0.0f);
    ASSERT_GT(cpuBar.getSmoothedLoad(), 0.0f);
    // Moves the clock to 500 ms past the last block, the point where the feeds report rest.
    now += 500;
    tick(200);
    // The meter must have fallen to the bottom of its -30 to -3 band.
    EXPECT_EQ(QorvMeter::windowFraction(meter.getLevel(), -30.0f, -3.0f), 0.0f);
    EXPECT_LT(heartbeat.getLevel(), 1.0e-3f);
    EXPECT_LT(cpuBar.getSmoothedLoad(), 1.0e-3f);
}

TEST(DisplayFeeds, SyncRateLabelsAreTheShortFormsOfTheTempoSyncDivisions)
{
    struct Case
    {
        float value;
        const char* label;
    };
    // The label comes from the index nearest the value, with 24.4 giving "4B" and 24.5 giving "".
    // Values outside the divisions, including NaN, the infinities and 1.0e20, give "". -0.7 still
    // gives "1/64", but -1.5 does not.
    for (const auto& c : {Case{0.0f, "1/64"}, Case{13.0f, "1/4T"}, Case{18.0f, "1B"}, Case{24.0f, "4B"},
                          Case{24.4f, "4B"}, Case{24.5f, ""}, Case{25.0f, ""}, Case{-0.7f, "1/64"}, Case{-1.5f, ""},
                          Case{notANumber, ""}, Case{infinity, ""}, Case{-infinity, ""}, Case{1.0e20f, ""}})
        EXPECT_EQ(shortSyncRateLabel(c.value), c.label) << c.value;

    // Every division, in the order of the tempo-sync choices.
    const juce::StringArray all{"1/64", "1/64T", "1/64D", "1/32", "1/32T", "1/32D", "1/16", "1/16T", "1/16D",
                                "1/8",  "1/8T",  "1/8D",  "1/4",  "1/4T",  "1/4D",  "1/2",  "1/2T",  "1/2D",
                                "1B",   "1BT",   "1BD",   "2B",   "2BT",   "2BD",   "4B"};
    // 25 labels, one per tempo-sync division; a change in the division count fails here first.
    ASSERT_EQ(all.size(), Qorv::numSyncDivisions);
    // Whole-number values 0 to 24 must give exactly the labels above, in order.
    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ(shortSyncRateLabel((float)i), all[i]) << i;
}

TEST(DisplayFeeds, WavetableNameShowsDashesPastTheBank)
{
    QORVAudioProcessor p;
    const auto& bank = p.getWavetableBank();
    ASSERT_EQ(bank.size(), 6); // the generated tables; the test's home folder holds no user tables
    // 5.4 and 0.6 name the nearest table, 5 and 1; 5.5 and above are past the last table.
    EXPECT_EQ(wavetableNameText(bank, 5.0f), bank.getTable(5)->getName());
    EXPECT_EQ(wavetableNameText(bank, 5.4f), bank.getTable(5)->getName());
    EXPECT_EQ(wavetableNameText(bank, 0.6f), bank.getTable(1)->getName());
    EXPECT_EQ(wavetableNameText(bank, -1.0f), bank.getTable(0)->getName()); // -0.5 truncates to 0
    // 5.5, 6 and 63 lie past the six-table bank, -1.5 lies below it, and NaN and infinity name no
    // table; all give "---".
    for (float past : {5.5f, 6.0f, 63.0f, -1.5f, notANumber, infinity})
        EXPECT_EQ(wavetableNameText(bank, past), "---") << past;

    ProcessorFeeds feeds(p);
    const auto osc1 = feeds.wavetableNameText("osc1_wt_table");
    // Both routes, the named wavetable feed and the layout's generic text feed, must follow the
    // parameter they were given.
    const auto osc2 = feeds.textFeed(Qorv::Layout::Feed::wavetableName, "osc2_wt_table");
    QorvTest::setPlain(p, "osc1_wt_table", 6.0f);
    QorvTest::setPlain(p, "osc2_wt_table", 3.0f);
    EXPECT_EQ(osc1(), "---");
    EXPECT_EQ(osc2(), bank.getTable(3)->getName());

    // A value a host left non-finite names the table the voices then play, table 0.
    p.getParameterTree().getRawParameterValue("osc2_wt_table")->store(notANumber);
    // Unlike the free function, which gives "---" for NaN, the feed names table 0 for a non-finite
    // stored value.
    EXPECT_EQ(osc2(), bank.getTable(0)->getName());
}

TEST(DisplayFeeds, CpuSmoothingTakesThirtyPercentOfEachReading)
{
    float smoothed = 0.0f;
    // Each step keeps 70% of the old value and takes 30% of the reading. From 0 with a reading of
    // 1, that gives 0.3, then 0.51, then 0.657.
    for (float expected : {0.3f, 0.51f, 0.657f})
    {
        smoothed = smoothCpuLoad(smoothed, 1.0f);
        EXPECT_NEAR(smoothed, expected, 1.0e-6f);
    }
    // A bad reading counts as no load, and the bar keeps following afterwards.
    for (float bad : {notANumber, infinity, -infinity, -1.0f})
        EXPECT_NEAR(smoothCpuLoad(0.5f, bad), 0.35f, 1.0e-6f) << bad;
    // Even the largest finite float must not push the smoothed value to infinity.
    EXPECT_TRUE(std::isfinite(smoothCpuLoad(0.0f, std::numeric_limits<float>::max())));
}

TEST(DisplayFeeds, TextFeedsOfTheLayoutRows)
{
    QORVAudioProcessor p;
    ProcessorFeeds feeds(p);
    using Qorv::Layout::Feed;
    // The preset name follows the sound: the first entry at start, a name a restored state carries, an entry picked
    // from the list.
    auto& presets = p.getPresetManager();
    const auto presetName = feeds.textFeed(Feed::presetName);
    // A freshly created processor names its first entry.
    EXPECT_EQ(presetName(), "INIT");
    // A name set directly must show at once, even one that matches no entry in the list.
    presets.setCurrentPresetName("Night Drive");
    EXPECT_EQ(presetName(), "Night Drive");
    ASSERT_GT(presets.presets.size(), 2u);
    // ASSERT_GT above guarantees that entry 2 exists before it is selected.
    ASSERT_TRUE(presets.selectPreset(2));
    EXPECT_EQ(presetName(), presets.presets[2].name);
    EXPECT_NE(presetName(), "INIT");
    EXPECT_EQ(feeds.textFeed(Feed::voiceCount)(), "00");
    EXPECT_EQ(feeds.textFeed(Feed::tempo)(), "120");
    // Feeds that carry no text return an empty feed, which tests false, rather than a callable.
    for (auto notText :
         {Feed::none, Feed::outputLevel, Feed::midiActivity, Feed::cpuLoad, Feed::snapshotA, Feed::scope})
        EXPECT_FALSE(feeds.textFeed(notText));
}
