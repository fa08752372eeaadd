#include "engine/synth/VoiceParameters.h"

#include "core/parameters/ParamIDs.h"

namespace Qorv
{
namespace
{
void bindOscillator(VoiceParameters::Oscillator& o, juce::AudioProcessorValueTreeState& t, const juce::String& prefix)
{
    o.mode.bind(t, prefix + "_mode");
    o.waveform.bind(t, prefix + "_waveform");
    o.pulseWidth.bind(t, prefix + "_pulse_width");
    o.drift.bind(t, prefix + "_drift");
    o.unisonVoices.bind(t, prefix + "_unison_voices");
    o.unisonDetune.bind(t, prefix + "_unison_detune");
    o.unisonBlend.bind(t, prefix + "_unison_blend");
    o.unisonSpread.bind(t, prefix + "_unison_spread");
    o.unisonPhase.bind(t, prefix + "_unison_phase");
    o.octave.bind(t, prefix + "_octave");
    o.semi.bind(t, prefix + "_semi");
    o.fine.bind(t, prefix + "_fine");
    o.level.bind(t, prefix + "_level");
    o.pan.bind(t, prefix + "_pan");
    o.wtTable.bind(t, prefix + "_wt_table");
    o.wtPosition.bind(t, prefix + "_wt_position");
    o.wtWarpMode.bind(t, prefix + "_wt_warp_mode");
    o.wtWarpAmount.bind(t, prefix + "_wt_warp_amount");
}

void bindEnvelope(VoiceParameters::Envelope& e, juce::AudioProcessorValueTreeState& t, const juce::String& prefix)
{
    e.attack.bind(t, prefix + "attack");
    e.decay.bind(t, prefix + "decay");
    e.sustain.bind(t, prefix + "sustain");
    e.release.bind(t, prefix + "release");
    e.velocity.bind(t, prefix + "velocity");
    e.curve.bind(t, prefix + "curve");
}

void bindLfo(VoiceParameters::Lfo& l, juce::AudioProcessorValueTreeState& t, const juce::String& prefix)
{
    l.shape.bind(t, prefix + "_shape");
    l.rateFree.bind(t, prefix + "_rate_free");
    l.rateSync.bind(t, prefix + "_rate_sync");
    l.syncEnabled.bind(t, prefix + "_sync_enabled");
    l.retrigger.bind(t, prefix + "_retrigger");
    l.fadeIn.bind(t, prefix + "_fade_in");
    l.phase.bind(t, prefix + "_phase");
    l.amount.bind(t, prefix + "_amount");
}
} // namespace

VoiceParameters& VoiceParameters::operator=(juce::AudioProcessorValueTreeState* newTree)
{
    tree = newTree;
    if (tree == nullptr)
        return *this;

    namespace P = ParamIDs;
    auto& t = *tree;
    bindOscillator(osc1, t, "osc1");
    bindOscillator(osc2, t, "osc2");

    subWaveform.bind(t, P::subWaveform);
    subOctave.bind(t, P::subOctave);
    subLevel.bind(t, P::subLevel);
    noiseColor.bind(t, P::noiseColor);
    noiseFilter.bind(t, P::noiseFilter);
    noiseLevel.bind(t, P::noiseLevel);
    ringEnabled.bind(t, P::ringEnabled);
    ringLevel.bind(t, P::ringLevel);

    filterType.bind(t, P::filterType);
    filterCutoff.bind(t, P::filterCutoff);
    filterResonance.bind(t, P::filterResonance);
    filterDrive.bind(t, P::filterDrive);
    filterKeyTrack.bind(t, P::filterKeyTrack);
    filterEnvAmount.bind(t, P::filterEnvAmount);
    filterVelEnv.bind(t, P::filterVelEnv);

    bindEnvelope(ampEnv, t, "amp_");
    bindEnvelope(filterEnv, t, "filterEnv_");
    bindEnvelope(modEnv, t, "modEnv_");
    bindLfo(lfo1, t, "lfo1");
    bindLfo(lfo2, t, "lfo2");

    for (int i = 0; i < (int)slots.size(); ++i)
    {
        slots[(size_t)i].source.bind(t, P::modSlotSourceID(i + 1));
        slots[(size_t)i].destination.bind(t, P::modSlotDestID(i + 1));
        slots[(size_t)i].amount.bind(t, P::modSlotAmountID(i + 1));
    }

    pitchBendRange.bind(t, P::pitchBendRange);
    glideTime.bind(t, P::glideTime);
    glideMode.bind(t, P::glideMode);
    return *this;
}
} // namespace Qorv
