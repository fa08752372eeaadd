/*
 * Exercises the knob that `makeKnob` builds from the processor's parameter tree. The tests cover
 * drag and double-click editing, which must arrive as host gestures, and the knob following,
 * naming and styling itself from its parameter. They also check how the optional pointer image is
 * rotated and drawn. Each case builds a fresh `QORVAudioProcessor`. A `GestureCounter` attached
 * before the input records begins, ends and changes, and whether each change fell inside a
 * gesture.
 */
#include "gui/widgets/QorvKnob.h"

#include "support/WidgetTestHelpers.h"

#include <gtest/gtest.h>

using namespace QorvTest;

namespace
{
// Opaque white, matching the solid image used as the pointer so its pixels pass the alpha test.
const juce::Colour pointerColour{0xffffffff};

// Whether the pointer covers the point 9 px from the knob's centre in the direction turned by the given angle
// from straight up (clockwise on screen for positive angles).
bool pointerCovers(const juce::Image& snapshot, float centreX, float centreY, float degrees)
{
    // Angle 0 at centre (19.5, 19.5) gives x = round(19.5 + 0 - 0.5) = 19 and y = round(19.5 - 9 -
    // 0.5) = 10, the pixel 9 px straight above the centre. The -0.5 turns a pixel-centre
    // coordinate into a pixel index.
    const float radians = juce::degreesToRadians(degrees);
    const int x = juce::roundToInt(centreX + 9.0f * std::sin(radians) - 0.5f);
    const int y = juce::roundToInt(centreY - 9.0f * std::cos(radians) - 0.5f);
    return snapshot.getPixelAt(x, y).getAlpha() > 200;
}
} // namespace

TEST(QorvKnob, VerticalDragsCover250PixelsAsOneGesture)
{
    // The rows imply 250 px for the full range: 125 px from 0 gives 0.5, 400 px stops at 1, and 25
    // px moves pan from 0.5 to 0.6.
    struct Case
    {
        const char* id;
        float startNormalised;
        float pixelsUp;
        float expectedNormalised;
    };
    // The filter cutoff is skewed: the drag moves the slider's proportion, which is the normalised value.
    for (const auto& c : {Case{"osc1_level", 0.0f, 125.0f, 0.5f}, Case{"osc1_level", 0.0f, 250.0f, 1.0f},
                          Case{"osc1_level", 0.0f, 400.0f, 1.0f}, Case{"osc1_level", 1.0f, -125.0f, 0.5f},
                          Case{"osc1_pan", 0.5f, 25.0f, 0.6f}, Case{"filter_cutoff", 0.0f, 125.0f, 0.5f}})
    {
        SCOPED_TRACE(juce::String(c.id) + " " + juce::String(c.pixelsUp));
        QORVAudioProcessor processor;
        setNormalised(processor, c.id, c.startNormalised);
        auto knob = makeKnob(processor.getParameterTree(), c.id, nullptr);
        knob->setBounds(0, 0, 39, 39);
        GestureCounter gestures(param(processor, c.id));

        // Screen y grows downward, so subtracting `pixelsUp` drags upward, and a negative value
        // drags down.
        drag(*knob, {20.0f, 20.0f}, {20.0f, 20.0f - c.pixelsUp});

        EXPECT_NEAR(normalisedValue(processor, c.id), c.expectedNormalised, 1.0e-3f);
        EXPECT_EQ(gestures.begins, 1);
        EXPECT_EQ(gestures.ends, 1);
        // More than one change shows the drag updates the parameter along the way, yet all of it
        // inside the single gesture.
        EXPECT_GT(gestures.changes, 1);
        EXPECT_TRUE(gestures.insideGestureAtEveryChange);
    }
}

TEST(QorvKnob, DoubleClickReturnsToTheDefaultAsOneGesture)
{
    QORVAudioProcessor processor;
    setPlain(processor, "osc1_level", 0.2f);
    auto knob = makeKnob(processor.getParameterTree(), "osc1_level", nullptr);
    knob->setBounds(0, 0, 39, 39);
    GestureCounter gestures(param(processor, "osc1_level"));

    // A double click has two clicks, so the test allows several gestures as long as each begin has
    // its end.
    doubleClick(*knob, 20.0f, 20.0f);

    // 0.75 is the value the double click is expected to restore for `osc1_level`.
    EXPECT_FLOAT_EQ(plainValue(processor, "osc1_level"), 0.75f);
    EXPECT_EQ(gestures.begins, gestures.ends);
    EXPECT_GE(gestures.begins, 1);
    EXPECT_TRUE(gestures.insideGestureAtEveryChange);
}

TEST(QorvKnob, FollowsTheParameterAndNamesItself)
{
    QORVAudioProcessor processor;
    auto knob = makeKnob(processor.getParameterTree(), "filter_cutoff", nullptr);
    EXPECT_EQ(knob->getComponentID(), "filter_cutoff");
    EXPECT_EQ(knob->getTooltip(), "Filter Cutoff");
    EXPECT_EQ(knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ(knob->getTextBoxPosition(), juce::Slider::NoTextBox);

    setPlain(processor, "filter_cutoff", 1000.0f);
    EXPECT_NEAR(knob->getValue(), 1000.0, 1.0e-2);
    // The skew puts 1000 Hz at half the slider's length, not at the arithmetic middle of the
    // range.
    EXPECT_NEAR(knob->valueToProportionOfLength(knob->getValue()), 0.5, 1.0e-4);
}

TEST(QorvKnob, PointerTurnsFromMinus150ToPlus150DegreesAboutItsBottomCentre)
{
    struct Case
    {
        const char* id;
        float plain;
        float degrees;
    };
    // The cutoff's skewed centre (1000 Hz) sits at half the travel: straight up.
    for (const auto& c :
         {Case{"osc1_pan", -1.0f, -150.0f}, Case{"osc1_pan", 0.0f, 0.0f}, Case{"osc1_pan", 1.0f, 150.0f},
          Case{"osc1_pan", 0.5f, 75.0f}, Case{"filter_cutoff", 1000.0f, 0.0f}})
    {
        SCOPED_TRACE(juce::String(c.id) + " " + juce::String(c.plain));
        QORVAudioProcessor processor;
        const auto pointer = solidImage(4, 14, pointerColour);
        auto knob = makeKnob(processor.getParameterTree(), c.id, &pointer);
        knob->setBounds(0, 0, 39, 39);
        // Set after the knob exists, so a correct angle also shows the knob tracks later parameter
        // changes.
        setPlain(processor, c.id, c.plain);

        const auto snapshot = render(*knob);
        EXPECT_TRUE(pointerCovers(snapshot, 19.5f, 19.5f, c.degrees));
        for (float other : {-150.0f, -75.0f, 0.0f, 75.0f, 150.0f})
        {
            // Only angles more than 40° from the expected one are checked, since a 4 px wide
            // pointer can reach a neighbouring sample point.
            if (std::abs(other - c.degrees) > 40.0f)
            {
                EXPECT_FALSE(pointerCovers(snapshot, 19.5f, 19.5f, other)) << other;
            }
        }
        // Nothing but the pointer: the knob body is on the background picture.
        EXPECT_LT(countPixels(snapshot, [](juce::Colour p) { return p.getAlpha() > 0; }), 4 * 14 + 30);
    }
}

TEST(QorvKnob, MissingPointerDrawsNothing)
{
    QORVAudioProcessor processor;
    // A default-constructed `juce::Image` is null, like a picture that failed to load.
    const juce::Image failedToLoad;
    for (const juce::Image* picture : {static_cast<const juce::Image*>(nullptr), &failedToLoad})
    {
        auto knob = makeKnob(processor.getParameterTree(), "osc1_level", picture);
        knob->setBounds(0, 0, 39, 39);
        EXPECT_TRUE(isBlank(render(*knob)));
    }
}
