#include "core/processor/PluginProcessor.h"
#include "engine/dsp/WavetableOscillator.h"
#include "engine/wavetable/GeneratedTables.h"
#include "parameters/ParameterChoices.h"
#include "support/HeavyPatch.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int benchBlock = 512;
constexpr int numHeldNotes = 16;

// Sixteen held notes rendered through the whole processor in 512-sample blocks at 48 kHz. "core_share" is the
// time one block takes divided by the time it lasts: the share of one core that a second of audio costs.
void renderHeldNotes(benchmark::State& state, bool heavy)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QORVAudioProcessor processor;
    if (heavy)
        QorvTest::applyHeavyPatch(processor);
    processor.prepareToPlay(benchRate, benchBlock);

    juce::AudioBuffer<float> buffer(2, benchBlock);
    juce::MidiBuffer midi;
    for (int n = 0; n < numHeldNotes; ++n)
        midi.addEvent(juce::MidiMessage::noteOn(1, 36 + 3 * n, (juce::uint8)100), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, 64), 0);
    processor.processBlock(buffer, midi);
    // Past the attacks, so that the blocks measured are steady.
    for (int i = 0; i < 20; ++i)
    {
        juce::MidiBuffer empty;
        processor.processBlock(buffer, empty);
    }
    if (processor.getNumActiveVoices() != numHeldNotes)
        state.SkipWithError("not every note sounds");

    for (auto _ : state)
    {
        juce::MidiBuffer empty;
        processor.processBlock(buffer, empty);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    state.SetItemsProcessed(state.iterations() * benchBlock);
    state.counters["core_share"] = benchmark::Counter((double)state.iterations() * benchBlock / benchRate,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VoicesInitPatch16Notes(benchmark::State& state)
{
    renderHeldNotes(state, false);
}
BENCHMARK(BM_VoicesInitPatch16Notes)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_VoicesHeavyPatch16Notes(benchmark::State& state)
{
    renderHeldNotes(state, true);
}
BENCHMARK(BM_VoicesHeavyPatch16Notes)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

namespace
{
// One wavetable oscillator of eight unison voices between two frames with a warp, in the voice's steps of 64
// samples: the voice's innermost loop.
void BM_WavetableOscillator8Unison(benchmark::State& state)
{
    Qorv::WavetableOscillator osc;
    osc.prepare(benchRate);
    osc.table = Qorv::GeneratedTables::getShared()[0].get();
    osc.setNumVoices(8);
    osc.setFrequency(220.0f);
    osc.setPosition(0.3f);
    osc.warpMode = static_cast<Qorv::WarpMode>(state.range(0));
    osc.setWarpAmount(0.4f);

    constexpr int step = Qorv::WavetableOscillator::maxBlockSize;
    float left[step], right[step];
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < benchBlock; i += step)
        {
            osc.renderBlock(left, right, step, {});
            sum += left[0] + right[step - 1];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * benchBlock * 8);
}
BENCHMARK(BM_WavetableOscillator8Unison)
    ->Arg((int)Qorv::WarpMode::Off)
    ->Arg((int)Qorv::WarpMode::Bend)
    ->Arg((int)Qorv::WarpMode::Sync)
    ->Arg((int)Qorv::WarpMode::Mirror)
    ->ArgNames({"warp"});
} // namespace
