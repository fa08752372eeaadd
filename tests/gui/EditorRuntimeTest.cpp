#include "gui/EditorTestSupport.h"
#include "gui/OffscreenWindow.h"
#include "support/AllocationCounter.h"
#include "support/HeavyPatch.h"
#include "support/LockCounter.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace QorvTest;

namespace
{
#if defined(QORV_SANITIZED_BUILD)
constexpr bool timingIsMeaningful = false;
#else
constexpr bool timingIsMeaningful = true;
#endif

// Plays a chord through the processor in real time on its own thread, as an audio device would, until stopped.
class RenderingThread
{
public:
    // With checkRealTime, every block is rendered under the counters of heap allocations and of locks other than
    // the synthesiser's and the keyboard state's own.
    explicit RenderingThread(QORVAudioProcessor& p, bool checkRealTime = false) : processor(p), checking(checkRealTime)
    {
        processor.prepareToPlay(48000.0, 512);
        thread = std::thread([this] { run(); });
    }
    ~RenderingThread()
    {
        running = false;
        thread.join();
        processor.releaseResources();
    }

    int blocks() const { return renderedBlocks.load(); }
    std::size_t allocations() const { return allocationCount.load(); }
    std::size_t locks() const { return lockCount.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        for (int note : {48, 55, 60, 64, 67, 71})
            midi.addEvent(juce::MidiMessage::noteOn(1, note, (juce::uint8)100), 0);
        auto next = std::chrono::steady_clock::now();
        while (running)
        {
            buffer.clear();
            if (checking)
            {
                QorvTest::AllocationCounter allocationCounter;
                QorvTest::LockCounter lockCounter;
                lockCounter.allow(&QorvTest::synth(processor), sizeof(QorvTest::synth(processor)));
                lockCounter.allow(&processor.getKeyboardState(), sizeof(processor.getKeyboardState()));
                processor.processBlock(buffer, midi);
                allocationCount += allocationCounter.count();
                lockCount += lockCounter.disallowedLocks();
            }
            else
                processor.processBlock(buffer, midi);
            midi.clear();
            ++renderedBlocks;
            next += std::chrono::microseconds(512 * 1000000 / 48000);
            std::this_thread::sleep_until(next);
        }
    }

    QORVAudioProcessor& processor;
    const bool checking;
    std::atomic<std::size_t> allocationCount{0}, lockCount{0};
    std::atomic<bool> running{true};
    std::atomic<int> renderedBlocks{0};
    std::thread thread;
};

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the message loop for a while, the window painting what was asked for from its own 60 Hz timer as the
// framework's Linux window does; returns the share of one core the message thread used meanwhile (its timers,
// painting and waiting for the next message, all of it).
double messageThreadLoad(OffscreenPeer& peer, double seconds)
{
    struct FrameTimer : juce::Timer
    {
        explicit FrameTimer(OffscreenPeer& p) : peer(p) { startTimer(16); }
        void timerCallback() override { peer.paintPendingAreas(); }
        OffscreenPeer& peer;
    } frames(peer);

    const double cpuBefore = threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    while (secondsSince(start) < seconds)
        juce::dispatchNextMessageOnSystemQueue(false);
    return (threadCpuSeconds() - cpuBefore) / secondsSince(start);
}
} // namespace

TEST(EditorRuntime, OpeningAndClosingWhileAudioRunsIsQuickAndKeepsNoMemory)
{
    QORVAudioProcessor processor;
    RenderingThread audio(processor);

    constexpr int openings = 100;
    std::vector<double> openMs;
    size_t heapAfterFirst = 0;
    for (int i = 0; i < openings; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        auto editor = std::make_unique<QORVAudioProcessorEditor>(processor);
        // Opened means drawn once: the first picture of the window.
        const auto firstPicture = render(*editor);
        openMs.push_back(secondsSince(start) * 1000.0);
        ASSERT_EQ(firstPicture.getWidth(), 1280);
        settleMessages();
        editor.reset();
        settleMessages();
        if (i == 1)
            heapAfterFirst = mallinfo2().uordblks;
    }
    const size_t heapAtEnd = mallinfo2().uordblks;

    std::sort(openMs.begin() + 1, openMs.end());
    const double median = openMs[openings / 2], worst = openMs.back();
    std::printf("[ editor ] first opening %.1f ms; later openings median %.1f ms, slowest %.1f ms\n", openMs[0], median,
                worst);
    std::printf("[ editor ] heap in use after opening 2: %zu bytes, after opening %d: %zu bytes\n", heapAfterFirst,
                openings, heapAtEnd);
    // The median, not the slowest: the suite runs many tests at once, and one opening may wait for a core.
    if (timingIsMeaningful)
    {
        EXPECT_LT(median, 150.0);
    }
    // Every opening gives back what it took: 98 more openings leave the heap where the second one left it (a
    // leaked editor would keep megabytes of pictures).
    EXPECT_LT((double)heapAtEnd, (double)heapAfterFirst + 256.0 * 1024.0);
    EXPECT_GT(audio.blocks(), 0);
}

TEST(EditorRuntime, TheOpenEditorCostsLittleOfOneCoreOnEitherPageWhileNotesPlay)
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

        const int framesBefore = window.peer().frames;
        const auto pixelsBefore = window.peer().paintedPixels;
        const double load = messageThreadLoad(window.peer(), 3.0);
        const int frames = window.peer().frames - framesBefore;
        std::printf("[ editor ] %s: %.2f %% of one core, %d frames, %.0f pixels a frame\n", c.name, load * 100.0,
                    frames, (double)(window.peer().paintedPixels - pixelsBefore) / juce::jmax(1, frames));
        // The displays keep moving: the scope and meters ask for frames all the time.
        EXPECT_GT(frames, 40) << c.name;
        if (timingIsMeaningful)
        {
            EXPECT_LT(load, 0.02) << c.name;
        }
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
    RenderingThread audio(processor, true);
    const auto start = std::chrono::steady_clock::now();
    const auto runUntil = [&](int blocks)
    {
        while (audio.blocks() < blocks && secondsSince(start) < 60.0)
            messageThreadLoad(window.peer(), 0.25);
    };
    runUntil(60);
    editor.onFxToggleClicked();
    runUntil(120);

    EXPECT_GE(audio.blocks(), 120);
    EXPECT_EQ(audio.allocations(), 0u);
    if (QorvTest::LockCounter::isAvailable())
    {
        EXPECT_EQ(audio.locks(), 0u);
    }
}
