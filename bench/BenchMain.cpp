#include "core/processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

namespace
{
// One full audio callback of the default patch: MIDI handling, synthesis, the effect chain, the master stage and
// the meters. A steady note keeps the voices busy.
void BM_ProcessBlock(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QORVAudioProcessor processor;
    processor.prepareToPlay(48000.0, 512);

    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 0);
    processor.processBlock(buffer, midi);

    for (auto _ : state)
    {
        juce::MidiBuffer empty;
        processor.processBlock(buffer, empty);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    state.SetItemsProcessed(state.iterations() * buffer.getNumSamples());
}
BENCHMARK(BM_ProcessBlock)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
