/*
 * Exercises the processor from two threads at once. AudioThread renders 256-sample stereo blocks,
 * each carrying a note-on, a controller 21 message and a note-off, on its own std::thread until it
 * is destroyed. The test body meanwhile changes parameters, restores state, switches programs,
 * reads the meters and runs MIDI learn. waitForBlocks uses the atomic block counter to make each
 * round overlap fresh rendering. That counter and the stop flag are the only state the two threads
 * share outside the processor.
 */
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Renders blocks with a steady stream of notes on another thread until stopped, like a host's audio thread.
class AudioThread
{
public:
    explicit AudioThread(QORVAudioProcessor& processor) : p(processor)
    {
        // The thread is declared last and assigned in the body, so run() starts only after stop
        // and blocks are initialised.
        thread = std::thread([this] { run(); });
    }

    ~AudioThread()
    {
        // Joining ends rendering before the processor that p refers to can go out of scope.
        stop = true;
        thread.join();
    }

    int blocksRendered() const { return blocks.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        // Reserves 1024 bytes of event storage before the loop starts.
        midi.ensureSize(1024);
        int n = 0;
        while (!stop)
        {
            midi.clear();
            // Notes cycle through 48 to 71. The note-off for (n + 20) % 24, which equals (n - 4) %
            // 24, releases the note started four blocks earlier. The controller value cycles
            // through 0 to 127.
            midi.addEvent(juce::MidiMessage::noteOn(1, 48 + n % 24, (juce::uint8)90), 0);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 21, n % 128), 10);
            midi.addEvent(juce::MidiMessage::noteOff(1, 48 + (n + 20) % 24), 100);
            p.processBlock(buffer, midi);
            ++n;
            // The count is published only after the block has finished.
            blocks.store(n);
        }
    }

    QORVAudioProcessor& p;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread thread;
};

void waitForBlocks(const AudioThread& audio, int count)
{
    // The target is relative to the current count, so the loop waits for count new blocks,
    // yielding as it spins.
    const int target = audio.blocksRendered() + count;
    while (audio.blocksRendered() < target)
        std::this_thread::yield();
}
} // namespace

// These run the message thread's work against a rendering audio thread; under ThreadSanitizer they show data races
// between the two.
TEST(Concurrency, ParameterChangesStateRestoreAndPresetsWhileAudioRenders)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 256);
    juce::MemoryBlock state;
    p.getStateInformation(state);

    AudioThread audio(p);
    const auto& parameters = p.getParameters();
    // The fixed seed makes the parameter sequence repeat from run to run.
    juce::Random random(7);
    for (int round = 0; round < 40; ++round)
    {
        for (int k = 0; k < 20; ++k)
            parameters[random.nextInt(parameters.size())]->setValueNotifyingHost(random.nextFloat());
        // Every fifth round restores the initial state and every seventh switches to a random
        // program; round 0 does both.
        if (round % 5 == 0)
            p.setStateInformation(state.getData(), (int)state.getSize());
        if (round % 7 == 0)
            p.setCurrentProgram(random.nextInt(p.getNumPrograms()));
        juce::MemoryBlock saved;
        p.getStateInformation(saved);

        // What the editor reads while audio runs.
        EXPECT_GE(p.getOutputLevel(), 0.0f);
        EXPECT_GE(p.getNumActiveVoices(), 0);
        EXPECT_TRUE(std::isfinite(p.getScopeSample(p.getScopeWriteIndex() - 1)));
        EXPECT_TRUE(std::isfinite(p.getCpuLoad()));
        // The results are discarded, because these calls only need to run while audio renders.
        p.isMidiActive();
        p.getCurrentProgram();
        p.getProgramName(p.getCurrentProgram());
        waitForBlocks(audio, 2);
    }
}

TEST(Concurrency, MidiLearnWhileAudioRenders)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 256);
    {
        AudioThread audio(p);
        for (const char* id : {"filter_cutoff", "filter_resonance", "lfo1_amount", "master_pan"})
        {
            // Three blocks let the audio thread send controller 21, and pumping messages then runs
            // whatever work was queued for the message thread.
            p.getMidiLearn().startLearning(id);
            waitForBlocks(audio, 3);
            QorvTest::pumpMessages();
        }
        // Each learn took controller 21 from the parameter before.
        EXPECT_EQ(p.getMidiLearn().getCCForParameter("master_pan"), 21);
        EXPECT_EQ(p.getMidiLearn().getMappings().size(), 1u);
        // The removal happens while audio still renders, and the queued work is pumped only after
        // the thread has stopped, before the mappings are checked.
        p.getMidiLearn().removeMapping("master_pan");
        waitForBlocks(audio, 3);
    }
    QorvTest::pumpMessages();
    EXPECT_TRUE(p.getMidiLearn().getMappings().empty());
}
