#pragma once

#include "support/TestHelpers.h"

#include "core/parameters/ParamIDs.h"
#include "core/parameters/ParameterChoices.h"

namespace QorvTest
{
// The most expensive sound the synthesizer can make: both oscillators on wavetables with eight unison voices and
// warp, sub, noise and ring modulation on, LP24 with drive, both LFOs and all eight matrix slots busy, every effect on.
inline void applyHeavyPatch(QORVAudioProcessor& p)
{
    using namespace Qorv;
    const std::vector<std::pair<juce::String, float>> settings{
        {"osc1_mode", choiceValue(OscMode::Wavetable)},
        {"osc2_mode", choiceValue(OscMode::Wavetable)},
        {"osc1_unison_voices", 8.0f},
        {"osc2_unison_voices", 8.0f},
        {"osc1_wt_warp_mode", choiceValue(WarpMode::Bend)},
        {"osc2_wt_warp_mode", choiceValue(WarpMode::Sync)},
        {"osc1_wt_warp_amount", 40.0f},
        {"osc2_wt_warp_amount", 60.0f},
        {"osc1_wt_table", 0.0f},
        {"osc2_wt_table", 3.0f},
        {"osc1_wt_position", 30.0f},
        {"sub_level", 0.5f},
        {"noise_level", 0.2f},
        {"noise_color", choiceValue(NoiseColour::Filtered)},
        {"ring_enabled", 1.0f},
        {"ring_level", 0.5f},
        {"filter_type", choiceValue(FilterType::LowPass24)},
        {"filter_drive", 0.5f},
        {"filter_resonance", 0.5f},
        {"filter_env_amount", 0.5f},
        {"lfo1_amount", 0.5f},
        {"lfo2_amount", 0.5f},
        {"lfo2_sync_enabled", 1.0f},
        {"modEnv_sustain", 0.5f},
        {"amp_release", 0.5f},
        {"drive_bypass", 0.0f},
        {"drive_amount", 0.5f},
        {"chorus_bypass", 0.0f},
        {"chorus_mix", 0.5f},
        {"delay_bypass", 0.0f},
        {"delay_mix", 0.3f},
        {"reverb_bypass", 0.0f},
        {"reverb_mix", 0.3f},
    };
    for (const auto& [id, value] : settings)
        setPlain(p, id, value);

    // Eight matrix slots: every kind of source onto pitch, level, filter, wavetable and LFO destinations.
    const std::pair<ModSource, ModDestination> routes[8] = {
        {ModSource::Lfo1, ModDestination::FilterCutoff},      {ModSource::Lfo2, ModDestination::Osc1WtPosition},
        {ModSource::AmpEnv, ModDestination::FilterResonance}, {ModSource::ModEnv, ModDestination::Osc1Detune},
        {ModSource::Velocity, ModDestination::Osc1Level},     {ModSource::ModWheel, ModDestination::Osc1Pitch},
        {ModSource::Random, ModDestination::Osc1WarpAmount},  {ModSource::FilterEnv, ModDestination::Lfo1Rate}};
    for (int slot = 1; slot <= 8; ++slot)
    {
        setPlain(p, ParamIDs::modSlotSourceID(slot), choiceValue(routes[slot - 1].first));
        setPlain(p, ParamIDs::modSlotDestID(slot), choiceValue(routes[slot - 1].second));
        setPlain(p, ParamIDs::modSlotAmountID(slot), 0.3f);
    }
}
} // namespace QorvTest
