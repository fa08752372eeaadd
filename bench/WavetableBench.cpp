#include "core/processor/PluginProcessor.h"
#include "engine/wavetable/GeneratedTables.h"
#include "engine/wavetable/Wavetable.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <cmath>

namespace
{
const Qorv::Wavetable& sawSweep()
{
    return *Qorv::GeneratedTables::getShared()[0];
}

// The voices' inner loop for one unison voice: choose the level for the increment, then read, per sample.
void BM_WavetableReadPerSample(benchmark::State& state)
{
    const auto& table = sawSweep();
    const bool onFrame = state.range(0) != 0; // position fixed on frame 0, else sweeping between frames
    const float increment = 220.0f / 48000.0f;
    float phase = 0.0f;
    float position = 0.3f;

    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < 512; ++i)
        {
            const float level = table.getMipLevelForIncrement(increment * (1.0f + 0.0001f * (float)(i & 7)));
            sum += table.read(onFrame ? 0.0f : position, phase, level);
            phase += increment;
            if (phase >= 1.0f)
                phase -= 1.0f;
            position += 1.0e-5f;
            if (position > 1.0f)
                position = 0.0f;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_WavetableReadPerSample)->Arg(0)->Arg(1)->ArgNames({"onFrame"});

void BM_WavetableMipLevelChoice(benchmark::State& state)
{
    const auto& table = sawSweep();
    float increment = 0.0001f;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < 512; ++i)
        {
            sum += table.getMipLevelForIncrement(increment);
            increment = increment > 0.4f ? 0.0001f : increment * 1.01f;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_WavetableMipLevelChoice);

// Building the mip levels of a table of 32 frames of 2048 samples.
void BM_WavetableBuildMipLevels(benchmark::State& state)
{
    std::vector<Qorv::Wavetable::Frame> source(32, Qorv::Wavetable::Frame(2048));
    for (size_t f = 0; f < source.size(); ++f)
        for (size_t i = 0; i < 2048; ++i)
            source[f][i] = std::sin(6.2831853f * (float)((i * (f + 1)) % 2048) / 2048.0f);

    for (auto _ : state)
    {
        Qorv::Wavetable table;
        auto frames = source;
        table.setFrames(std::move(frames), "bench");
        table.buildMipLevels();
        benchmark::DoNotOptimize(table.getNumMipLevels());
    }
}
BENCHMARK(BM_WavetableBuildMipLevels)->Unit(benchmark::kMillisecond);

// All six generated tables from scratch: what the first processor of a process pays.
void BM_GeneratedTablesCreate(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < Qorv::GeneratedTables::numTables; ++i)
            benchmark::DoNotOptimize(Qorv::GeneratedTables::create(i));
}
BENCHMARK(BM_GeneratedTablesCreate)->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// A processor constructed after the first one of the process: the generated tables are already built and shared.
void BM_ProcessorConstructionWithSharedTables(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Qorv::GeneratedTables::getShared();
    for (auto _ : state)
    {
        QORVAudioProcessor processor;
        benchmark::DoNotOptimize(processor.getWavetableBank().size());
    }
}
BENCHMARK(BM_ProcessorConstructionWithSharedTables)->Unit(benchmark::kMillisecond);
} // namespace
