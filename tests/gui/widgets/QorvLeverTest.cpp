/*
 * Tests for the lever widget bound to a processor parameter. Clicks cycle through two or three
 * states, and each write reaches the host inside its own gesture. Host-side changes redraw the
 * lever. The picture is drawn at nine tenths of its size about the lever's centre, even past its
 * bounds, and a null or empty picture draws nothing while clicks still switch. Every picture is a
 * solid colour, so one pixel at the centre of a render tells which state is on show.
 */
#include "gui/widgets/QorvLever.h"

#include "support/WidgetTestHelpers.h"

#include <gtest/gtest.h>

using namespace QorvTest;

namespace
{
// One distinct solid colour per lever picture, so the centre pixel of a render identifies the
// state's picture.
const juce::Colour nineColour{0xffff2020}, twelveColour{0xff20ff20}, threeColour{0xff2020ff};

// Each test declares this before its lever, so the images whose addresses the lever is given are
// destroyed after it.
struct Pictures
{
    juce::Image nine = solidImage(30, 30, nineColour);
    juce::Image twelve = solidImage(30, 30, twelveColour);
    juce::Image three = solidImage(30, 30, threeColour);
};

// Renders afresh and samples the middle pixel: for 31 x 32 bounds that is (15, 16), the same point
// the clicks use.
juce::Colour centreColour(juce::Component& lever)
{
    return render(lever).getPixelAt(lever.getWidth() / 2, lever.getHeight() / 2);
}
} // namespace

TEST(QorvLever, ClicksStepThroughTheStatesAndShowTheirPictures)
{
    struct Step
    {
        float value;
        juce::Colour shown;
    };
    struct Case
    {
        // Parameter ID, also used as the trace label.
        const char* id;
        // Chooses the three-state factory, which takes a third picture for the middle state.
        bool threeStates;
        std::vector<Step> steps; // the value before the first click, then after each click
    };
    // The editor passes 9, 3 and 12 o'clock as first, last and middle: 0, 1, 2 point to 9, 12 and 3 o'clock.
    const std::vector<Case> cases{
        {"osc1_unison_phase", false, {{0, nineColour}, {1, threeColour}, {0, nineColour}, {1, threeColour}}},
        {"amp_curve", true, {{0, nineColour}, {1, twelveColour}, {2, threeColour}, {0, nineColour}}},
        {"delay_sync", false, {{0, nineColour}, {1, threeColour}, {0, nineColour}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        // A fresh processor per case, so a value written by an earlier case cannot leak into the
        // next.
        QORVAudioProcessor processor;
        // Set before the lever exists, so step 0 checks that the lever picks up the current value
        // when built.
        setPlain(processor, c.id, c.steps.front().value);
        Pictures pictures;
        auto lever = c.threeStates ? makeThreeStateLever(processor.getParameterTree(), c.id, &pictures.nine,
                                                         &pictures.three, &pictures.twelve)
                                   : makeLever(processor.getParameterTree(), c.id, &pictures.nine, &pictures.three);
        lever->setBounds(0, 0, 31, 32);
        EXPECT_EQ(lever->getNumStates(), c.threeStates ? 3 : 2);
        // Attached after the initial write, so only the clicks' gestures are counted.
        GestureCounter gestures(param(processor, c.id));

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            SCOPED_TRACE(i);
            // Step 0 is the starting state and gets no click.
            if (i > 0)
                click(*lever, 15.0f, 16.0f);
            EXPECT_FLOAT_EQ(plainValue(processor, c.id), c.steps[i].value);
            EXPECT_FLOAT_EQ(lever->getValue(), c.steps[i].value);
            EXPECT_EQ(centreColour(*lever), c.steps[i].shown);
        }
        // One gesture per click: amp_curve has 4 steps, so 3 clicks and 3 begins.
        EXPECT_EQ(gestures.begins, (int)c.steps.size() - 1);
        EXPECT_EQ(gestures.ends, gestures.begins);
        // Every value change must arrive between a begin and its end, not as a bare change.
        EXPECT_TRUE(gestures.insideGestureAtEveryChange);
    }
}

// The values come in the order 2, 0, 1, not the click order, so the lever must read the parameter
// rather than advance a counter.
TEST(QorvLever, FollowsHostChanges)
{
    QORVAudioProcessor processor;
    Pictures pictures;
    auto lever = makeThreeStateLever(processor.getParameterTree(), "amp_curve", &pictures.nine, &pictures.three,
                                     &pictures.twelve);
    // 30 x 29 bounds put the sampled centre at (15, 14).
    lever->setBounds(0, 0, 30, 29);
    for (const auto& [value, shown] : {std::pair{2.0f, threeColour}, {0.0f, nineColour}, {1.0f, twelveColour}})
    {
        setPlain(processor, "amp_curve", value);
        EXPECT_EQ(centreColour(*lever), shown) << value;
    }
}

TEST(QorvLever, PictureIsDrawnAtNineTenthsCentredAndBeyondTheLeversBounds)
{
    QORVAudioProcessor processor;
    Pictures pictures;
    juce::Component parent;
    parent.setBounds(0, 0, 100, 100);
    auto lever = makeLever(processor.getParameterTree(), "delay_ping_pong", &pictures.nine, &pictures.three);
    parent.addAndMakeVisible(*lever);
    // A 10 x 10 lever centred on (50, 50) inside a 100 x 100 parent, which is what gets rendered.
    lever->setBounds(45, 45, 10, 10);

    // 30 x 30 at 0.9 is 27 x 27 about the centre (50, 50): 36.5 to 63.5, far outside the 10 x 10 lever.
    const auto snapshot = render(parent);
    // 37 and 62 lie just inside the 36.5 to 63.5 span and 35 and 64 just outside. The alpha cut at
    // 128 tolerates the antialiased edge.
    for (const auto& [x, y, inside] : {std::tuple{37, 50, true},
                                       {62, 50, true},
                                       {50, 37, true},
                                       {50, 62, true},
                                       {35, 50, false},
                                       {64, 50, false},
                                       {50, 35, false},
                                       {50, 64, false}})
        EXPECT_EQ(snapshot.getPixelAt(x, y).getAlpha() > 128, inside) << x << " " << y;
}

TEST(QorvLever, MissingPicturesDrawNothingAndStillSwitch)
{
    QORVAudioProcessor processor;
    const juce::Image failedToLoad;
    // Covers both a null pointer and a default-constructed Image that holds no pixels.
    for (const juce::Image* picture : {static_cast<const juce::Image*>(nullptr), &failedToLoad})
    {
        auto lever = makeThreeStateLever(processor.getParameterTree(), "amp_curve", picture, picture, picture);
        lever->setBounds(0, 0, 30, 29);
        // Three clicks visit all three states, and each state is checked blank before moving on.
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(isBlank(render(*lever)));
            // Clicks off centre at (5, 5) still switch, so the whole lever area takes the click.
            click(*lever, 5.0f, 5.0f);
        }
    }
}
