#include "gui/widgets/QorvLed.h"
#include "gui/widgets/QorvToggleButton.h"

#include "support/WidgetTestHelpers.h"

#include <gtest/gtest.h>

using namespace QorvTest;

namespace
{
const juce::Colour red{0xffff0000};

bool isRed(juce::Colour p)
{
    return p.getAlpha() > 200 && p.getRed() > 200 && p.getGreen() < 40;
}
} // namespace

TEST(QorvToggleButton, OnAtTheThresholdAndClicksWriteTheOtherValue)
{
    struct Case
    {
        const char* id;
        float threshold, off, on;
        float start;
        bool expectOn;
        float afterClick;
    };
    // The glide toggle: on from 0.05 s, writing 0 or 0.1 s; any longer glide set elsewhere counts as on. (0.05 itself
    // does not survive the host's normalised round trip exactly, so the cases stay clear of it.)
    for (const auto& c :
         {Case{"lfo1_sync_enabled", 0.5f, 0, 1, 1, true, 0}, Case{"lfo1_sync_enabled", 0.5f, 0, 1, 0, false, 1},
          Case{"glide_time", 0.05f, 0, 0.1f, 0.051f, true, 0}, Case{"glide_time", 0.05f, 0, 0.1f, 0.04f, false, 0.1f},
          Case{"glide_time", 0.05f, 0, 0.1f, 2.0f, true, 0}, Case{"voice_mode", 0.5f, 0, 1, 2, true, 0}})
    {
        SCOPED_TRACE(juce::String(c.id) + " " + juce::String(c.start));
        QORVAudioProcessor processor;
        setPlain(processor, c.id, c.start);
        auto toggle = makeToggleButtonWithValues(processor.getParameterTree(), c.id, red, c.threshold, c.off, c.on);
        toggle->setBounds(0, 0, 50, 24);
        EXPECT_EQ(toggle->isOn(), c.expectOn);
        GestureCounter gestures(param(processor, c.id));

        click(*toggle, 25.0f, 12.0f);

        EXPECT_NEAR(plainValue(processor, c.id), c.afterClick, 1.0e-6f);
        EXPECT_EQ(toggle->isOn(), !c.expectOn);
        EXPECT_EQ(gestures.begins, 1);
        EXPECT_EQ(gestures.ends, 1);
    }
}

TEST(QorvToggleButton, OutlinesOnlyWhileOn)
{
    QORVAudioProcessor processor;
    // On by default.
    auto toggle = makeToggleButtonWithValues(processor.getParameterTree(), "lfo1_retrigger", red, 0.5f, 0.0f, 1.0f);
    toggle->setBounds(0, 0, 50, 24);

    auto snapshot = render(*toggle);
    // A 2 px line along the rectangle shrunk by 1 px: it covers x 1..2 at mid height, the inside stays clear.
    EXPECT_TRUE(isRed(snapshot.getPixelAt(1, 12)));
    EXPECT_TRUE(isRed(snapshot.getPixelAt(48, 12)));
    EXPECT_TRUE(isRed(snapshot.getPixelAt(25, 1)));
    EXPECT_TRUE(isRed(snapshot.getPixelAt(25, 22)));
    EXPECT_EQ(snapshot.getPixelAt(25, 12).getAlpha(), 0);
    EXPECT_EQ(snapshot.getPixelAt(0, 0).getAlpha(), 0); // rounded corner

    setPlain(processor, "lfo1_retrigger", 0.0f);
    EXPECT_TRUE(isBlank(render(*toggle)));
}

TEST(QorvLed, LitIsAGlowWithABrightCoreAndOffDrawsNothing)
{
    QORVAudioProcessor processor;
    auto led = std::make_unique<QorvLed>(processor.getParameterTree(), "ring_enabled", red);
    EXPECT_EQ(led->getComponentID(), "ring_enabled");
    led->setBounds(0, 0, 18, 15);
    EXPECT_FALSE(led->isLit());
    EXPECT_TRUE(isBlank(render(*led)));

    GestureCounter gestures(param(processor, "ring_enabled"));
    click(*led, 9.0f, 7.0f);
    EXPECT_FLOAT_EQ(plainValue(processor, "ring_enabled"), 1.0f);
    EXPECT_EQ(gestures.begins, 1);

    const auto snapshot = render(*led);
    // Core: inset by a quarter of the width (4.5 px) on every side.
    EXPECT_EQ(snapshot.getPixelAt(9, 7), red);
    // Glow: the outer ellipse at 0x59 alpha, between the core and the edge.
    const auto glow = snapshot.getPixelAt(2, 7);
    EXPECT_NEAR(glow.getAlpha(), 0x59, 2);
    EXPECT_EQ(snapshot.getPixelAt(0, 0).getAlpha(), 0);

    click(*led, 9.0f, 7.0f);
    EXPECT_FLOAT_EQ(plainValue(processor, "ring_enabled"), 0.0f);
    EXPECT_TRUE(isBlank(render(*led)));
}
