#include "support/HeavyPatch.h"

#include "core/parameters/ParamIDs.h"
#include "support/TestHelpers.h"

namespace QorvTest
{
// Both slots wavetable with eight detuned, drifting unison voices and a warp each, sub, noise and ring on, LP24 with
// drive, resonance and a filter envelope, all three envelopes and both LFOs in use (one of them random and synced),
// every matrix slot active (one of them on a unison detune, which re-lays the unison out per sample), every effect
// on.
void applyHeavyPatch(QORVAudioProcessor& p)
{
    const std::pair<const char*, float> settings[] = {
        {"osc1_mode", 1.0f},
        {"osc2_mode", 1.0f},
        {"osc1_unison_voices", 8.0f},
        {"osc2_unison_voices", 8.0f},
        {"osc1_unison_detune", 30.0f},
        {"osc2_unison_detune", 30.0f},
        {"osc1_drift", 40.0f},
        {"osc2_drift", 40.0f},
        {"osc1_wt_table", 0.0f},
        {"osc1_wt_position", 30.0f},
        {"osc1_wt_warp_mode", 1.0f}, // Bend
        {"osc1_wt_warp_amount", 40.0f},
        {"osc2_wt_table", 3.0f},
        {"osc2_wt_position", 60.0f},
        {"osc2_wt_warp_mode", 2.0f}, // Sync
        {"osc2_wt_warp_amount", 60.0f},
        {"osc2_semi", 7.0f},

        {"sub_level", 0.5f},
        {"noise_level", 0.2f},
        {"noise_color", 2.0f},
        {"ring_enabled", 1.0f},
        {"ring_level", 0.5f},

        {"filter_type", 1.0f}, // LP24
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
        {"lfo2_shape", 6.0f}, // Random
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
    for (int slot = 1; slot <= 8; ++slot)
    {
        setPlain(p, ParamIDs::modSlotSourceID(slot), (float)slots[slot - 1].source);
        setPlain(p, ParamIDs::modSlotDestID(slot), (float)slots[slot - 1].destination);
        setPlain(p, ParamIDs::modSlotAmountID(slot), slots[slot - 1].amount);
    }
}
} // namespace QorvTest
