#include "core/processor/PluginProcessor.h"
#include "engine/dsp/WavetableOscillator.h"
#include "engine/wavetable/GeneratedTables.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int benchBlock = 512;
constexpr int numHeldNotes = 16;

void setPlain(QORVAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.getParameterTree().getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

// Everything a voice can run at once: both slots wavetable with eight unison voices and a warp, sub, noise and
// ring on, LP24 with drive and a filter envelope, all three envelopes and both LFOs in use, every matrix slot
// active (one of them on a unison detune, which re-lays the unison out per sample), every effect on.
void applyHeavyPatch(QORVAudioProcessor& p)
{
    for (const char* osc : {"osc1", "osc2"})
    {
        const juce::String o(osc);
        setPlain(p, o + "_mode", 1.0f);
        setPlain(p, o + "_unison_voices", 8.0f);
        setPlain(p, o + "_unison_detune", 30.0f);
        setPlain(p, o + "_drift", 40.0f);
        setPlain(p, o + "_wt_warp_amount", 40.0f);
    }
    setPlain(p, "osc1_wt_table", 0.0f);
    setPlain(p, "osc1_wt_position", 30.0f);
    setPlain(p, "osc1_wt_warp_mode", 1.0f); // Bend
    setPlain(p, "osc2_wt_table", 3.0f);
    setPlain(p, "osc2_wt_position", 60.0f);
    setPlain(p, "osc2_wt_warp_mode", 2.0f); // Sync
    setPlain(p, "osc2_semi", 7.0f);

    setPlain(p, "sub_level", 0.5f);
    setPlain(p, "noise_level", 0.2f);
    setPlain(p, "noise_color", 1.0f);
    setPlain(p, "ring_enabled", 1.0f);
    setPlain(p, "ring_level", 0.3f);

    setPlain(p, "filter_type", 1.0f); // LP24
    setPlain(p, "filter_cutoff", 1200.0f);
    setPlain(p, "filter_resonance", 0.4f);
    setPlain(p, "filter_drive", 0.5f);
    setPlain(p, "filter_env_amount", 0.5f);
    setPlain(p, "filterEnv_sustain", 0.3f);
    setPlain(p, "modEnv_decay", 2.0f);

    setPlain(p, "lfo1_amount", 0.7f);
    setPlain(p, "lfo1_rate_free", 3.0f);
    setPlain(p, "lfo2_amount", 0.5f);
    setPlain(p, "lfo2_shape", 6.0f); // Random
    setPlain(p, "lfo2_sync_enabled", 1.0f);

    const struct
    {
        int source, destination;
        float amount;
    } slots[] = {
        {1, 23, 0.3f},  // LFO 1 -> OSC 1 WT Pos
        {2, 13, 0.2f},  // LFO 2 -> Filter Cutoff
        {5, 26, 0.5f},  // Mod Env -> OSC 2 WT W Amt
        {8, 1, 0.02f},  // Mod Wheel -> OSC 1 Pitch
        {1, 6, 0.3f},   // LFO 1 -> OSC 2 Pan
        {4, 14, 0.2f},  // Filter Env -> Filter Resonance
        {2, 9, 0.2f},   // LFO 2 -> OSC 1 Detune
        {11, 20, 0.3f}, // Random -> LFO 2 Rate
    };
    for (int i = 0; i < 8; ++i)
    {
        setPlain(p, "modslot" + juce::String(i + 1) + "_source", (float)slots[i].source);
        setPlain(p, "modslot" + juce::String(i + 1) + "_dest", (float)slots[i].destination);
        setPlain(p, "modslot" + juce::String(i + 1) + "_amount", slots[i].amount);
    }

    for (const char* bypass : {"drive_bypass", "chorus_bypass", "delay_bypass", "reverb_bypass"})
        setPlain(p, bypass, 0.0f);
    setPlain(p, "drive_amount", 0.4f);
    for (const char* mix : {"chorus_mix", "delay_mix", "reverb_mix"})
        setPlain(p, mix, 0.3f);
}

// Sixteen held notes rendered through the whole processor in 512-sample blocks at 48 kHz. "core_share" is the
// time one block takes divided by the time it lasts: the share of one core that a second of audio costs.
void renderHeldNotes(benchmark::State& state, bool heavy)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QORVAudioProcessor processor;
    if (heavy)
        applyHeavyPatch(processor);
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
    osc.warpMode = (int)state.range(0);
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
BENCHMARK(BM_WavetableOscillator8Unison)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgNames({"warp"});
} // namespace
