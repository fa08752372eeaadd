#pragma once

#include "core/processor/PluginProcessor.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace QorvTest
{
// Plays a chord through the processor in real time on its own thread, as an audio device would, until destroyed.
class RenderingThread
{
public:
    // Renders one block; a caller that wraps it (to count what the block does) calls it exactly once.
    using Render = std::function<void()>;
    // Runs around every block, on the audio thread; by default it just renders.
    using AroundBlock = std::function<void(const Render&)>;

    explicit RenderingThread(QORVAudioProcessor& p, AroundBlock around = {})
        : processor(p), aroundBlock(std::move(around))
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

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        for (int note : {48, 55, 60, 64, 67, 71})
            midi.addEvent(juce::MidiMessage::noteOn(1, note, (juce::uint8)100), 0);
        // Made once, so a caller that counts allocations around a block counts none of ours.
        const Render render = [&] { processor.processBlock(buffer, midi); };
        auto next = std::chrono::steady_clock::now();
        while (running)
        {
            buffer.clear();
            if (aroundBlock)
                aroundBlock(render);
            else
                render();
            midi.clear();
            ++renderedBlocks;
            next += std::chrono::microseconds(512 * 1000000 / 48000);
            std::this_thread::sleep_until(next);
        }
    }

    QORVAudioProcessor& processor;
    const AroundBlock aroundBlock;
    std::atomic<bool> running{true};
    std::atomic<int> renderedBlocks{0};
    std::thread thread;
};
} // namespace QorvTest
