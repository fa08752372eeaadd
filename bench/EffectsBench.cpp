/*
 * Benchmarks the four effect units run in a chain of drive, chorus, delay and reverb, with fixed
 * settings. Each unit is prepared at the bench rate before its setters are called.
 */
#include "engine/effects/ChorusUnit.h"
#include "engine/effects/DelayUnit.h"
#include "engine/effects/DriveUnit.h"
#include "engine/effects/ReverbUnit.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int benchBlock = 512;

// The whole effect chain as the processor runs it, every stage audible, on a stereo block of noise at 48 kHz.
void BM_EffectChain(benchmark::State& state)
{
    // Denormals are flushed for this scope, so the long decaying tails of the delay and reverb
    // cannot slow later iterations.
    juce::ScopedNoDenormals noDenormals;

    Qorv::DriveUnit drive;
    Qorv::ChorusUnit chorus;
    Qorv::DelayUnit delay;
    Qorv::ReverbUnit reverb;
    drive.prepare(benchRate);
    chorus.prepare(benchRate);
    delay.prepare(benchRate);
    reverb.prepare(benchRate);

    drive.setType(Qorv::DriveUnit::Type::Tube);
    drive.setAmount(0.5f);
    drive.setTone(0.3f);
    drive.setMix(0.8f);
    chorus.setNumVoices(4);
    chorus.setDepth(0.6f);
    chorus.setMix(0.5f);
    chorus.setRate(0.8f);
    delay.setTimeLeft(375.0f);
    delay.setTimeRight(500.0f);
    delay.setFeedback(0.6f);
    delay.setPingPong(true);
    delay.setMix(0.4f);
    delay.setTone(-0.2f);
    reverb.setSize(0.8f);
    reverb.setDamping(0.5f);
    reverb.setPreDelay(20.0f);
    reverb.setMix(0.3f);

    // The fixed seed gives every run the same noise, so runs can be compared.
    juce::Random random(7);
    juce::AudioBuffer<float> source(2, benchBlock), buffer(2, benchBlock);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < benchBlock; ++i)
            source.setSample(ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.5f);

    for (auto _ : state)
    {
        // The input is restored from source on each pass so the chain never processes its own
        // output, while the units' internal state carries over.
        buffer.makeCopyOf(source, true);
        drive.process(buffer);
        chorus.process(buffer);
        delay.process(buffer);
        reverb.process(buffer);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    // Items are samples per channel, so 512 for each iteration.
    state.SetItemsProcessed(state.iterations() * benchBlock);
}
BENCHMARK(BM_EffectChain)->Unit(benchmark::kMicrosecond);
} // namespace
