/*
 * Tests for the step selector. A click on its left half lowers an integer-stepped parameter by one
 * and a click on its right half raises it, never past the range. Its text shows the parameter's
 * value text, or a short sync-rate label built by shortSyncRateLabel, which rounds the index and
 * names nothing outside the divisions. The text is drawn red and centred.
 */
#include "gui/widgets/QorvStepSelector.h"

#include "support/WidgetTestHelpers.h"

#include <gtest/gtest.h>

using namespace QorvTest;

// x 28 is the left half and 29 the right. At the top or bottom of a range (octave at ±2,
// voice_count at 16 or 1, lfo1_rate_sync at 24, drive_type at 0) a click toward that end writes
// nothing.
TEST(QorvStepSelector, LeftHalfStepsDownRightHalfUpWithinTheRange)
{
    struct Case
    {
        const char* id;
        float start;
        float x;
        float expected;
        int gestures;
    };
    // 58 px wide: x < 29 is the left half. At an end of the range the value does not change, so the host sees no
    // gesture at all.
    for (const auto& c :
         {Case{"osc1_octave", 2, 50, 2, 0}, Case{"osc1_octave", 2, 5, 1, 1}, Case{"osc1_octave", -2, 5, -2, 0},
          Case{"osc1_octave", -2, 50, -1, 1}, Case{"osc1_octave", 0, 29, 1, 1}, Case{"osc1_octave", 0, 28, -1, 1},
          Case{"voice_count", 16, 57, 16, 0}, Case{"voice_count", 1, 0, 1, 0}, Case{"lfo1_rate_sync", 24, 40, 24, 0},
          Case{"lfo1_rate_sync", 12, 40, 13, 1}, Case{"drive_type", 0, 10, 0, 0}})
    {
        SCOPED_TRACE(juce::String(c.id) + " " + juce::String(c.start) + " x " + juce::String(c.x));
        QORVAudioProcessor processor;
        // Set before the selector is built, so it starts from this value.
        setPlain(processor, c.id, c.start);
        auto selector = makeStepSelector(processor.getParameterTree(), c.id);
        // 58 x 14 bounds: clicks at y 7 hit the middle row.
        selector->setBounds(0, 0, 58, 14);
        GestureCounter gestures(param(processor, c.id));

        click(*selector, c.x, 7.0f);

        EXPECT_FLOAT_EQ(plainValue(processor, c.id), c.expected);
        EXPECT_FLOAT_EQ(selector->getValue(), c.expected);
        EXPECT_EQ(gestures.begins, c.gestures);
        EXPECT_EQ(gestures.ends, c.gestures);
        // One value change per click when one is made, and none when the value stays.
        EXPECT_EQ(gestures.changes, c.gestures);
    }
}

TEST(QorvStepSelector, ShowsTheParametersTextOrTheShortSyncLabel)
{
    struct Case
    {
        const char* id;
        bool syncLabels;
        float value;
        const char* text;
    };
    // Without a formatter a choice shows its own name and a number its digits, at the value it holds now (the
    // default of the drive type is Soft, so Tube and Fold show that the value is followed).
    for (const auto& c : {Case{"osc1_semi", false, -7, "-7"}, Case{"drive_type", false, 0, "Soft"},
                          Case{"drive_type", false, 2, "Tube"}, Case{"drive_type", false, 3, "Fold"},
                          Case{"lfo1_rate_sync", true, 12, "1/4"}, Case{"lfo2_rate_sync", true, 19, "1BT"},
                          Case{"delay_sync_rate_l", true, 24, "4B"}, Case{"delay_sync_rate_l", true, 2, "1/64D"}})
    {
        SCOPED_TRACE(juce::String(c.id) + " " + juce::String(c.value));
        QORVAudioProcessor processor;
        // Built before setPlain, so the text must follow a change made after construction.
        auto selector = c.syncLabels ? makeSyncRateSelector(processor.getParameterTree(), c.id)
                                     : makeStepSelector(processor.getParameterTree(), c.id);
        setPlain(processor, c.id, c.value);
        // Compares against the selector's text, not a render.
        EXPECT_EQ(selector->getText(), juce::String(c.text));
    }
}

// -0.9 still reads 1/64 while -1.6 reads nothing, and 24.4 reads 4B while 24.6 reads nothing. Huge
// values, NaN and infinity read nothing.
TEST(QorvStepSelector, SyncLabelsRoundTheIndexAndNameNothingOutsideTheDivisions)
{
    struct Case
    {
        float value;
        const char* label;
    };
    for (const auto& c :
         {Case{0.0f, "1/64"}, Case{-0.4f, "1/64"}, Case{-0.9f, "1/64"}, Case{-1.6f, ""}, Case{9.0f, "1/8"},
          Case{14.0f, "1/4D"}, Case{18.0f, "1B"}, Case{20.0f, "1BD"}, Case{23.0f, "2BD"}, Case{24.0f, "4B"},
          Case{24.4f, "4B"}, Case{24.6f, ""}, Case{25.0f, ""}, Case{1.0e12f, ""},
          Case{std::numeric_limits<float>::quiet_NaN(), ""}, Case{std::numeric_limits<float>::infinity(), ""}})
        EXPECT_EQ(shortSyncRateLabel(c.value), juce::String(c.label)) << c.value;
}

TEST(QorvStepSelector, DrawsItsTextInRedCentred)
{
    QORVAudioProcessor processor;
    setPlain(processor, "osc1_octave", -2.0f);
    auto selector = makeStepSelector(processor.getParameterTree(), "osc1_octave");
    selector->setBounds(0, 0, 58, 14);

    const auto snapshot = render(*selector);
    // Strongly red and mostly opaque, so antialiased edge pixels and other colours don't count.
    const auto red = [](juce::Colour p) { return p.getAlpha() > 128 && p.getRed() > 200 && p.getGreen() < 60; };
    // More than 10 such pixels show the text was drawn, not just a speck.
    EXPECT_GT(countPixels(snapshot, red), 10);
    // "-2" is short: centred, it leaves both outer quarters empty.
    EXPECT_TRUE(isBlank(snapshot.getClippedImage({0, 0, 14, 14})));
    EXPECT_TRUE(isBlank(snapshot.getClippedImage({44, 0, 14, 14})));
}
