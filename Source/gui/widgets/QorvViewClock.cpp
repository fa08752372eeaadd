#include "gui/widgets/QorvViewClock.h"
#include "gui/look/NativeWindow.h"

QorvViewClock::QorvViewClock(juce::Component& hostToWatch, Clock clockToUse, WindowCheck windowCheckToUse)
    : juce::ComponentMovementWatcher(&hostToWatch), host(hostToWatch),
      clock(clockToUse ? std::move(clockToUse) : Clock([] { return juce::Time::getMillisecondCounterHiRes(); })),
      windowCheck(windowCheckToUse ? std::move(windowCheckToUse)
                                   : WindowCheck(&Qorv::NativeWindow::isShownWithItsTopWindow)),
      vBlankAttachment(&hostToWatch, [this] { vBlank(); })
{
    shown = isHostShown();
    nextLookMs = clock() + lookMs;
    if (!shown)
        startTimer(lookMs);
}

QorvViewClock::~QorvViewClock()
{
    stopTimer();
}

void QorvViewClock::take(juce::Timer& view)
{
    const int period = view.getTimerInterval();
    if (period <= 0)
        return;
    view.stopTimer();
    views.push_back({&view, (double)period, clock() + period});
    if (shown && !isTimerRunning())
        startTimer(standInMs);
}

int QorvViewClock::periodOf(const juce::Timer& view) const
{
    for (const auto& v : views)
        if (v.timer == &view)
            return (int)v.periodMs;
    return 0;
}

void QorvViewClock::frame()
{
    const double now = clock();
    if (now >= nextLookMs)
    {
        nextLookMs = now + lookMs;
        look();
    }
    if (!shown)
        return;
    for (auto& v : views)
    {
        if (now < v.dueMs)
            continue;
        // A view keeps its rate over frames that do not fall on its period; after a stall (a window not shown
        // included) it starts afresh rather than catching up.
        v.dueMs = now - v.dueMs < v.periodMs ? v.dueMs + v.periodMs : now + v.periodMs;
        v.timer->timerCallback();
    }
}

void QorvViewClock::vBlank()
{
    // A window's vertical blank may go on while it is not shown (Windows' does): the looks decide when it is again.
    if (!shown)
        return;
    stopTimer();
    frame();
}

void QorvViewClock::standInFrame()
{
    frame();
    if (!shown)
        return;
    // Not the editor's window alone: its menus and dialogs are windows of their own, waiting for the same blank.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer(i))
            peer->performAnyPendingRepaintsNow();
}

bool QorvViewClock::isHostShown() const
{
    // The framework first: it knows of the window itself; the system is asked only about the windows above it.
    if (!host.isShowing())
        return false;
    auto* peer = host.getPeer();
    return peer == nullptr || windowCheck(peer->getNativeHandle());
}

void QorvViewClock::look()
{
    if (isHostShown() == shown)
        return;
    shown = !shown;
    if (!shown)
    {
        startTimer(lookMs);
    }
    else
    {
        // Whether the window gives vertical blanks is found out afresh: until one comes, the stand-in paints it.
        nextLookMs = clock() + lookMs;
        if (views.empty())
            stopTimer();
        else
            startTimer(standInMs);
    }
    if (onShownChanged)
        onShownChanged(shown);
}

void QorvViewClock::timerCallback()
{
    if (shown)
        standInFrame();
    else
        look();
}
