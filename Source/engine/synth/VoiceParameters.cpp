/*
 * Ties every field of VoiceParameters to one parameter of a JUCE AudioProcessorValueTreeState,
 * looked up by its ID in ParamIDs. File-local helpers bind the repeated groups: one call per
 * oscillator, envelope and LFO, each handed that group's own ID set. The modulation slots are
 * bound in a loop with numbered IDs. The tree's address is stored only after every field has been
 * bound.
 */
#include "engine/synth/VoiceParameters.h"

#include "parameters/ParamIDs.h"

namespace Qorv
{
namespace
{
using Tree = juce::AudioProcessorValueTreeState;

// One helper serves both oscillators, so osc1 and osc2 differ only in the ID set passed in, and a
// field added to the Oscillator group needs one more line here.
void bindOscillator(VoiceParameters::Oscillator& o, Tree& t, const ParamIDs::OscillatorIDs& ids)
{
    o.mode.bind(t, ids.mode);
    o.waveform.bind(t, ids.waveform);
    o.pulseWidth.bind(t, ids.pulseWidth);
    o.drift.bind(t, ids.drift);
    o.unisonVoices.bind(t, ids.unisonVoices);
    o.unisonDetune.bind(t, ids.unisonDetune);
    o.unisonBlend.bind(t, ids.unisonBlend);
    o.unisonSpread.bind(t, ids.unisonSpread);
    o.unisonPhase.bind(t, ids.unisonPhase);
    o.octave.bind(t, ids.octave);
    o.semi.bind(t, ids.semi);
    o.fine.bind(t, ids.fine);
    o.level.bind(t, ids.level);
    o.pan.bind(t, ids.pan);
    o.wtTable.bind(t, ids.wtTable);
    o.wtPosition.bind(t, ids.wtPosition);
    o.wtWarpMode.bind(t, ids.wtWarpMode);
    o.wtWarpAmount.bind(t, ids.wtWarpAmount);
}

void bindEnvelope(VoiceParameters::Envelope& e, Tree& t, const ParamIDs::EnvelopeIDs& ids)
{
    e.attack.bind(t, ids.attack);
    e.decay.bind(t, ids.decay);
    e.sustain.bind(t, ids.sustain);
    e.release.bind(t, ids.release);
    e.velocity.bind(t, ids.velocity);
    e.curve.bind(t, ids.curve);
}

void bindLfo(VoiceParameters::Lfo& l, Tree& t, const ParamIDs::LfoIDs& ids)
{
    l.shape.bind(t, ids.shape);
    l.rateFree.bind(t, ids.rateFree);
    l.rateSync.bind(t, ids.rateSync);
    l.syncEnabled.bind(t, ids.syncEnabled);
    l.retrigger.bind(t, ids.retrigger);
    l.fadeIn.bind(t, ids.fadeIn);
    l.phase.bind(t, ids.phase);
    l.amount.bind(t, ids.amount);
}
} // namespace

void VoiceParameters::bind(juce::AudioProcessorValueTreeState& t)
{
    namespace P = ParamIDs;
    bindOscillator(osc1, t, P::osc1);
    bindOscillator(osc2, t, P::osc2);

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

    bindEnvelope(ampEnv, t, P::ampEnv);
    bindEnvelope(filterEnv, t, P::filterEnv);
    bindEnvelope(modEnv, t, P::modEnv);
    bindLfo(lfo1, t, P::lfo1);
    bindLfo(lfo2, t, P::lfo2);

    // Fails the build when the slot array and the number of slot IDs differ, instead of leaving
    // slots unbound or asking for IDs with no parameter behind them.
    static_assert(std::tuple_size_v<decltype(slots)> == P::numModSlots);
    for (int i = 0; i < (int)slots.size(); ++i)
    {
        // Slot IDs are numbered from 1, so slots[0] takes modSlotSourceID(1) and slots[7] takes
        // modSlotSourceID(8).
        slots[(size_t)i].source.bind(t, P::modSlotSourceID(i + 1));
        slots[(size_t)i].destination.bind(t, P::modSlotDestID(i + 1));
        slots[(size_t)i].amount.bind(t, P::modSlotAmountID(i + 1));
    }

    pitchBendRange.bind(t, P::pitchBendRange);
    glideTime.bind(t, P::glideTime);
    glideMode.bind(t, P::glideMode);
    // Set as the last step, so the tree is recorded only once every field above is bound.
    tree = &t;
}
} // namespace Qorv
