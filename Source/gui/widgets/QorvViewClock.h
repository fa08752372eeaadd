#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Ticks a window's live views at their own periods from the window's vertical blank, the message in which the
// window paints anyway. With a timer each, two dozen views wake the framework's timer thread and the message thread
// several hundred times a second, which costs an open window more than all its painting; here they add no wake-up
// at all. Until the window gives its first vertical blank (or when it never does: no window yet, a window that does
// not report them), a timer of the clock's own stands in. Message thread only.
//
// A window that gives no vertical blank may not paint either: JUCE's Windows window hands what was asked to repaint
// to the system only on a vertical blank, from a thread that waits for one, and Wine's display driver never gives one
// (the wait is a stub there). So the stand-in also hands the windows their pending repaints, as a vertical blank would;
// once one has come, the stand-in stops and the window paints on its own.
//
// A window that is not shown (minimised, hidden, or a host that hides the editor) costs nothing of ours: the views
// do not tick, the stand-in stops and nothing is asked to repaint, until it is shown again. The framework tells when
// a window is hidden, and on Windows when it is minimised or restored; an X11 window manager iconifies a window
// without a word to it (a restored one is brought to the front), so the clock also looks once a second, from its
// frames while shown and from a slow timer of its own while not. Inside a host the window is a child of the host's,
// and neither system tells it when the host minimises its own: each look also asks the system about the windows
// above it.
class QorvViewClock : private juce::Timer, private juce::ComponentMovementWatcher
{
public:
    using Clock = std::function<double()>;
    // Whether the system finds a window (a peer's native handle) and every window above it shown.
    using WindowCheck = std::function<bool(void* nativeHandle)>;

    // The stand-in timer's period: the shortest of the views' periods.
    static constexpr int standInMs = 33;
    // How often the clock looks whether its window is shown, when nothing tells it.
    static constexpr int lookMs = 1000;

    // The clock of the window that shows the host; the time in milliseconds is the framework's counter, and the
    // windows above are asked of the system, unless given.
    explicit QorvViewClock(juce::Component& host, Clock clock = {}, WindowCheck windowCheck = {});
    ~QorvViewClock() override;

    // Takes over a running timer: it stops, and from now on is called once its period has passed since its last
    // call (at the first frame after). A timer that is not running is left alone. The timer must outlive the clock.
    void take(juce::Timer& view);

    int getNumViews() const { return (int)views.size(); }
    // The period of a view taken over; 0 for one that is not.
    int periodOf(const juce::Timer& view) const;
    bool isStandingIn() const { return shown && getTimerInterval() == standInMs; }
    // Whether the clock found its window shown, when it last looked.
    bool isShown() const { return shown; }
    // Called when the clock finds its window shown, or no longer shown; for what else should rest meanwhile.
    std::function<void(bool shown)> onShownChanged;
    // Whether the clock, its window not shown, looks again at the slow timer's pace.
    bool isLooking() const { return !shown && getTimerInterval() == lookMs; }

    // One frame: every view whose period has passed, in the order taken; none while the window is not shown.
    void frame();
    // A frame that comes from the window's vertical blank: the stand-in timer is no longer needed.
    void vBlank();
    // A frame of the stand-in timer: one frame, then the window paints what was asked for.
    void standInFrame();
    // Looks whether the window is shown now: stops everything when it is not, starts again (the stand-in first, until
    // a vertical blank comes) when it is again.
    void look();

private:
    bool isHostShown() const;
    void timerCallback() override;
    void componentMovedOrResized(bool, bool) override {}
    void componentPeerChanged() override { look(); }
    void componentVisibilityChanged() override { look(); }
    // An X11 window that the window manager maps again (restores) is brought to the front.
    void componentBroughtToFront(juce::Component&) override { look(); }

    struct View
    {
        juce::Timer* timer;
        double periodMs, dueMs;
    };
    juce::Component& host;
    Clock clock;
    WindowCheck windowCheck;
    std::vector<View> views;
    bool shown = false;
    double nextLookMs = 0.0;
    juce::VBlankAttachment vBlankAttachment;
};
