#include "gui/PluginEditor.h"
#include "support/OffscreenWindow.h"
#include "support/RenderingThread.h"
#include "support/TestHelpers.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>

// The editor's cost on the message thread, measured offscreen (the framework's software renderer into an image, as
// its Linux window paints) while a chord renders on an audio thread of its own.
namespace
{
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QorvTest::pumpMessages();
}

// Opening means building the editor and drawing its first picture; closing gives everything back.
void BM_EditorOpening(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QORVAudioProcessor processor;
    QorvTest::RenderingThread audio(processor);
    // The first opening reads the pictures from disk; the ones after it are what a host pays every time.
    QORVAudioProcessorEditor(processor).createComponentSnapshot({0, 0, 1280, 853});
    settle();

    for (auto _ : state)
    {
        auto editor = std::make_unique<QORVAudioProcessorEditor>(processor);
        auto picture = editor->createComponentSnapshot(editor->getLocalBounds());
        benchmark::DoNotOptimize(picture.getWidth());
        state.PauseTiming();
        settle();
        editor.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorOpening)->Unit(benchmark::kMillisecond)->Iterations(20);

// The share of one core the message thread spends on the open editor (its timers, painting and the wait for the next
// message) while a chord plays: argument 0 the main page with both oscillators subtractive, 1 the main page with both
// wavetable views, 2 the effects page.
void BM_EditorWhileNotesPlay(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QORVAudioProcessor processor;
    QorvTest::RenderingThread audio(processor);
    QORVAudioProcessorEditor editor(processor);
    QorvTest::OffscreenWindow window(editor);
    const int page = (int)state.range(0);
    QorvTest::setPlain(processor, "osc1_mode", page == 0 ? 0.0f : 1.0f);
    QorvTest::setPlain(processor, "osc2_mode", page == 0 ? 0.0f : 1.0f);
    if (page == 2)
        editor.onFxToggleClicked();
    settle();
    auto& peer = window.peer();
    peer.paintPendingAreas();

    QorvTest::FramePump pump(peer);
    double cpu = 0, wall = 0;
    int frames = 0;
    juce::int64 pixels = 0;
    for (auto _ : state)
    {
        const int framesBefore = peer.frames;
        const auto pixelsBefore = peer.paintedPixels;
        const double cpuBefore = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end)
            juce::dispatchNextMessageOnSystemQueue(false);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        cpu += threadCpuSeconds() - cpuBefore;
        wall += seconds;
        frames += peer.frames - framesBefore;
        pixels += peer.paintedPixels - pixelsBefore;
    }
    state.counters["core_pct"] = 100.0 * cpu / wall;
    state.counters["frames_per_s"] = frames / wall;
    state.counters["px_per_frame"] = (double)pixels / juce::jmax(1, frames);
}
BENCHMARK(BM_EditorWhileNotesPlay)->DenseRange(0, 2)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
} // namespace
