/*
 * Builds each live widget the editor layout names, from its row's arguments and the processor's
 * feeds. It checks that every one is a juce::Timer polling at the row's period and painting
 * nothing outside its bounds. Rows that hold parameter controls yield null and are skipped. The
 * count of widgets made pins how many live rows the layout has.
 */
#include "gui/layout/EditorLayout.h"
#include "gui/widgets/LiveWidgetTestSupport.h"
#include "gui/widgets/QorvEffectViews.h"
#include "gui/widgets/QorvIndicators.h"
#include "gui/widgets/QorvVisualisers.h"

using namespace QorvTest;
using Qorv::Layout::Widget;

namespace
{
// The live widget of a layout row, built from the row's arguments over a processor's feeds; null for the
// parameter controls.
std::unique_ptr<juce::Component> makeLiveWidget(const Qorv::Layout::Row& row, QORVAudioProcessor& processor)
{
    Qorv::Feeds::ProcessorFeeds feeds(processor);
    auto& tree = processor.getParameterTree();
    // The a.reads entries become juce::String through their explicit data pointer and size.
    const auto& a = row.args;
    const juce::Colour colour(a.colour);
    switch (row.widget)
    {
        case Widget::TextDisplay:
            return std::make_unique<QorvTextDisplay>(
                feeds.textFeed(a.feed, juce::String(a.reads[0].data(), a.reads[0].size())), colour, a.fontHeight,
                a.refreshPerSecond);
        case Widget::MidiLed:
            return std::make_unique<QorvMidiLed>(feeds.midiActive());
        case Widget::CpuBar:
            return std::make_unique<QorvCpuBar>(feeds.cpuLoad());
        case Widget::Heartbeat:
            return std::make_unique<QorvHeartbeat>(feeds.outputLevel());
        case Widget::ABIndicator:
            // A constant true state, so the indicator needs no feed.
            return std::make_unique<QorvABIndicator>([] { return true; });
        case Widget::Meter:
            return makeMeter(feeds.outputLevel(), a.lowDb, a.highDb, colour);
        case Widget::Oscilloscope:
            return makeOscilloscope(feeds.scopeWritePosition(), feeds.scopeSample());
        case Widget::LogoGlitch:
            return makeLogoGlitch();
        case Widget::WavetableViz:
            return makeWavetableViz(processor.getWavetableBank(), tree,
                                    juce::String(a.reads[0].data(), a.reads[0].size()),
                                    juce::String(a.reads[1].data(), a.reads[1].size()));
        case Widget::ReverbDecay:
            return makeReverbDecay(tree);
        case Widget::ChorusLFOVis:
            return makeChorusLFOVis(tree);
        case Widget::DelayTaps:
            return makeDelayTaps(tree);
        case Widget::DriveCurve:
            return makeDriveCurve(tree);
        // Parameter controls and any other kind are left to the controls' tests.
        default:
            return nullptr;
    }
}
} // namespace

TEST(LiveWidgetRows, EveryLiveWidgetPollsAtItsRowsPeriodAndDrawsAtItsPlace)
{
    QORVAudioProcessor processor;
    // Prepares the processor at 48 kHz with 512-sample blocks before any feed is polled.
    processor.prepareToPlay(48000.0, 512);
    int timers = 0;
    for (const auto& row : Qorv::Layout::rows)
    {
        auto widget = makeLiveWidget(row, processor);
        if (widget == nullptr)
            continue;
        SCOPED_TRACE(std::string(row.id));
        // Text displays give a rate per second, converted by periodMsFor; every other live widget
        // gives timerMs directly.
        const int expected = row.widget == Widget::TextDisplay ? QorvTextDisplay::periodMsFor(row.args.refreshPerSecond)
                                                               : row.args.timerMs;
        auto* timer = dynamic_cast<juce::Timer*>(widget.get());
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->getTimerInterval(), expected);
        EXPECT_GT(expected, 0);
        ++timers;

        // A few ticks with the processor's feeds, then a picture at the row's size: nothing throws or trips.
        widget->setBounds(row.bounds.x, row.bounds.y, row.bounds.w, row.bounds.h);
        // Three ticks let each widget read its feeds before the paint below.
        for (int i = 0; i < 3; ++i)
            timer->timerCallback();
        // An 8 px transparent margin around an unclipped paint catches any drawing past the
        // widget's edges.
        EXPECT_EQ(pixelsOutside(paintWithMargin(*widget, 8), 8, widget->getLocalBounds()), 0);
    }
    // Counts the rows that made a widget, so a live row added to or dropped from the layout shows
    // here.
    EXPECT_EQ(timers, 20);
}
