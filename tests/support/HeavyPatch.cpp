#include "support/HeavyPatch.h"

#include "parameters/ParamIDs.h"
#include "parameters/ParameterChoices.h"
#include "support/TestHelpers.h"

namespace QorvTest
{
// Both slots wavetable with eight detuned, drifting unison voices and a warp each, sub, noise and ring on, LP24 with
// drive, resonance and a filter envelope, all three envelopes and both LFOs in use (one of them random and synced),
// every matrix slot active (one of them on a unison detune, which re-lays the unison out per sample), every effect
// on.
void applyHeavyPatch(QORVAudioProcessor& p)
{
    using namespace Qorv;
    const std::pair<const char*, float> settings[] = {
        {"osc1_mode", choiceValue(OscMode::Wavetable)},
        {"osc2_mode", choiceValue(OscMode::Wavetable)},
        {"osc1_unison_voices", 8.0f},
        {"osc2_unison_voices", 8.0f},
        {"osc1_unison_detune", 30.0f},
        {"osc2_unison_detune", 30.0f},
        {"osc1_drift", 40.0f},
        {"osc2_drift", 40.0f},
        {"osc1_wt_table", 0.0f},
        {"osc1_wt_position", 30.0f},
        {"osc1_wt_warp_mode", choiceValue(WarpMode::Bend)},
        {"osc1_wt_warp_amount", 40.0f},
        {"osc2_wt_table", 3.0f},
        {"osc2_wt_position", 60.0f},
        {"osc2_wt_warp_mode", choiceValue(WarpMode::Sync)},
        {"osc2_wt_warp_amount", 60.0f},
        {"osc2_semi", 7.0f},

        {"sub_level", 0.5f},
        {"noise_level", 0.2f},
        {"noise_color", choiceValue(NoiseColour::Filtered)},
        {"ring_enabled", 1.0f},
        {"ring_level", 0.5f},

        {"filter_type", choiceValue(FilterType::LowPass24)},
        {"filter_cutoff", 1200.0f},
        {"filter_resonance", 0.5f},
        {"filter_drive", 0.5f},
        {"filter_env_amount", 0.5f},
        {"filterEnv_sustain", 0.3f},
        {"modEnv_decay", 2.0f},
        {"modEnv_sustain", 0.5f},
        {"amp_release", 0.5f},

        {"lfo1_amount", 0.7f},
        {"lfo1_rate_free", 3.0f},
        {"lfo2_amount", 0.5f},
        {"lfo2_shape", choiceValue(LfoShape::Random)},
        {"lfo2_sync_enabled", 1.0f},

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

    const struct
    {
        ModSource source;
        ModDestination destination;
        float amount;
    } slots[] = {
        {ModSource::Lfo1, ModDestination::Osc1WtPosition, 0.3f},
        {ModSource::Lfo2, ModDestination::FilterCutoff, 0.2f},
        {ModSource::ModEnv, ModDestination::Osc2WarpAmount, 0.5f},
        {ModSource::ModWheel, ModDestination::Osc1Pitch, 0.02f},
        {ModSource::Lfo1, ModDestination::Osc2Pan, 0.3f},
        {ModSource::FilterEnv, ModDestination::FilterResonance, 0.2f},
        {ModSource::Lfo2, ModDestination::Osc1Detune, 0.2f},
        {ModSource::Random, ModDestination::Lfo2Rate, 0.3f},
    };
    for (int slot = 1; slot <= 8; ++slot)
    {
        setPlain(p, ParamIDs::modSlotSourceID(slot), choiceValue(slots[slot - 1].source));
        setPlain(p, ParamIDs::modSlotDestID(slot), choiceValue(slots[slot - 1].destination));
        setPlain(p, ParamIDs::modSlotAmountID(slot), slots[slot - 1].amount);
    }
}
} // namespace QorvTest
