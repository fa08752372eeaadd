#include "gui/EditorTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/HeavyPatch.h"
#include "support/LockCounter.h"
#include "support/OffscreenWindow.h"
#include "support/PlatformTestHelpers.h"
#include "support/RenderingThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace QorvTest;

namespace
{
// Counts the blocks' heap allocations and locks other than the synthesiser's and the keyboard state's own.
struct RealTimeCounts
{
    std::atomic<std::size_t> allocations{0}, locks{0};

    RenderingThread::AroundBlock counter(QORVAudioProcessor& processor)
    {
        return [this, &processor](const RenderingThread::Render& render)
        {
            AllocationCounter allocationCounter;
            LockCounter lockCounter;
            lockCounter.allow(&synth(processor), sizeof(synth(processor)));
            lockCounter.allow(&processor.getKeyboardState(), sizeof(processor.getKeyboardState()));
            render();
            allocations += allocationCounter.count();
            locks += lockCounter.disallowedLocks();
        };
    }
};

// Runs the message loop, the frame pump painting what was asked for, until the predicate holds or a minute has
// passed: a guard against a hang, not a measure of speed.
template <typename Predicate> void runMessagesUntil(OffscreenPeer& peer, Predicate done)
{
    FramePump pump(peer);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < giveUp)
        juce::dispatchNextMessageOnSystemQueue(false);
}

// Where the page may change without a hand on it: the rectangles of the widgets shown on it that follow a feed or
// animate on a timer of their own.
juce::RectangleList<int> liveAreas(const QORVAudioProcessorEditor& editor)
{
    juce::RectangleList<int> areas;
    for (int i = 0; i < Qorv::Layout::numRows; ++i)
    {
        const auto& row = Qorv::Layout::rows[(size_t)i];
        const auto* widget = editor.getWidget(i);
        const bool live = row.args.feed != Qorv::Layout::Feed::none || row.args.timerMs > 0;
        if (live && widget != nullptr && widget->isVisible())
            areas.add(widget->getBounds());
    }
    return areas;
}

juce::int64 areaOf(const juce::RectangleList<int>& areas)
{
    juce::int64 total = 0;
    for (const auto& r : areas)
        total += (juce::int64)r.getWidth() * r.getHeight();
    return total;
}
} // namespace

TEST(EditorRuntime, OpeningAndClosingWhileAudioRunsKeepsNoMemory)
{
    QORVAudioProcessor processor;
    RenderingThread audio(processor);

    constexpr int openings = 100;
    size_t heapAfterFirst = 0;
    for (int i = 0; i < openings; ++i)
    {
        auto editor = std::make_unique<QORVAudioProcessorEditor>(processor);
        ASSERT_EQ(render(*editor).getWidth(), 1280);
        settleMessages();
        editor.reset();
        settleMessages();
        if (i == 1)
            heapAfterFirst = heapBytesInUse();
    }
    const size_t heapAtEnd = heapBytesInUse();

    // Every opening gives back what it took: 98 more openings leave the heap where the second one left it (a
    // leaked editor would keep megabytes of pictures).
    EXPECT_LT((double)heapAtEnd, (double)heapAfterFirst + 256.0 * 1024.0)
        << "after opening 2: " << heapAfterFirst << " bytes, after opening " << openings << ": " << heapAtEnd;
    EXPECT_GT(audio.blocks(), 0);
}

// What the open editor paints while notes play, on either page: frames keep coming, and they cover only the live
// widgets, never the still picture around them. (Its cost in time is the benchmark's: bench/EditorBench.cpp.)
TEST(EditorRuntime, WhileNotesPlayFramesKeepComingAndCoverOnlyTheLiveWidgets)
{
    QORVAudioProcessor processor;
    RenderingThread audio(processor);
    QORVAudioProcessorEditor editor(processor);
    OffscreenWindow window(editor);
    settleMessages();
    window.peer().paintPendingAreas();

    struct Case
    {
        const char* name;
        bool effects;
        int osc1, osc2;
    };
    for (const auto& c : {Case{"main page", false, 0, 0}, Case{"main page, both wavetable", false, 1, 1},
                          Case{"effects page", true, 1, 1}})
    {
        setPlain(processor, "osc1_mode", (float)c.osc1);
        setPlain(processor, "osc2_mode", (float)c.osc2);
        if (editor.isShowingEffectsPage() != c.effects)
            editor.onFxToggleClicked();
        settleMessages();
        window.peer().paintPendingAreas();

        auto& peer = window.peer();
        const int framesBefore = peer.frames;
        const auto pixelsBefore = peer.paintedPixels;
        peer.paintedAreas.clear();
        // The scope and the meters follow the chord, so frames keep coming.
        constexpr int wanted = 40;
        runMessagesUntil(peer, [&] { return peer.frames - framesBefore >= wanted; });
        const int frames = peer.frames - framesBefore;
        ASSERT_GE(frames, wanted) << c.name;

        const auto live = liveAreas(editor);
        for (const auto& painted : peer.paintedAreas)
            EXPECT_TRUE(live.containsRectangle(painted))
                << c.name << ": painted " << painted.toString() << " outside every live widget";
        EXPECT_LE((peer.paintedPixels - pixelsBefore) / frames, areaOf(live)) << c.name;
    }
}

// A minimised editor costs nothing of its own: the logo's scan line, which otherwise asks for a frame every 33 ms,
// asks for none over half a second, and frames come again once the window is restored.
TEST(EditorRuntime, AMinimisedEditorAsksForNoFramesUntilRestored)
{
    QORVAudioProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    QORVAudioProcessorEditor editor(processor);
    OffscreenWindow window(editor);
    auto& peer = window.peer();
    settleMessages();
    const auto minimise = [&](bool minimised)
    {
        peer.setMinimised(minimised);
        peer.handleMovedOrResized();
    };

    int before = peer.frames;
    runMessagesUntil(peer, [&] { return peer.frames - before >= 3; });
    ASSERT_GE(peer.frames - before, 3);

    // The tooltip window, which looks where the mouse is eight times a second, goes too, and comes back.
    const auto tooltipWindows = [&]
    {
        int n = 0;
        for (auto* child : editor.getChildren())
            n += dynamic_cast<juce::TooltipWindow*>(child) != nullptr ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(editor.areTooltipsEnabled());
    EXPECT_EQ(tooltipWindows(), 1);

    minimise(true);
    before = peer.frames;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    runMessagesUntil(peer, [&] { return std::chrono::steady_clock::now() >= end; });
    EXPECT_EQ(peer.frames, before);
    EXPECT_EQ(tooltipWindows(), 0);
    EXPECT_TRUE(editor.areTooltipsEnabled());

    minimise(false);
    runMessagesUntil(peer, [&] { return peer.frames - before >= 3; });
    EXPECT_GE(peer.frames - before, 3);
    EXPECT_EQ(tooltipWindows(), 1);
}

// With nothing playing, the open editor asks for frames only where something animates on its own: the logo's scan
// line, and on the effects page the chorus wave at its rate. A flat scope, meters at their floor, a heartbeat at rest
// and an idle CPU bar ask for none.
TEST(EditorRuntime, AnIdleEditorRepaintsOnlyWhatAnimatesOnItsOwn)
{
    QORVAudioProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    QORVAudioProcessorEditor editor(processor);
    OffscreenWindow window(editor);
    auto& peer = window.peer();
    const auto boundsOf = [&](std::string_view id) { return editor.getWidget(Qorv::Layout::findRow(id))->getBounds(); };

    for (const bool effects : {false, true})
    {
        if (editor.isShowingEffectsPage() != effects)
            editor.onFxToggleClicked();
        settleMessages();
        peer.paintPendingAreas();
        peer.paintedAreas.clear();
        const int framesBefore = peer.frames;
        constexpr int wanted = 20;
        runMessagesUntil(peer, [&] { return peer.frames - framesBefore >= wanted; });
        ASSERT_GE(peer.frames - framesBefore, wanted) << "the scan line keeps moving";

        juce::RectangleList<int> animated(boundsOf("logo"));
        if (effects)
            animated.add(boundsOf("chorus_lfo_view"));
        for (const auto& painted : peer.paintedAreas)
            EXPECT_TRUE(animated.containsRectangle(painted))
                << (effects ? "effects" : "main") << " page: painted " << painted.toString();
    }
}

TEST(EditorRuntime, ARightClickTravelsFromAnyWidgetToTheEditorAndChangesNothing)
{
    // The framework's own dispatch: the press goes to the component under the pointer, then to the editor, which
    // listens to every nested child.
    struct Recording : QORVAudioProcessorEditor
    {
        using QORVAudioProcessorEditor::QORVAudioProcessorEditor;
        std::vector<juce::Component*> targets;
        void openMidiLearnMenu(juce::Component& target) override { targets.push_back(&target); }
    };
    QORVAudioProcessor processor;
    Recording editor(processor);
    OffscreenWindow window(editor);
    juce::MemoryBlock before;
    processor.getStateInformation(before);

    int reached = 0;
    for (const bool effects : {false, true})
    {
        if (editor.isShowingEffectsPage() != effects)
            editor.onFxToggleClicked();
        for (auto* w : widgetsOf(editor))
        {
            bool clicks = false, childClicks = false;
            w->getInterceptsMouseClicks(clicks, childClicks);
            if (!w->isVisible() || !clicks)
                continue;
            const auto at = w->getBounds().getCentre().toFloat();
            // Only where the widget is the topmost one under the pointer.
            if (editor.getComponentAt(at.roundToInt()) != w)
                continue;
            editor.targets.clear();
            window.peer().press(at, rightButton);
            settleMessages();
            ASSERT_EQ(editor.targets.size(), 1u) << classNameOf(*w);
            EXPECT_EQ(editor.targets[0], w) << classNameOf(*w);
            EXPECT_EQ(editor.isShowingEffectsPage(), effects);
            ++reached;
        }
    }
    EXPECT_GT(reached, 150);

    // The left button is the widget's: the page button turns the page.
    const auto* fx = editor.getWidget(Qorv::Layout::findRow("fx_toggle"));
    window.peer().press(fx->getBounds().getCentre().toFloat(), leftButton);
    EXPECT_FALSE(editor.isShowingEffectsPage());
    window.peer().press(fx->getBounds().getCentre().toFloat(), leftButton);
    EXPECT_TRUE(editor.isShowingEffectsPage());
    editor.onFxToggleClicked();

    // Nothing changed, the modulation amounts were 0 already.
    juce::MemoryBlock after;
    processor.getStateInformation(after);
    EXPECT_EQ(before, after);
}

TEST(EditorRuntime, TheAudioThreadStaysRealTimeSafeWhileTheEditorPaints)
{
    QORVAudioProcessor processor;
    applyHeavyPatch(processor);
    QORVAudioProcessorEditor editor(processor);
    OffscreenWindow window(editor);
    settleMessages();

    // The editor's timers and painting run on this thread while the heavy patch renders on the audio thread, on both
    // pages: nothing the editor does may make the audio thread wait on a lock or allocate.
    // Counted in blocks, not seconds: under the sanitizers the heavy patch renders slower than real time.
    RealTimeCounts counts;
    RenderingThread audio(processor, counts.counter(processor));
    runMessagesUntil(window.peer(), [&] { return audio.blocks() >= 60; });
    editor.onFxToggleClicked();
    runMessagesUntil(window.peer(), [&] { return audio.blocks() >= 120; });

    EXPECT_GE(audio.blocks(), 120);
    EXPECT_EQ(counts.allocations.load(), 0u);
    if (LockCounter::isAvailable())
    {
        EXPECT_EQ(counts.locks.load(), 0u);
    }
}
