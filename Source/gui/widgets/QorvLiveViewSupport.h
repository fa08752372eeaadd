#pragma once

#include "gui/feeds/DisplayFeeds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>

// A live view that may stand on an opaque copy of what its parent paints under it. A view that redraws many times
// a second is then opaque: a frame of it redraws the view alone, never the parent's picture behind it, which the
// software renderer would lay as an image fill under every repainted area. The view's paint draws the copy first.
class QorvBackdropView
{
public:
    virtual ~QorvBackdropView() = default;

    // The picture under the view, exactly the view's size; any other picture (an invalid one included) leaves the
    // view see-through, over its parent's own painting.
    void setBackdrop(const juce::Image& picture)
    {
        const bool fits = picture.isValid() && picture.getBounds() == view.getLocalBounds();
        backdrop = fits ? picture : juce::Image();
        view.setOpaque(fits);
        view.repaint();
    }

    bool hasBackdrop() const { return backdrop.isValid(); }

protected:
    explicit QorvBackdropView(juce::Component& self) : view(self) {}

    void drawBackdrop(juce::Graphics& g) const
    {
        if (!backdrop.isValid())
            return;
        // As an image fill of the repainted parts: a plain image draw would first build a coverage table of the
        // whole copy, however little of it is repainted.
        const juce::Graphics::ScopedSaveState state(g);
        g.setTiledImageFill(backdrop, 0, 0, 1.0f);
        g.fillRect(backdrop.getBounds());
    }

private:
    juce::Component& view;
    juce::Image backdrop;
};

// Base of the editor's live displays: a component with a tooltip that redraws its own bounds from its own timer on
// the message thread. Displays that poll a feed override the tick to repaint only on change.
class QorvTimedView : public juce::Component,
                      public juce::SettableTooltipClient,
                      public juce::Timer,
                      public QorvBackdropView
{
public:
    // Repaints every tick, or, for a view that watches parameter values, only when one of them changed.
    void timerCallback() override
    {
        if (watchedValuesChanged())
            repaint();
    }

    // The raw parameter values the view watches, in the order it was given them; null past them.
    const std::atomic<float>* getWatchedValue(size_t i) const { return i < watched.size() ? watched[i] : nullptr; }

protected:
    // A period of 0 or less starts no timer.
    explicit QorvTimedView(int periodMs) : QorvBackdropView(static_cast<juce::Component&>(*this))
    {
        if (periodMs > 0)
            startTimer(periodMs);
    }

    // For a view that draws nothing but these raw parameter values (null ones are skipped): a picture that cannot
    // have changed is not drawn again. Values are compared bit for bit, so a NaN that stays is no change.
    void watchValues(std::initializer_list<const std::atomic<float>*> values)
    {
        jassert(values.size() <= watched.size());
        size_t i = 0;
        for (const auto* v : values)
            if (i < watched.size())
                watched[i++] = v;
        watchedValuesChanged();
        watching = true;
    }

    // Keeps a newly read value and repaints, only when it differs from the shown one.
    template <typename T> void showIfChanged(T& shown, T value)
    {
        if (value == shown)
            return;
        shown = std::move(value);
        repaint();
    }

private:
    bool watchedValuesChanged()
    {
        bool changed = !watching;
        for (size_t i = 0; i < watched.size(); ++i)
        {
            if (watched[i] == nullptr)
                continue;
            const float value = watched[i]->load(std::memory_order_relaxed);
            std::uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            changed = changed || bits != seen[i];
            seen[i] = bits;
        }
        return changed;
    }

    std::array<const std::atomic<float>*, 3> watched{};
    std::array<std::uint32_t, 3> seen{};
    bool watching = false;
};

namespace Qorv::Paint
{
// Adds the point of a polyline with that index: the first starts the path, the others are line segments.
inline void addTracePoint(juce::Path& path, int index, float x, float y)
{
    if (index == 0)
        path.startNewSubPath(x, y);
    else
        path.lineTo(x, y);
}

// Strokes a path with mitered joints and butt ends; a path without a segment draws nothing.
inline void strokeTrace(juce::Graphics& g, const juce::Path& path, float thickness)
{
    if (!path.isEmpty())
        g.strokePath(path, juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace Qorv::Paint

namespace Qorv
{
// When an animation's recurring burst runs: it starts once the clock reaches the planned time, lasts a fixed
// length, and the next one is planned a random pause after its start. Driven by the view's ticks, so a burst is
// seen to end at the first tick after its length; the clock and the random source are the caller's.
class BurstSchedule
{
public:
    BurstSchedule(Feeds::Clock clockToUse, juce::Random randomToUse, int shortestPauseMs, int pauseRangeMs,
                  juce::int64 lengthMs)
        : clock(clockToUse ? std::move(clockToUse) : Feeds::Clock(Feeds::monotonicMs)), random(randomToUse),
          shortestPause(shortestPauseMs), pauseRange(pauseRangeMs), length(lengthMs)
    {
        now = clock();
        nextStart = now + nextPause();
    }

    // Reads the clock, ends a burst that has run its length and starts one that is due.
    void tick()
    {
        now = clock();
        if (active && now - start >= length)
            active = false;
        if (!active && now >= nextStart)
        {
            active = true;
            start = now;
            nextStart = now + nextPause();
        }
    }

    bool isActive() const { return active; }
    // Time into the current burst at the last tick, never negative.
    juce::int64 elapsedMs() const { return juce::jmax((juce::int64)0, now - start); }
    juce::int64 getLengthMs() const { return length; }
    juce::int64 getNextStartMs() const { return nextStart; }
    juce::Random& getRandom() { return random; }

private:
    juce::int64 nextPause() { return random.nextInt(pauseRange) + shortestPause; }

    Feeds::Clock clock;
    juce::Random random;
    const int shortestPause, pauseRange;
    const juce::int64 length;
    juce::int64 now = 0, start = 0, nextStart = 0;
    bool active = false;
};
} // namespace Qorv
