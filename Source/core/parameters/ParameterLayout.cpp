#include "core/parameters/ParameterLayout.h"

#include "core/parameters/ParamIDs.h"
#include "core/parameters/ParameterChoices.h"

#include <cmath>

namespace
{
juce::NormalisableRange<float> linearRange(float start, float end)
{
    // The explicit range keeps the parameter continuous; the short constructor would quantise to 0.01.
    return juce::NormalisableRange<float>(start, end, 0.0f, 1.0f);
}

void addFloat(ParameterLayout& layout, const juce::String& id, const juce::String& name,
              juce::NormalisableRange<float> range, float defaultValue)
{
    layout.add(std::make_unique<juce::AudioParameterFloat>(makeParameterID(id), name, range, defaultValue));
}

void addInt(ParameterLayout& layout, const juce::String& id, const juce::String& name, int lo, int hi, int def)
{
    layout.add(std::make_unique<juce::AudioParameterInt>(makeParameterID(id), name, lo, hi, def));
}

void addBool(ParameterLayout& layout, const juce::String& id, const juce::String& name, bool def)
{
    layout.add(std::make_unique<juce::AudioParameterBool>(makeParameterID(id), name, def));
}

void addChoice(ParameterLayout& layout, const juce::String& id, const juce::String& name,
               const juce::StringArray& choices, int def)
{
    layout.add(std::make_unique<juce::AudioParameterChoice>(makeParameterID(id), name, choices, def));
}
} // namespace

juce::NormalisableRange<float> makeSkewedRange(float start, float end, float centre)
{
    const float skew = std::log(0.5f) / std::log((centre - start) / (end - start));
    return juce::NormalisableRange<float>(start, end, 0.0f, skew, false);
}

juce::ParameterID makeParameterID(const juce::String& identifier)
{
    return juce::ParameterID(identifier, 1);
}

void addOscillatorParameters(ParameterLayout& layout, const juce::String& prefix, int number)
{
    const juce::String name = "OSC " + juce::String(number) + " ";
    auto id = [&prefix](const char* suffix) { return prefix + suffix; };

    addChoice(layout, id("_mode"), name + "Mode", getOscModeChoices(), 0);
    addChoice(layout, id("_waveform"), name + "Wave", getOscWaveChoices(), 0);
    addFloat(layout, id("_pulse_width"), name + "Pulse Width", linearRange(0.0f, 100.0f), 50.0f);
    addFloat(layout, id("_drift"), name + "Drift", linearRange(0.0f, 100.0f), 25.0f);
    addInt(layout, id("_unison_voices"), name + "Unison Voices", 1, 8, 7);
    addFloat(layout, id("_unison_detune"), name + "Unison Detune", linearRange(0.0f, 100.0f), 25.0f);
    addFloat(layout, id("_unison_blend"), name + "Unison Blend", linearRange(0.0f, 100.0f), 50.0f);
    addFloat(layout, id("_unison_spread"), name + "Unison Spread", linearRange(0.0f, 100.0f), 50.0f);
    addBool(layout, id("_unison_phase"), name + "Phase Reset", false);
    addInt(layout, id("_octave"), name + "Octave", -2, 2, 0);
    addInt(layout, id("_semi"), name + "Semi", -12, 12, 0);
    addFloat(layout, id("_fine"), name + "Fine", linearRange(-100.0f, 100.0f), 0.0f);
    addFloat(layout, id("_level"), name + "Level", linearRange(0.0f, 1.0f), 0.75f);
    addFloat(layout, id("_pan"), name + "Pan", linearRange(-1.0f, 1.0f), 0.0f);
    addInt(layout, id("_wt_table"), name + "WT Table", 0, 63, 0);
    addFloat(layout, id("_wt_position"), name + "WT Position", linearRange(0.0f, 100.0f), 0.0f);
    addChoice(layout, id("_wt_warp_mode"), name + "WT Warp", getWarpModeChoices(), 0);
    addFloat(layout, id("_wt_warp_amount"), name + "WT Warp Amount", linearRange(-100.0f, 100.0f), 0.0f);
}

void addEnvelopeParameters(ParameterLayout& layout, const EnvelopeIDs& ids, const juce::String& namePrefix,
                           const EnvelopeDefaults& defaults)
{
    const auto timeRange = makeSkewedRange(0.0f, 10.0f, 0.5f);
    addFloat(layout, ids.attack, namePrefix + " Attack", timeRange, defaults.attack);
    addFloat(layout, ids.decay, namePrefix + " Decay", timeRange, defaults.decay);
    addFloat(layout, ids.sustain, namePrefix + " Sustain", linearRange(0.0f, 1.0f), defaults.sustain);
    addFloat(layout, ids.release, namePrefix + " Release", timeRange, defaults.release);
    addFloat(layout, ids.velocity, namePrefix + " Velocity", linearRange(0.0f, 1.0f), 0.0f);
    addChoice(layout, ids.curve, namePrefix + " Curve", getEnvelopeCurveChoices(), defaults.curve);
}

void addLfoParameters(ParameterLayout& layout, const juce::String& prefix, int number)
{
    const juce::String name = "LFO " + juce::String(number) + " ";
    auto id = [&prefix](const char* suffix) { return prefix + suffix; };

    addChoice(layout, id("_shape"), name + "Shape", getLfoShapeChoices(), 0);
    addFloat(layout, id("_rate_free"), name + "Rate (Hz)", makeSkewedRange(0.01f, 50.0f, 1.0f), 1.0f);
    addChoice(layout, id("_rate_sync"), name + "Rate (Sync)", getSyncRateChoices(), 12);
    addBool(layout, id("_sync_enabled"), name + "Sync", false);
    addBool(layout, id("_retrigger"), name + "Retrigger", true);
    addFloat(layout, id("_fade_in"), name + "Fade In", linearRange(0.0f, 5.0f), 0.0f);
    addFloat(layout, id("_phase"), name + "Phase", linearRange(-180.0f, 180.0f), 0.0f);
    addFloat(layout, id("_amount"), name + "Amount", linearRange(0.0f, 1.0f), 0.0f);
}

ParameterLayout createQorvParameterLayout()
{
    namespace P = ParamIDs;
    ParameterLayout layout;

    addOscillatorParameters(layout, "osc1", 1);
    addOscillatorParameters(layout, "osc2", 2);

    addChoice(layout, P::subWaveform, "Sub Wave", getSubWaveChoices(), 0);
    addInt(layout, P::subOctave, "Sub Octave", -2, 0, -1);
    addFloat(layout, P::subLevel, "Sub Level", linearRange(0.0f, 1.0f), 0.0f);
    addChoice(layout, P::noiseColor, "Noise Color", getNoiseColourChoices(), 0);
    addFloat(layout, P::noiseFilter, "Noise Filter", linearRange(0.0f, 1.0f), 0.5f);
    addFloat(layout, P::noiseLevel, "Noise Level", linearRange(0.0f, 1.0f), 0.0f);
    addBool(layout, P::ringEnabled, "Ring Mod", false);
    addFloat(layout, P::ringLevel, "Ring Mod Level", linearRange(0.0f, 1.0f), 0.0f);

    addChoice(layout, P::filterType, "Filter Type", getFilterTypeChoices(), 0);
    addFloat(layout, P::filterCutoff, "Filter Cutoff", makeSkewedRange(20.0f, 20000.0f, 1000.0f), 8000.0f);
    addFloat(layout, P::filterResonance, "Filter Resonance", linearRange(0.0f, 1.0f), 0.1f);
    addFloat(layout, P::filterDrive, "Filter Drive", linearRange(0.0f, 1.0f), 0.0f);
    addFloat(layout, P::filterKeyTrack, "Filter Key Track", linearRange(-1.0f, 1.0f), 0.0f);
    addFloat(layout, P::filterEnvAmount, "Filter Env Amount", linearRange(-1.0f, 1.0f), 0.0f);
    addFloat(layout, P::filterVelEnv, "Filter Vel->Env", linearRange(0.0f, 1.0f), 0.0f);

    addEnvelopeParameters(layout,
                          {P::ampAttack, P::ampDecay, P::ampSustain, P::ampRelease, P::ampVelocity, P::ampCurve}, "Amp",
                          {0.005f, 0.1f, 0.8f, 0.1f, 1});
    addEnvelopeParameters(layout,
                          {P::filterEnvAttack, P::filterEnvDecay, P::filterEnvSustain, P::filterEnvRelease,
                           P::filterEnvVelocity, P::filterEnvCurve},
                          "Filter Env", {0.001f, 0.2f, 0.0f, 0.1f, 1});
    addEnvelopeParameters(
        layout,
        {P::modEnvAttack, P::modEnvDecay, P::modEnvSustain, P::modEnvRelease, P::modEnvVelocity, P::modEnvCurve},
        "Mod Env", {0.001f, 0.1f, 1.0f, 0.0f, 1});

    addLfoParameters(layout, "lfo1", 1);
    addLfoParameters(layout, "lfo2", 2);

    for (int slot = 1; slot <= P::numModSlots; ++slot)
    {
        const juce::String name = "Mod " + juce::String(slot);
        addChoice(layout, P::modSlotSourceID(slot), name + " Source", getModSourceChoices(), 0);
        addChoice(layout, P::modSlotDestID(slot), name + " Dest", getModDestinationChoices(), 0);
        addFloat(layout, P::modSlotAmountID(slot), name + " Amount", linearRange(-1.0f, 1.0f), 0.0f);
    }

    addChoice(layout, P::voiceMode, "Voice Mode", getVoiceModeChoices(), 0);
    addInt(layout, P::voiceCount, "Voices", 1, 16, 16);
    addFloat(layout, P::glideTime, "Glide", linearRange(0.0f, 5.0f), 0.0f);
    addChoice(layout, P::glideMode, "Glide Mode", getGlideModeChoices(), 0);
    addInt(layout, P::pitchBendRange, "Pitch Bend Range", 1, 24, 2);

    addBool(layout, P::driveBypass, "Drive Bypass", true);
    addChoice(layout, P::driveType, "Drive Type", getDriveTypeChoices(), 0);
    addFloat(layout, P::driveAmount, "Drive Amount", linearRange(0.0f, 1.0f), 0.0f);
    addFloat(layout, P::driveTone, "Drive Tone", linearRange(-1.0f, 1.0f), 0.0f);
    addFloat(layout, P::driveOutput, "Drive Output", linearRange(0.0f, 2.0f), 1.0f);
    addFloat(layout, P::driveMix, "Drive Mix", linearRange(0.0f, 1.0f), 1.0f);

    addBool(layout, P::chorusBypass, "Chorus Bypass", true);
    addFloat(layout, P::chorusRate, "Chorus Rate", makeSkewedRange(0.01f, 10.0f, 0.5f), 0.5f);
    addFloat(layout, P::chorusDepth, "Chorus Depth", linearRange(0.0f, 1.0f), 0.3f);
    addInt(layout, P::chorusVoices, "Chorus Voices", 2, 4, 2);
    addFloat(layout, P::chorusSpread, "Chorus Spread", linearRange(0.0f, 1.0f), 0.5f);
    addFloat(layout, P::chorusMix, "Chorus Mix", linearRange(0.0f, 1.0f), 0.0f);

    addBool(layout, P::delayBypass, "Delay Bypass", true);
    addFloat(layout, P::delayTimeL, "Delay Time L (ms)", makeSkewedRange(1.0f, 2000.0f, 250.0f), 250.0f);
    addFloat(layout, P::delayTimeR, "Delay Time R (ms)", makeSkewedRange(1.0f, 2000.0f, 250.0f), 250.0f);
    addBool(layout, P::delaySync, "Delay Sync", false);
    addChoice(layout, P::delaySyncRateL, "Delay Sync Rate L", getSyncRateChoices(), 12);
    addChoice(layout, P::delaySyncRateR, "Delay Sync Rate R", getSyncRateChoices(), 12);
    addFloat(layout, P::delayFeedback, "Delay Feedback", linearRange(0.0f, 1.0f), 0.3f);
    addFloat(layout, P::delayTone, "Delay Tone", linearRange(-1.0f, 1.0f), 0.0f);
    addBool(layout, P::delayPingPong, "Delay Ping-Pong", false);
    addFloat(layout, P::delayMix, "Delay Mix", linearRange(0.0f, 1.0f), 0.0f);

    addBool(layout, P::reverbBypass, "Reverb Bypass", true);
    addFloat(layout, P::reverbSize, "Reverb Size", linearRange(0.0f, 1.0f), 0.5f);
    addFloat(layout, P::reverbDamping, "Reverb Damping", linearRange(0.0f, 1.0f), 0.5f);
    addFloat(layout, P::reverbPredelay, "Reverb Pre-Delay (ms)", linearRange(0.0f, 500.0f), 0.0f);
    addFloat(layout, P::reverbWidth, "Reverb Width", linearRange(0.0f, 1.0f), 1.0f);
    addFloat(layout, P::reverbMix, "Reverb Mix", linearRange(0.0f, 1.0f), 0.0f);

    addFloat(layout, P::masterVolume, "Master Volume (dB)", linearRange(-10.0f, 6.0f), 0.0f);
    addFloat(layout, P::masterPan, "Master Pan", linearRange(-1.0f, 1.0f), 0.0f);

    return layout;
}
