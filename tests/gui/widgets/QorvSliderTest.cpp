/*
 * Tests for the vertical slider on a 21 x 102 field. A press jumps the value to the pointer within
 * one host gesture, and a drag follows it. The thumb is drawn from its picture with a fill below
 * it down to the bottom. Without a usable picture, neither the thumb nor the fill is drawn.
 */
#include "gui/widgets/QorvSlider.h"

#include "support/WidgetTestHelpers.h"

#include <gtest/gtest.h>

using namespace QorvTest;

namespace
{
const juce::Colour thumbColour{0xff2040ff};
const juce::Colour green{0xff17e906};

// Fixes the bounds every test here relies on, putting the travel between y 10 and 92.
std::unique_ptr<QorvSlider> envelopeSlider(QORVAudioProcessor& processor, const char* id, const juce::Image* thumb)
{
    auto slider = makeSlider(processor.getParameterTree(), id, thumb);
    slider->setBounds(0, 0, 21, 102);
    return slider;
}
} // namespace

// The travel is 82 px, from y 10 (top, 1) to 92 (bottom, 0), so 51 sits in the middle at 0.5.
// Points beyond either end clamp.
TEST(QorvSlider, APressMovesTheValueToThePointerAsOneGesture)
{
    struct Case
    {
        float y;
        float expectedNormalised;
    };
    // JUCE keeps half the width (10 px) free at each end of a vertical slider's travel.
    for (const char* id : {"amp_sustain", "amp_attack"})
        for (const auto& c :
             {Case{0.0f, 1.0f}, Case{10.0f, 1.0f}, Case{51.0f, 0.5f}, Case{92.0f, 0.0f}, Case{101.0f, 0.0f}})
        {
            SCOPED_TRACE(juce::String(id) + " y " + juce::String(c.y));
            QORVAudioProcessor processor;
            // Starting at 0.3, which no case expects, so every press must change the value.
            setNormalised(processor, id, 0.3f);
            auto slider = envelopeSlider(processor, id, nullptr);
            GestureCounter gestures(param(processor, id));

            click(*slider, 10.0f, c.y);

            // Checked on the normalised value, so each parameter's own range and mapping drop out.
            EXPECT_NEAR(normalisedValue(processor, id), c.expectedNormalised, 1.0e-4f);
            EXPECT_EQ(gestures.begins, 1);
            EXPECT_EQ(gestures.ends, 1);
            EXPECT_TRUE(gestures.insideGestureAtEveryChange);
        }
}

TEST(QorvSlider, DragsFollowThePointer)
{
    QORVAudioProcessor processor;
    auto slider = envelopeSlider(processor, "amp_sustain", nullptr);
    GestureCounter gestures(param(processor, "amp_sustain"));

    // From the bottom (0) to 30.5: (92 - 30.5) / 82 = 61.5 / 82 = 0.75.
    drag(*slider, {10.0f, 92.0f}, {10.0f, 30.5f});

    EXPECT_NEAR(plainValue(processor, "amp_sustain"), 0.75f, 1.0e-4f);
    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 1);
}

TEST(QorvSlider, ThumbRestsOnTheBottomAtTheMinimumAndTouchesTheTopAtTheMaximum)
{
    struct Case
    {
        float sustain;
        int thumbTop;
    };
    // thumbTop = (102 - 20) * (1 - p): the fill starts there and reaches the bottom, the thumb covers its top part.
    for (const auto& c : {Case{0.0f, 82}, Case{0.5f, 41}, Case{1.0f, 0}})
    {
        SCOPED_TRACE(c.sustain);
        QORVAudioProcessor processor;
        // A 19 x 20 thumb; its height of 20 is the 20 subtracted in the thumbTop formula.
        const auto thumb = solidImage(19, 20, thumbColour);
        auto slider = envelopeSlider(processor, "amp_sustain", &thumb);
        setPlain(processor, "amp_sustain", c.sustain);

        const auto snapshot = render(*slider);
        for (int y = 0; y < 102; ++y)
        {
            SCOPED_TRACE(y);
            const bool filled = y >= c.thumbTop;
            const bool underThumb = y >= c.thumbTop && y < c.thumbTop + 20;
            // The thumb is 19 wide in a 21 wide slider: drawn at x 1, so columns 0 and 20 show the fill.
            EXPECT_EQ(snapshot.getPixelAt(0, y), filled ? green : juce::Colour());
            EXPECT_EQ(snapshot.getPixelAt(20, y), filled ? green : juce::Colour());
            // The centre column shows the thumb over its 20 rows, the fill below it, and nothing
            // above.
            EXPECT_EQ(snapshot.getPixelAt(10, y), underThumb ? thumbColour : filled ? green : juce::Colour());
        }
    }
}

TEST(QorvSlider, MissingThumbDrawsNoFillEither)
{
    QORVAudioProcessor processor;
    // At the maximum, a fill would cover the whole height if it were drawn.
    setPlain(processor, "amp_sustain", 1.0f);
    const juce::Image failedToLoad;
    for (const juce::Image* picture : {static_cast<const juce::Image*>(nullptr), &failedToLoad})
        EXPECT_TRUE(isBlank(render(*envelopeSlider(processor, "amp_sustain", picture))));
}
