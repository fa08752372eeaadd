/*
 * Builds the single list of parameter descriptions that the host layout is made from, and turns
 * each description into a JUCE host parameter. Small helpers in an anonymous namespace fill a
 * ParameterSpec for each kind of parameter. makeParameterTable lists the rows in host order and
 * generates the modulation slots in a loop between the LFO rows and the voice rows.
 * getParameterTable builds that list once and hands out a shared reference. createParameter and
 * getRange read a row back into an int, bool, choice or skewed float parameter.
 */
#include "parameters/ParameterTable.h"

#include "parameters/ParamIDs.h"
#include "parameters/ParameterChoices.h"
#include "parameters/SteppedIntParameter.h"

#include <cmath>

namespace Qorv
{
namespace
{
using Kind = ParameterSpec::Kind;

// A continuous parameter with no skew: a centre of 0 sends getRange down its linear branch.
ParameterSpec linear(const juce::String& id, const juce::String& name, float lo, float hi, float def)
{
    return {id, name, Kind::Float, lo, hi, 0.0f, def, {}};
}

// A skewed float. centre must lie strictly between lo and hi, because getRange takes the logarithm
// of centre's position in the range and divides by it.
ParameterSpec skewed(const juce::String& id, const juce::String& name, float lo, float hi, float centre, float def)
{
    return {id, name, Kind::Float, lo, hi, centre, def, {}};
}

// Integer bounds and default are stored as floats; createParameter casts them back, which is exact
// for the small ranges used here (for example 1, 8 and 7 for unison voices).
ParameterSpec integer(const juce::String& id, const juce::String& name, int lo, int hi, int def)
{
    return {id, name, Kind::Int, (float)lo, (float)hi, 0.0f, (float)def, {}};
}

ParameterSpec toggle(const juce::String& id, const juce::String& name, bool def)
{
    return {id, name, Kind::Bool, 0.0f, 1.0f, 0.0f, def ? 1.0f : 0.0f, {}};
}

// The range runs from 0 to labels.size() - 1, and the default is the enumerator's number.
// SyncDivision::Quarter is enumerator 12, so it gives a default index of 12 in 0..24.
template <typename Choice> ParameterSpec choice(const juce::String& id, const juce::String& name, Choice def)
{
    // Labels come per enum; for SyncDivision this is the tempo-sync helper's list, so that list's
    // size sets the range.
    auto labels = choiceLabels<Choice>();
    const float last = (float)(labels.size() - 1);
    return {id, name, Kind::Choice, 0.0f, last, 0.0f, choiceValue(def), std::move(labels)};
}

std::vector<ParameterSpec> makeParameterTable()
{
    namespace P = ParamIDs;
    // Rows are listed in host order: the oscillators, sources, filter, envelopes and LFOs first,
    // then the modulation slots from the loop, then the remaining rows from the insert below.
    std::vector<ParameterSpec> rows{
        choice(P::osc1Mode, "OSC 1 Mode", OscMode::Subtractive),
        choice(P::osc1Waveform, "OSC 1 Wave", OscWaveform::Saw),
        linear(P::osc1PulseWidth, "OSC 1 Pulse Width", 0.0f, 100.0f, 50.0f),
        linear(P::osc1Drift, "OSC 1 Drift", 0.0f, 100.0f, 25.0f),
        integer(P::osc1UnisonVoices, "OSC 1 Unison Voices", 1, 8, 7),
        linear(P::osc1UnisonDetune, "OSC 1 Unison Detune", 0.0f, 100.0f, 25.0f),
        linear(P::osc1UnisonBlend, "OSC 1 Unison Blend", 0.0f, 100.0f, 50.0f),
        linear(P::osc1UnisonSpread, "OSC 1 Unison Spread", 0.0f, 100.0f, 50.0f),
        toggle(P::osc1UnisonPhase, "OSC 1 Phase Reset", false),
        integer(P::osc1Octave, "OSC 1 Octave", -2, 2, 0),
        integer(P::osc1Semi, "OSC 1 Semi", -12, 12, 0),
        linear(P::osc1Fine, "OSC 1 Fine", -100.0f, 100.0f, 0.0f),
        linear(P::osc1Level, "OSC 1 Level", 0.0f, 1.0f, 0.75f),
        linear(P::osc1Pan, "OSC 1 Pan", -1.0f, 1.0f, 0.0f),
        integer(P::osc1WtTable, "OSC 1 WT Table", 0, 63, 0),
        linear(P::osc1WtPosition, "OSC 1 WT Position", 0.0f, 100.0f, 0.0f),
        choice(P::osc1WtWarpMode, "OSC 1 WT Warp", WarpMode::Off),
        linear(P::osc1WtWarpAmount, "OSC 1 WT Warp Amount", -100.0f, 100.0f, 0.0f),

        choice(P::osc2Mode, "OSC 2 Mode", OscMode::Subtractive),
        choice(P::osc2Waveform, "OSC 2 Wave", OscWaveform::Saw),
        linear(P::osc2PulseWidth, "OSC 2 Pulse Width", 0.0f, 100.0f, 50.0f),
        linear(P::osc2Drift, "OSC 2 Drift", 0.0f, 100.0f, 25.0f),
        integer(P::osc2UnisonVoices, "OSC 2 Unison Voices", 1, 8, 7),
        linear(P::osc2UnisonDetune, "OSC 2 Unison Detune", 0.0f, 100.0f, 25.0f),
        linear(P::osc2UnisonBlend, "OSC 2 Unison Blend", 0.0f, 100.0f, 50.0f),
        linear(P::osc2UnisonSpread, "OSC 2 Unison Spread", 0.0f, 100.0f, 50.0f),
        toggle(P::osc2UnisonPhase, "OSC 2 Phase Reset", false),
        integer(P::osc2Octave, "OSC 2 Octave", -2, 2, 0),
        integer(P::osc2Semi, "OSC 2 Semi", -12, 12, 0),
        linear(P::osc2Fine, "OSC 2 Fine", -100.0f, 100.0f, 0.0f),
        linear(P::osc2Level, "OSC 2 Level", 0.0f, 1.0f, 0.75f),
        linear(P::osc2Pan, "OSC 2 Pan", -1.0f, 1.0f, 0.0f),
        integer(P::osc2WtTable, "OSC 2 WT Table", 0, 63, 0),
        linear(P::osc2WtPosition, "OSC 2 WT Position", 0.0f, 100.0f, 0.0f),
        choice(P::osc2WtWarpMode, "OSC 2 WT Warp", WarpMode::Off),
        linear(P::osc2WtWarpAmount, "OSC 2 WT Warp Amount", -100.0f, 100.0f, 0.0f),

        choice(P::subWaveform, "Sub Wave", SubWaveform::Sine),
        integer(P::subOctave, "Sub Octave", -2, 0, -1),
        linear(P::subLevel, "Sub Level", 0.0f, 1.0f, 0.0f),
        choice(P::noiseColor, "Noise Color", NoiseColour::White),
        linear(P::noiseFilter, "Noise Filter", 0.0f, 1.0f, 0.5f),
        linear(P::noiseLevel, "Noise Level", 0.0f, 1.0f, 0.0f),
        toggle(P::ringEnabled, "Ring Mod", false),
        linear(P::ringLevel, "Ring Mod Level", 0.0f, 1.0f, 0.0f),

        choice(P::filterType, "Filter Type", FilterType::LowPass12),
        skewed(P::filterCutoff, "Filter Cutoff", 20.0f, 20000.0f, 1000.0f, 8000.0f),
        linear(P::filterResonance, "Filter Resonance", 0.0f, 1.0f, 0.1f),
        linear(P::filterDrive, "Filter Drive", 0.0f, 1.0f, 0.0f),
        linear(P::filterKeyTrack, "Filter Key Track", -1.0f, 1.0f, 0.0f),
        linear(P::filterEnvAmount, "Filter Env Amount", -1.0f, 1.0f, 0.0f),
        linear(P::filterVelEnv, "Filter Vel->Env", 0.0f, 1.0f, 0.0f),

        skewed(P::ampAttack, "Amp Attack", 0.0f, 10.0f, 0.5f, 0.005f),
        skewed(P::ampDecay, "Amp Decay", 0.0f, 10.0f, 0.5f, 0.1f),
        linear(P::ampSustain, "Amp Sustain", 0.0f, 1.0f, 0.8f),
        skewed(P::ampRelease, "Amp Release", 0.0f, 10.0f, 0.5f, 0.1f),
        linear(P::ampVelocity, "Amp Velocity", 0.0f, 1.0f, 0.0f),
        choice(P::ampCurve, "Amp Curve", EnvelopeCurve::Exp),
        skewed(P::filterEnvAttack, "Filter Env Attack", 0.0f, 10.0f, 0.5f, 0.001f),
        skewed(P::filterEnvDecay, "Filter Env Decay", 0.0f, 10.0f, 0.5f, 0.2f),
        linear(P::filterEnvSustain, "Filter Env Sustain", 0.0f, 1.0f, 0.0f),
        skewed(P::filterEnvRelease, "Filter Env Release", 0.0f, 10.0f, 0.5f, 0.1f),
        linear(P::filterEnvVelocity, "Filter Env Velocity", 0.0f, 1.0f, 0.0f),
        choice(P::filterEnvCurve, "Filter Env Curve", EnvelopeCurve::Exp),
        skewed(P::modEnvAttack, "Mod Env Attack", 0.0f, 10.0f, 0.5f, 0.001f),
        skewed(P::modEnvDecay, "Mod Env Decay", 0.0f, 10.0f, 0.5f, 0.1f),
        linear(P::modEnvSustain, "Mod Env Sustain", 0.0f, 1.0f, 1.0f),
        skewed(P::modEnvRelease, "Mod Env Release", 0.0f, 10.0f, 0.5f, 0.0f),
        linear(P::modEnvVelocity, "Mod Env Velocity", 0.0f, 1.0f, 0.0f),
        choice(P::modEnvCurve, "Mod Env Curve", EnvelopeCurve::Exp),

        choice(P::lfo1Shape, "LFO 1 Shape", LfoShape::Sine),
        skewed(P::lfo1RateFree, "LFO 1 Rate (Hz)", 0.01f, 50.0f, 1.0f, 1.0f),
        choice(P::lfo1RateSync, "LFO 1 Rate (Sync)", SyncDivision::Quarter),
        toggle(P::lfo1SyncEnabled, "LFO 1 Sync", false),
        toggle(P::lfo1Retrigger, "LFO 1 Retrigger", true),
        linear(P::lfo1FadeIn, "LFO 1 Fade In", 0.0f, 5.0f, 0.0f),
        linear(P::lfo1Phase, "LFO 1 Phase", -180.0f, 180.0f, 0.0f),
        linear(P::lfo1Amount, "LFO 1 Amount", 0.0f, 1.0f, 0.0f),
        choice(P::lfo2Shape, "LFO 2 Shape", LfoShape::Sine),
        skewed(P::lfo2RateFree, "LFO 2 Rate (Hz)", 0.01f, 50.0f, 1.0f, 1.0f),
        choice(P::lfo2RateSync, "LFO 2 Rate (Sync)", SyncDivision::Quarter),
        toggle(P::lfo2SyncEnabled, "LFO 2 Sync", false),
        toggle(P::lfo2Retrigger, "LFO 2 Retrigger", true),
        linear(P::lfo2FadeIn, "LFO 2 Fade In", 0.0f, 5.0f, 0.0f),
        linear(P::lfo2Phase, "LFO 2 Phase", -180.0f, 180.0f, 0.0f),
        linear(P::lfo2Amount, "LFO 2 Amount", 0.0f, 1.0f, 0.0f),
    };

    // The modulation slots follow the LFOs: three rows per slot, numbered from 1.
    for (int slot = 1; slot <= P::numModSlots; ++slot)
    {
        // Slot 3 yields the names "Mod 3 Source", "Mod 3 Dest" and "Mod 3 Amount" and the ids
        // "modslot3_source", "modslot3_dest" and "modslot3_amount".
        const juce::String name = "Mod " + juce::String(slot);
        // Source and destination both default to Off, enumerator 0, so a fresh slot starts empty
        // whatever its amount.
        rows.push_back(choice(P::modSlotSourceID(slot), name + " Source", ModSource::Off));
        rows.push_back(choice(P::modSlotDestID(slot), name + " Dest", ModDestination::Off));
        // The amount is bipolar, -1..1, default 0.
        rows.push_back(linear(P::modSlotAmountID(slot), name + " Amount", -1.0f, 1.0f, 0.0f));
    }

    // Appending after the loop places the modulation slots between the LFO rows and the voice rows
    // in host order.
    rows.insert(rows.end(), {
                                choice(P::voiceMode, "Voice Mode", VoiceMode::Poly),
                                integer(P::voiceCount, "Voices", 1, 16, 16),
                                linear(P::glideTime, "Glide", 0.0f, 5.0f, 0.0f),
                                choice(P::glideMode, "Glide Mode", GlideMode::Always),
                                integer(P::pitchBendRange, "Pitch Bend Range", 1, 24, 2),

                                toggle(P::driveBypass, "Drive Bypass", true),
                                choice(P::driveType, "Drive Type", DriveType::Soft),
                                linear(P::driveAmount, "Drive Amount", 0.0f, 1.0f, 0.0f),
                                linear(P::driveTone, "Drive Tone", -1.0f, 1.0f, 0.0f),
                                linear(P::driveOutput, "Drive Output", 0.0f, 2.0f, 1.0f),
                                linear(P::driveMix, "Drive Mix", 0.0f, 1.0f, 1.0f),

                                toggle(P::chorusBypass, "Chorus Bypass", true),
                                skewed(P::chorusRate, "Chorus Rate", 0.01f, 10.0f, 0.5f, 0.5f),
                                linear(P::chorusDepth, "Chorus Depth", 0.0f, 1.0f, 0.3f),
                                integer(P::chorusVoices, "Chorus Voices", 2, 4, 2),
                                linear(P::chorusSpread, "Chorus Spread", 0.0f, 1.0f, 0.5f),
                                linear(P::chorusMix, "Chorus Mix", 0.0f, 1.0f, 0.0f),

                                toggle(P::delayBypass, "Delay Bypass", true),
                                skewed(P::delayTimeL, "Delay Time L (ms)", 1.0f, 2000.0f, 250.0f, 250.0f),
                                skewed(P::delayTimeR, "Delay Time R (ms)", 1.0f, 2000.0f, 250.0f, 250.0f),
                                toggle(P::delaySync, "Delay Sync", false),
                                choice(P::delaySyncRateL, "Delay Sync Rate L", SyncDivision::Quarter),
                                choice(P::delaySyncRateR, "Delay Sync Rate R", SyncDivision::Quarter),
                                linear(P::delayFeedback, "Delay Feedback", 0.0f, 1.0f, 0.3f),
                                linear(P::delayTone, "Delay Tone", -1.0f, 1.0f, 0.0f),
                                toggle(P::delayPingPong, "Delay Ping-Pong", false),
                                linear(P::delayMix, "Delay Mix", 0.0f, 1.0f, 0.0f),

                                toggle(P::reverbBypass, "Reverb Bypass", true),
                                linear(P::reverbSize, "Reverb Size", 0.0f, 1.0f, 0.5f),
                                linear(P::reverbDamping, "Reverb Damping", 0.0f, 1.0f, 0.5f),
                                linear(P::reverbPredelay, "Reverb Pre-Delay (ms)", 0.0f, 500.0f, 0.0f),
                                linear(P::reverbWidth, "Reverb Width", 0.0f, 1.0f, 1.0f),
                                linear(P::reverbMix, "Reverb Mix", 0.0f, 1.0f, 0.0f),

                                linear(P::masterVolume, "Master Volume (dB)", -10.0f, 6.0f, 0.0f),
                                linear(P::masterPan, "Master Pan", -1.0f, 1.0f, 0.0f),
                            });

    // The count is 36 oscillator, 8 source, 7 filter, 18 envelope, 16 LFO, 24 modulation, 5 voice,
    // 28 effect and 2 master rows. The check runs only in debug builds, so a miscount passes
    // silently in release.
    jassert(rows.size() == 144);
    return rows;
}
} // namespace

// A centre of 0 or below means linear. Otherwise the skew is chosen so that centre's normalised
// position is exactly 0.5.
juce::NormalisableRange<float> ParameterSpec::getRange() const
{
    // The explicit interval of 0 keeps the parameter continuous; the short constructor would quantise to 0.01.
    if (centre <= 0.0f)
        return {minimum, maximum, 0.0f, 1.0f};
    // The skew is ln 0.5 divided by the ln of centre's fraction of the range. For the cutoff,
    // (1000 - 20) / 19980 ≈ 0.0490 and its ln ≈ -3.015, so the skew ≈ 0.693 / 3.015 ≈ 0.23.
    // Raising 0.0490 to the power 0.23 gives 0.5, which puts 1000 at mid-travel.
    const float skew = std::log(0.5f) / std::log((centre - minimum) / (maximum - minimum));
    // An interval of 0 keeps the range continuous, and false makes the skew one-sided from the
    // minimum rather than symmetric about the middle.
    return {minimum, maximum, 0.0f, skew, false};
}

// Each call yields a fresh parameter object owned by the caller, and every parameter gets version
// hint 1 in its ParameterID.
std::unique_ptr<juce::RangedAudioParameter> ParameterSpec::createParameter() const
{
    const juce::ParameterID parameterID(id, 1);
    switch (kind)
    {
        // The casts only undo integer()'s float storage, so no rounding is involved.
        case Kind::Int:
            return std::make_unique<SteppedIntParameter>(parameterID, name, (int)minimum, (int)maximum,
                                                         (int)defaultValue);
        case Kind::Bool:
            // Toggle defaults are stored as exactly 0 or 1, so the 0.5 threshold only recovers the
            // bool.
            return std::make_unique<juce::AudioParameterBool>(parameterID, name, defaultValue > 0.5f);
        case Kind::Choice:
            // The default is an index into labels, as choice() stored it.
            return std::make_unique<juce::AudioParameterChoice>(parameterID, name, labels, (int)defaultValue);
        // Float rows break out to the shared return below, which takes its range from getRange.
        case Kind::Float:
            break;
    }
    return std::make_unique<juce::AudioParameterFloat>(parameterID, name, getRange(), defaultValue);
}

const std::vector<ParameterSpec>& getParameterTable()
{
    // A function-local static is built once, on the first call, and the language guards its
    // initialisation against concurrent first calls. Later calls return the same vector.
    static const std::vector<ParameterSpec> table = makeParameterTable();
    return table;
}
} // namespace Qorv
