#include "gui/widgets/QorvViewClock.h"

QorvViewClock::QorvViewClock(juce::Component& host, Clock clockToUse)
    : clock(clockToUse ? std::move(clockToUse) : Clock([] { return juce::Time::getMillisecondCounterHiRes(); })),
      vBlankAttachment(&host, [this] { vBlank(); })
{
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
    if (!isTimerRunning())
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
    for (auto& v : views)
    {
        if (now < v.dueMs)
            continue;
        // A view keeps its rate over frames that do not fall on its period; after a stall it starts afresh rather
        // than catching up.
        v.dueMs = now - v.dueMs < v.periodMs ? v.dueMs + v.periodMs : now + v.periodMs;
        v.timer->timerCallback();
    }
}

void QorvViewClock::vBlank()
{
    stopTimer();
    frame();
}

void QorvViewClock::standInFrame()
{
    frame();
    // Not the editor's window alone: its menus and dialogs are windows of their own, waiting for the same blank.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer(i))
            peer->performAnyPendingRepaintsNow();
}
