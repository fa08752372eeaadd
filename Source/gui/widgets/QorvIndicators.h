#pragma once

#include "gui/widgets/QorvLiveViewSupport.h"

#include <functional>
#include <memory>

// The header's and bottom bar's live state: small components that poll a feed from their own timer on the message
// thread and draw what it gives. None holds the processor or a parameter; each takes its feed as a callable, so it
// can be shown and tested without either. Each repaints only its own bounds and draws only inside them.

// A line of text in the design's bold monospace face, centred, with an ellipsis when it does not fit. Repaints only
// when the text changes. A left click calls the click callback (a menu); any other button does nothing, since a
// right-click belongs to the editor's MIDI-learn menu.
class QorvTextDisplay : public QorvTimedView
{
public:
    // Polls refreshPerSecond times a second (1000 / rate ms); a rate below 1 never polls.
    QorvTextDisplay(std::function<juce::String()> textProvider, juce::Colour colour, float fontHeight,
                    int refreshPerSecond);

    std::function<void()> onClick;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    const juce::String& getShownText() const { return shownText; }
    juce::Colour getColour() const noexcept { return colour; }
    float getFontHeight() const noexcept { return fontHeight; }

    // The timer period of a refresh rate, 0 for none.
    static int periodMsFor(int refreshPerSecond);

private:
    std::function<juce::String()> textProvider;
    juce::String shownText;
    const juce::Colour colour;
    const float fontHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvTextDisplay)
};

// The 2-pixel underline of the active A/B snapshot: under the left half for A, from w / 2 + 2 to the right edge for
// B. Click-through, so the swap button under it gets the clicks.
class QorvABIndicator : public QorvTimedView
{
public:
    static constexpr int periodMs = 100;

    // The feed is true while snapshot A is the active one; without a feed the marker stays on A.
    explicit QorvABIndicator(std::function<bool()> snapshotAActive);

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    bool showsSnapshotA() const noexcept { return showsA; }

    // The underline for the state and the size, inside the component.
    static juce::Rectangle<float> underline(bool snapshotA, float width, float height);

private:
    std::function<bool()> snapshotAActive;
    bool showsA = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvABIndicator)
};

// A green light while MIDI has arrived recently.
class QorvMidiLed : public QorvTimedView
{
public:
    static constexpr int periodMs = 66;

    explicit QorvMidiLed(std::function<bool()> midiActive);

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    bool isLit() const { return lit; }

private:
    std::function<bool()> midiActive;
    bool lit = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvMidiLed)
};

// A bar of the smoothed processing load (1 = the whole block time): green below 0.5, yellow below 0.8, then red.
class QorvCpuBar : public QorvTimedView
{
public:
    static constexpr int periodMs = 100;

    explicit QorvCpuBar(std::function<float()> load);

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    float getSmoothedLoad() const { return smoothedLoad; }

    // The bar's colour for a load already limited to 0..1.
    static juce::Colour colourFor(float load);

private:
    // What the bar shows: its width in 1/256 pixel (0 for none) and colour.
    struct Shown
    {
        int width = 0;
        juce::Colour colour;
        bool operator==(const Shown& o) const { return width == o.width && colour == o.colour; }
    };
    static Shown shownFor(float smoothedLoad, float width);

    std::function<float()> load;
    float smoothedLoad = 0.0f;
    Shown shown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvCpuBar)
};

// A green circle that brightens with the output peak; every 6 to 14 seconds a 280 ms chromatic split shrinks from
// 2.5 pixels to none. Runs on a clock that never steps back.
class QorvHeartbeat : public QorvTimedView
{
public:
    static constexpr int periodMs = 33;
    static constexpr juce::int64 glitchMs = 280;

    explicit QorvHeartbeat(std::function<float()> outputLevel, Qorv::Feeds::Clock clock = Qorv::Feeds::monotonicMs,
                           juce::Random random = juce::Random());

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    bool isGlitching() const { return glitch.isActive(); }
    juce::int64 getNextGlitchMs() const { return glitch.getNextStartMs(); }
    float getLevel() const { return level; }

private:
    // What the circles look like: the colours as drawn (alpha in whole steps) and the split.
    struct Look
    {
        juce::Colour green, pink, cyan;
        float offset = 0.0f;
        bool operator==(const Look& o) const
        {
            return green == o.green && pink == o.pink && cyan == o.cyan && offset == o.offset;
        }
    };
    Look lookNow() const;

    std::function<float()> outputLevel;
    Qorv::BurstSchedule glitch;
    float level = 0.0f;
    Look shown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvHeartbeat)
};

// One decibel window of the output meter; three of them side by side (-30..-3, -3..0, 0..6 dB) form the meter.
// The level jumps up to a new peak and falls by 12 % a tick.
class QorvMeter : public QorvTimedView
{
public:
    static constexpr int periodMs = 33;

    QorvMeter(std::function<float()> outputLevel, float lowestDb, float highestDb, juce::Colour colour);

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    float getLevel() const { return level; }
    float getLowestDb() const noexcept { return lowestDb; }
    float getHighestDb() const noexcept { return highestDb; }
    juce::Colour getColour() const noexcept { return colour; }

    // The filled fraction of a window for a linear level: 0 at or below the lowest decibels, 1 from the highest.
    static float windowFraction(float level, float lowestDb, float highestDb);

private:
    float barWidth() const;

    std::function<float()> outputLevel;
    float level = 0.0f;
    const float lowestDb, highestDb;
    const juce::Colour colour;
    // The bar's end as last asked to be drawn, in 1/256 pixel.
    int shownEnd = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvMeter)
};

// A peak follower's step shared by the meters and the heartbeat: a higher reading is taken at once, otherwise the
// level decays. A reading that is not finite counts as silence, so a bad value cannot pin the level.
float followPeak(float level, float reading, float decay);

std::unique_ptr<QorvMeter> makeMeter(std::function<float()> outputLevel, float lowestDb, float highestDb,
                                     juce::Colour colour);
