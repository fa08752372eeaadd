#pragma once

#include "gui/widgets/QorvLiveViewSupport.h"
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Qorv
{
class WavetableBank;
}

// The main page's moving pictures: the scan line and glitch bursts over the logo, the output oscilloscope and the
// wavetable stacks. They only draw; none takes the mouse or changes anything outside itself. Each redraws its own
// bounds from its own timer and draws only inside them.

// A faint 1-pixel line crawling down the logo, and every 8 to 15 seconds a 220 ms burst of 4 to 8 pink and cyan
// slivers that fades out, new slivers every frame. Runs on a clock that never steps back. Click-through.
class QorvLogoGlitch : public juce::Component, public juce::Timer, public QorvBackdropView
{
public:
    static constexpr int periodMs = 33;
    static constexpr juce::int64 burstMs = 220;
    static constexpr int maxSlivers = 8;

    explicit QorvLogoGlitch(Qorv::Feeds::Clock clock = Qorv::Feeds::monotonicMs, juce::Random random = juce::Random());

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    struct Sliver
    {
        juce::Rectangle<float> area; // already inside the component
        bool pink = false;
    };

    float getScanLine() const { return scanLine; }
    bool isGlitching() const { return burst.isActive(); }
    juce::int64 getNextGlitchMs() const { return burst.getNextStartMs(); }
    int getNumSlivers() const { return burst.isActive() ? numSlivers : 0; }
    const Sliver& getSliver(int i) const { return slivers[(size_t)i]; }

private:
    void drawSlivers();
    juce::Rectangle<int> scanLineRows() const;

    Qorv::BurstSchedule burst;
    float scanLine = 0.0f;
    std::array<Sliver, maxSlivers> slivers{};
    int numSlivers = 0;
    float sliverAlpha = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvLogoGlitch)
};

// The last 1024 output samples from the oldest to the newest, in a 30-pixel margin; nothing in a component 60
// pixels or less in either dimension.
class QorvOscilloscope : public QorvTimedView
{
public:
    static constexpr int periodMs = 33;
    static constexpr int numPoints = 1024;
    static constexpr float margin = 30.0f;

    // The write position is the ring's next slot (its oldest sample); the sample feed takes any index and wraps it.
    QorvOscilloscope(std::function<int()> writePosition, std::function<float(int)> sample);

    void paint(juce::Graphics& g) override;

    // What the feeds give now (0 without one): the ring's next slot, and the sample at an index.
    int getWritePosition() const { return writePosition ? writePosition() : 0; }
    float getSample(int index) const { return sample ? sample(index) : 0.0f; }

    void resized() override;
    // Reads the ring; repaints only the columns whose trace moved.
    void timerCallback() override;

private:
    // The trace as drawn: one bar per pixel column, in the scope's coordinates.
    void readTrace(std::vector<juce::Rectangle<int>>& trace) const;

    std::function<int()> writePosition;
    std::function<float(int)> sample;
    std::vector<juce::Rectangle<int>> bars, nextBars;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvOscilloscope)
};

// Thirteen frames of the selected wavetable in perspective around the current position: the frames after it behind,
// the current one bright in front, the ones before it in front of that and smaller again.
class QorvWavetableViz : public QorvTimedView
{
public:
    static constexpr int periodMs = 33;
    static constexpr int framesEachSide = 6;

    // The raw values of the table parameter (an index) and of the position parameter (percent); a null pointer or
    // a value that is not finite reads as 0. The bank outlives the view.
    QorvWavetableViz(const Qorv::WavetableBank& bank, const std::atomic<float>* table,
                     const std::atomic<float>* position);

    void paint(juce::Graphics& g) override;

    // The frame drawn in front for a position of 0..1. A table with one frame counts as two steps long, so at
    // 100 % its only frame is drawn one step back.
    static int centreFrame(int numFrames, float position);

private:
    const Qorv::WavetableBank& bank;
    const std::atomic<float>* table;
    const std::atomic<float>* position;
    juce::Path frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvWavetableViz)
};

std::unique_ptr<QorvLogoGlitch> makeLogoGlitch();
std::unique_ptr<QorvOscilloscope> makeOscilloscope(std::function<int()> writePosition,
                                                   std::function<float(int)> sample);
// The view of one oscillator: the processor's bank and that oscillator's table and position parameters.
std::unique_ptr<QorvWavetableViz> makeWavetableViz(const Qorv::WavetableBank& bank,
                                                   juce::AudioProcessorValueTreeState& tree,
                                                   const juce::String& tableId, const juce::String& positionId);
