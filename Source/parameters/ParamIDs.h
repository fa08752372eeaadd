/*
 * Defines every parameter identifier as one shared string constant, plus three grouping structs
 * whose members are references to those constants, so the two oscillators, three envelopes and two
 * LFOs can each be handled through one shape. The per-slot modulation identifiers are not spelled
 * out here; they are built on demand from a slot number, and numModSlots sets how many slots the
 * parameter table creates. The grouped objects hold references, not copies, so each field refers
 * to the same string its named constant holds. Each initialiser must list its members in
 * declaration order.
 */
#pragma once

#include <juce_core/juce_core.h>

// The parameter identifiers are persistent data: they name the values in host state, preset files and stored
// MIDI-learn bindings. Never rename one. Each is spelled here once; the parameter table (ParameterTable.h) gives
// every other property of the parameter it names, and the layout, the voice and the presets take them from there.
namespace ParamIDs
{
// Oscillator 1
inline const juce::String osc1Mode{"osc1_mode"};
inline const juce::String osc1Waveform{"osc1_waveform"};
// The table makes this a linear 0..100 parameter with default 50.
inline const juce::String osc1PulseWidth{"osc1_pulse_width"};
inline const juce::String osc1Drift{"osc1_drift"};
// An integer parameter from 1 to 8 with default 7, created as a stepped integer parameter rather
// than a float.
inline const juce::String osc1UnisonVoices{"osc1_unison_voices"};
inline const juce::String osc1UnisonDetune{"osc1_unison_detune"};
inline const juce::String osc1UnisonBlend{"osc1_unison_blend"};
inline const juce::String osc1UnisonSpread{"osc1_unison_spread"};
inline const juce::String osc1UnisonPhase{"osc1_unison_phase"};
// Octave, semitone and fine offsets are separate parameters: integers -2..2 and -12..12 and a
// linear -100..100 float, all defaulting to 0.
inline const juce::String osc1Octave{"osc1_octave"};
inline const juce::String osc1Semi{"osc1_semi"};
inline const juce::String osc1Fine{"osc1_fine"};
inline const juce::String osc1Level{"osc1_level"};
inline const juce::String osc1Pan{"osc1_pan"};
// An integer index from 0 to 63, default 0.
inline const juce::String osc1WtTable{"osc1_wt_table"};
inline const juce::String osc1WtPosition{"osc1_wt_position"};
// A choice over WarpMode (Off, Bend, Sync, Mirror); the stored value is the enumerator's number.
inline const juce::String osc1WtWarpMode{"osc1_wt_warp_mode"};
inline const juce::String osc1WtWarpAmount{"osc1_wt_warp_amount"};

// Oscillator 2
inline const juce::String osc2Mode{"osc2_mode"};
// Oscillator 2's identifiers mirror oscillator 1's one for one, and the table gives each the same
// range and default as its oscillator 1 counterpart.
inline const juce::String osc2Waveform{"osc2_waveform"};
inline const juce::String osc2PulseWidth{"osc2_pulse_width"};
inline const juce::String osc2Drift{"osc2_drift"};
inline const juce::String osc2UnisonVoices{"osc2_unison_voices"};
inline const juce::String osc2UnisonDetune{"osc2_unison_detune"};
inline const juce::String osc2UnisonBlend{"osc2_unison_blend"};
inline const juce::String osc2UnisonSpread{"osc2_unison_spread"};
inline const juce::String osc2UnisonPhase{"osc2_unison_phase"};
inline const juce::String osc2Octave{"osc2_octave"};
inline const juce::String osc2Semi{"osc2_semi"};
inline const juce::String osc2Fine{"osc2_fine"};
inline const juce::String osc2Level{"osc2_level"};
inline const juce::String osc2Pan{"osc2_pan"};
inline const juce::String osc2WtTable{"osc2_wt_table"};
inline const juce::String osc2WtPosition{"osc2_wt_position"};
inline const juce::String osc2WtWarpMode{"osc2_wt_warp_mode"};
inline const juce::String osc2WtWarpAmount{"osc2_wt_warp_amount"};

// Sub oscillator, noise, ring modulator
inline const juce::String subWaveform{"sub_waveform"};
// An integer from -2 to 0 with default -1; unlike the main oscillators' octave it has no positive
// values.
inline const juce::String subOctave{"sub_octave"};
inline const juce::String subLevel{"sub_level"};
// Spelled "color" while the choice enum is NoiseColour; the stored spelling stays as written.
inline const juce::String noiseColor{"noise_color"};
inline const juce::String noiseFilter{"noise_filter"};
inline const juce::String noiseLevel{"noise_level"};
// A toggle, off by default, beside a separate level that also defaults to 0.
inline const juce::String ringEnabled{"ring_enabled"};
inline const juce::String ringLevel{"ring_level"};

// Filter
inline const juce::String filterType{"filter_type"};
// Skewed 20..20000 with 1000 at mid-travel and a default of 8000; ParameterSpec::getRange derives
// the skew.
inline const juce::String filterCutoff{"filter_cutoff"};
inline const juce::String filterResonance{"filter_resonance"};
inline const juce::String filterDrive{"filter_drive"};
inline const juce::String filterKeyTrack{"filter_key_track"};
inline const juce::String filterEnvAmount{"filter_env_amount"};
inline const juce::String filterVelEnv{"filter_vel_env"};

// Envelopes
inline const juce::String ampAttack{"amp_attack"};
inline const juce::String ampDecay{"amp_decay"};
inline const juce::String ampSustain{"amp_sustain"};
inline const juce::String ampRelease{"amp_release"};
inline const juce::String ampVelocity{"amp_velocity"};
inline const juce::String ampCurve{"amp_curve"};
// The filter and mod envelope identifiers use a camel-case prefix ("filterEnv_", "modEnv_"),
// unlike "filter_env_amount" above; as stored names, both spellings are kept exactly.
inline const juce::String filterEnvAttack{"filterEnv_attack"};
inline const juce::String filterEnvDecay{"filterEnv_decay"};
inline const juce::String filterEnvSustain{"filterEnv_sustain"};
inline const juce::String filterEnvRelease{"filterEnv_release"};
inline const juce::String filterEnvVelocity{"filterEnv_velocity"};
inline const juce::String filterEnvCurve{"filterEnv_curve"};
inline const juce::String modEnvAttack{"modEnv_attack"};
inline const juce::String modEnvDecay{"modEnv_decay"};
inline const juce::String modEnvSustain{"modEnv_sustain"};
inline const juce::String modEnvRelease{"modEnv_release"};
inline const juce::String modEnvVelocity{"modEnv_velocity"};
inline const juce::String modEnvCurve{"modEnv_curve"};

// LFOs
inline const juce::String lfo1Shape{"lfo1_shape"};
// Free and synced rates are separate parameters: the free rate is skewed 0.01..50 with 1 at
// mid-travel, the synced one is a SyncDivision choice defaulting to Quarter, and the sync toggle
// defaults to off.
inline const juce::String lfo1RateFree{"lfo1_rate_free"};
inline const juce::String lfo1RateSync{"lfo1_rate_sync"};
inline const juce::String lfo1SyncEnabled{"lfo1_sync_enabled"};
inline const juce::String lfo1Retrigger{"lfo1_retrigger"};
inline const juce::String lfo1FadeIn{"lfo1_fade_in"};
// Linear -180..180, default 0.
inline const juce::String lfo1Phase{"lfo1_phase"};
inline const juce::String lfo1Amount{"lfo1_amount"};
inline const juce::String lfo2Shape{"lfo2_shape"};
inline const juce::String lfo2RateFree{"lfo2_rate_free"};
inline const juce::String lfo2RateSync{"lfo2_rate_sync"};
inline const juce::String lfo2SyncEnabled{"lfo2_sync_enabled"};
inline const juce::String lfo2Retrigger{"lfo2_retrigger"};
inline const juce::String lfo2FadeIn{"lfo2_fade_in"};
inline const juce::String lfo2Phase{"lfo2_phase"};
inline const juce::String lfo2Amount{"lfo2_amount"};

// Voice handling
inline const juce::String voiceMode{"voice_mode"};
// An integer from 1 to 16, default 16.
inline const juce::String voiceCount{"voice_count"};
inline const juce::String glideTime{"glide_time"};
inline const juce::String glideMode{"glide_mode"};
// An integer from 1 to 24, default 2.
inline const juce::String pitchBendRange{"pitch_bend_range"};

// Drive
inline const juce::String driveBypass{"drive_bypass"};
inline const juce::String driveType{"drive_type"};
inline const juce::String driveAmount{"drive_amount"};
inline const juce::String driveTone{"drive_tone"};
inline const juce::String driveOutput{"drive_output"};
inline const juce::String driveMix{"drive_mix"};

// Chorus
inline const juce::String chorusBypass{"chorus_bypass"};
inline const juce::String chorusRate{"chorus_rate"};
inline const juce::String chorusDepth{"chorus_depth"};
inline const juce::String chorusVoices{"chorus_voices"};
inline const juce::String chorusSpread{"chorus_spread"};
inline const juce::String chorusMix{"chorus_mix"};

// Delay
inline const juce::String delayBypass{"delay_bypass"};
// Left and right times are independent, each skewed 1..2000 with 250 at mid-travel and default
// 250; the sync rates beside them are separate SyncDivision choices.
inline const juce::String delayTimeL{"delay_time_l"};
inline const juce::String delayTimeR{"delay_time_r"};
inline const juce::String delaySync{"delay_sync"};
inline const juce::String delaySyncRateL{"delay_sync_rate_l"};
inline const juce::String delaySyncRateR{"delay_sync_rate_r"};
inline const juce::String delayFeedback{"delay_feedback"};
inline const juce::String delayTone{"delay_tone"};
inline const juce::String delayPingPong{"delay_ping_pong"};
inline const juce::String delayMix{"delay_mix"};

// Reverb
inline const juce::String reverbBypass{"reverb_bypass"};
inline const juce::String reverbSize{"reverb_size"};
inline const juce::String reverbDamping{"reverb_damping"};
inline const juce::String reverbPredelay{"reverb_predelay"};
inline const juce::String reverbWidth{"reverb_width"};
inline const juce::String reverbMix{"reverb_mix"};

// Master
inline const juce::String masterVolume{"master_volume"};
// Linear -1..1, default 0; the master volume beside it runs linearly from -10 to 6, default 0.
inline const juce::String masterPan{"master_pan"};

// The identifiers of each oscillator, envelope and LFO as one group, for code that handles the pairs alike.
struct OscillatorIDs
{
    // Reference members make this an aggregate whose initialiser binds by position. The order here
    // must match the order of every initialiser below, or a field silently names another
    // parameter's string.
    const juce::String &mode, &waveform, &pulseWidth, &drift, &unisonVoices, &unisonDetune, &unisonBlend, &unisonSpread,
        &unisonPhase, &octave, &semi, &fine, &level, &pan, &wtTable, &wtPosition, &wtWarpMode, &wtWarpAmount;
};

struct EnvelopeIDs
{
    // The same six fields serve the amp, filter and mod envelopes.
    const juce::String &attack, &decay, &sustain, &release, &velocity, &curve;
};

struct LfoIDs
{
    // Eight fields, the same set for both LFOs.
    const juce::String &shape, &rateFree, &rateSync, &syncEnabled, &retrigger, &fadeIn, &phase, &amount;
};

// The references bind to namespace-scope constants that live for the whole program.
inline const OscillatorIDs osc1{osc1Mode,         osc1Waveform,    osc1PulseWidth,   osc1Drift,       osc1UnisonVoices,
                                osc1UnisonDetune, osc1UnisonBlend, osc1UnisonSpread, osc1UnisonPhase, osc1Octave,
                                osc1Semi,         osc1Fine,        osc1Level,        osc1Pan,         osc1WtTable,
                                osc1WtPosition,   osc1WtWarpMode,  osc1WtWarpAmount};
inline const OscillatorIDs osc2{osc2Mode,         osc2Waveform,    osc2PulseWidth,   osc2Drift,       osc2UnisonVoices,
                                osc2UnisonDetune, osc2UnisonBlend, osc2UnisonSpread, osc2UnisonPhase, osc2Octave,
                                osc2Semi,         osc2Fine,        osc2Level,        osc2Pan,         osc2WtTable,
                                osc2WtPosition,   osc2WtWarpMode,  osc2WtWarpAmount};
inline const EnvelopeIDs ampEnv{ampAttack, ampDecay, ampSustain, ampRelease, ampVelocity, ampCurve};
// This group binds the camel-case "filterEnv_" identifiers; filterEnvAmount is not in it and
// belongs to the filter section.
inline const EnvelopeIDs filterEnv{filterEnvAttack,  filterEnvDecay,    filterEnvSustain,
                                   filterEnvRelease, filterEnvVelocity, filterEnvCurve};
inline const EnvelopeIDs modEnv{modEnvAttack, modEnvDecay, modEnvSustain, modEnvRelease, modEnvVelocity, modEnvCurve};
inline const LfoIDs lfo1{lfo1Shape,     lfo1RateFree, lfo1RateSync, lfo1SyncEnabled,
                         lfo1Retrigger, lfo1FadeIn,   lfo1Phase,    lfo1Amount};
inline const LfoIDs lfo2{lfo2Shape,     lfo2RateFree, lfo2RateSync, lfo2SyncEnabled,
                         lfo2Retrigger, lfo2FadeIn,   lfo2Phase,    lfo2Amount};

// The table loop runs slots 1..numModSlots and adds three rows per slot, so 8 slots give 24 of the
// 144 parameters.
constexpr int numModSlots = 8;

// Slot identifiers are built from the slot number: "modslot" + n + suffix. No range check: only 1..8 name parameters.
juce::String modSlotSourceID(int slot);
juce::String modSlotDestID(int slot);
juce::String modSlotAmountID(int slot);
} // namespace ParamIDs
