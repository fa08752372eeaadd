#include "engine/dsp/AnalogOscillator.h"
#include "engine/dsp/Envelope.h"
#include "engine/dsp/Lfo.h"
#include "engine/dsp/NoiseSource.h"
#include "engine/dsp/SubOscillator.h"
#include "engine/dsp/VoiceFilter.h"
#include "foundation/FastExp.h"

#include <benchmark/benchmark.h>

#include <vector>

// Per-sample cost of the voice building blocks. Each case renders a block of samples and reports items (samples)
// per second; the time per item is the cost of one sample of that unit.
namespace
{
constexpr int blockSize = 512;

// One analog oscillator with N unison voices, drift on, pitch modulation changing every sample.
void BM_AnalogOscillator(benchmark::State& state)
{
    Qorv::AnalogOscillator osc;
    osc.prepare(48000.0);
    osc.waveform = static_cast<Qorv::AnalogOscillator::Waveform>(state.range(1));
    osc.setNumVoices(static_cast<int>(state.range(0)));
    osc.setDetune(0.5f);
    osc.setFrequency(220.0f);
    osc.drift = state.range(2) ? 0.5f : 0.0f;
    std::vector<float> left(blockSize), right(blockSize);
    float mod = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            mod += 1.0e-4f;
            osc.pitchModSemitones = mod - static_cast<float>(static_cast<int>(mod));
            osc.renderSample(left[(size_t)i], right[(size_t)i]);
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}
BENCHMARK(BM_AnalogOscillator)
    ->ArgNames({"unison", "wave", "drift"})
    ->Args({1, (int)Qorv::AnalogOscillator::Waveform::Saw, 1})
    ->Args({8, (int)Qorv::AnalogOscillator::Waveform::Saw, 1})
    ->Args({8, (int)Qorv::AnalogOscillator::Waveform::Saw, 0})
    ->Args({8, (int)Qorv::AnalogOscillator::Waveform::Square, 1})
    ->Args({8, (int)Qorv::AnalogOscillator::Waveform::Sine, 1});

// LP24 with drive; with modulation the cutoff moves every sample (coefficients recomputed every sample), as
// under an LFO or envelope. The sweep is precomputed so that only the filter is measured.
void BM_VoiceFilter(benchmark::State& state)
{
    Qorv::VoiceFilter filter;
    filter.prepare(48000.0);
    filter.setMode(static_cast<Qorv::VoiceFilter::Mode>(state.range(0)));
    filter.setDrive(0.5f);
    std::vector<float> buffer(blockSize), cutoff(blockSize);
    juce::Random random(1);
    for (size_t i = 0; i < buffer.size(); ++i)
    {
        buffer[i] = random.nextFloat() * 2.0f - 1.0f;
        cutoff[i] = 1000.0f * std::exp2(3.0f * std::sin(0.05f * static_cast<float>(i)));
    }
    const bool modulate = state.range(1) != 0;
    float sink = 0.0f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < buffer.size(); ++i)
        {
            if (modulate)
                filter.setCutoffAndResonance(cutoff[i], 0.6f);
            sink += filter.processSample(buffer[i]);
        }
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}
BENCHMARK(BM_VoiceFilter)
    ->ArgNames({"mode", "modulated"})
    ->Args({(int)Qorv::VoiceFilter::Mode::LowPass24, 0})
    ->Args({(int)Qorv::VoiceFilter::Mode::LowPass24, 1})
    ->Args({(int)Qorv::VoiceFilter::Mode::LowPass12, 1});

// Exp curve through a long attack and decay (the curve work of every tick).
void BM_Envelope(benchmark::State& state)
{
    Qorv::Envelope env;
    env.prepare(48000.0);
    env.setCurve(static_cast<Qorv::Envelope::Curve>(state.range(0)));
    env.setAttack(5.0f);
    env.setDecay(5.0f);
    env.noteOn(1.0f);
    float sink = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            sink += env.getNextSample();
        if (!env.isActive() || env.getStage() == Qorv::Envelope::Sustain)
            env.noteOn(1.0f);
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}
BENCHMARK(BM_Envelope)->ArgName("curve")->Arg((int)Qorv::Envelope::Curve::Linear)->Arg((int)Qorv::Envelope::Curve::Exp);

// LFO with the voice's per-sample rate modulation (a fastExp2 and a rate update before every tick).
void BM_Lfo(benchmark::State& state)
{
    Qorv::Lfo lfo;
    lfo.prepare(48000.0);
    lfo.setShape(static_cast<Qorv::Lfo::Shape>(state.range(0)));
    lfo.setAmount(1.0f);
    float sink = 0.0f, rateMod = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            lfo.setRate(2.0f * Qorv::fastExp2(4.0f * rateMod));
            rateMod = lfo.getNextSample() * 0.1f;
            sink += rateMod;
        }
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}
BENCHMARK(BM_Lfo)->ArgName("shape")->Arg((int)Qorv::Lfo::Shape::Sine)->Arg((int)Qorv::Lfo::Shape::Random);

void BM_SubAndNoise(benchmark::State& state)
{
    Qorv::SubOscillator sub;
    sub.prepare(48000.0);
    sub.setShape(Qorv::SubOscillator::Shape::Square);
    sub.setBaseFrequency(110.0f);
    Qorv::NoiseSource noise;
    noise.prepare(48000.0);
    noise.setType(Qorv::NoiseSource::Type::Pink);
    float sink = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            sink += sub.getNextSample() + noise.getNextSample();
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}
BENCHMARK(BM_SubAndNoise);
} // namespace
