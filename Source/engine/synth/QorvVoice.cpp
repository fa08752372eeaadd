#include "engine/synth/QorvVoice.h"

#include "core/foundation/FastExp.h"
#include "core/foundation/PanLaw.h"
#include "core/foundation/SafeMath.h"
#include "engine/synth/QorvSound.h"
#include "engine/wavetable/WavetableBank.h"

#include <algorithm>
#include <array>

namespace Qorv
{
namespace
{
constexpr float middleC = 60.0f;
// Octaves of cutoff movement per unit of the cutoff destination and of the filter envelope.
constexpr float cutoffOctavesPerUnit = 6.0f;
// Semitones of pitch per unit of the pitch destinations.
constexpr float pitchSemitonesPerUnit = 24.0f;
// Octaves of LFO rate per unit of the rate destinations.
constexpr float lfoRateOctavesPerUnit = 4.0f;

// A parameter value as an int toward zero, held to [lo, hi] first so that no float-to-int conversion overflows.
int truncated(float value, int lo, int hi) noexcept
{
    return (int)clampFinite(value, (float)lo, (float)hi);
}

float clamp01(float value) noexcept
{
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

float clampBipolar(float value) noexcept
{
    return value > -1.0f ? (value < 1.0f ? value : 1.0f) : -1.0f;
}

float pitchWheelToBend(int wheel) noexcept
{
    return (float)(juce::jlimit(0, 16383, wheel) - 8192) / 8192.0f;
}

// Lays out a unison ensemble only when one of its settings changed: the layout costs a power, a sine and a
// cosine per unison voice.
void applyUnison(UnisonEnsemble& osc, int numVoices, float detune, float blend, float spread) noexcept
{
    if (osc.numVoices == numVoices && osc.detune == detune && osc.blend == blend && osc.spread == spread)
        return;
    osc.numVoices = numVoices;
    osc.detune = detune;
    osc.blend = blend;
    osc.spread = spread;
    osc.updateUnison();
}

// Detune modulation re-lays out the sounding oscillator's unison (a power, a sine and a cosine per unison voice)
// only once the detune has moved by 1/1024 or reaches an end of its range: at the outer unison voices that is at
// most 0.0006 semitone of lag, where a layout per sample would cost more than the oscillator itself. The other
// oscillator of the slot gets the snapshot's detune before it sounds.
void followDetune(UnisonEnsemble& osc, float detune) noexcept
{
    constexpr float step = 1.0f / 1024.0f;
    const float change = std::abs(detune - osc.detune);
    if (change >= step || (change > 0.0f && (detune == 0.0f || detune == 1.0f)))
        osc.setDetune(detune);
}
} // namespace

QorvVoice::QorvVoice()
{
    random.setSeedRandomly();
    sources[modSourceVelocity] = 1.0f;
    sources[modSourceNote] = 0.5f;
    // Until the processor prepares it (the framework reports a rate of 0 until then) the voice runs at 48000 Hz.
    prepareMembers(defaultSampleRate);
}

bool QorvVoice::canPlaySound(juce::SynthesiserSound* sound)
{
    return dynamic_cast<QorvSound*>(sound) != nullptr;
}

//==============================================================================
void QorvVoice::prepareMembers(double newSampleRate)
{
    sampleRate = usableSampleRate(newSampleRate);
    analogOsc1.prepare(sampleRate);
    analogOsc2.prepare(sampleRate);
    wavetableOsc1.prepare(sampleRate);
    wavetableOsc2.prepare(sampleRate);
    subOsc.prepare(sampleRate);
    noise.prepare(sampleRate);
    filters.prepare(sampleRate);
    ampEnvelope.prepare(sampleRate);
    filterEnvelope.prepare(sampleRate);
    modEnvelope.prepare(sampleRate);
    lfo1.prepare(sampleRate);
    lfo2.prepare(sampleRate);
}

void QorvVoice::prepare(double newSampleRate)
{
    prepareMembers(newSampleRate);
    setCurrentPlaybackSampleRate(sampleRate);
    random.setSeedRandomly();
}

//==============================================================================
void QorvVoice::startNote(int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition)
{
    // The note plays the patch as it is now, not as this voice's last block left it.
    updateParameters();

    startedNote = midiNoteNumber;
    soundingNote = midiNoteNumber;
    sources[modSourceVelocity] = clampFinite(velocity, 0.0f, 1.0f);
    sources[modSourceNote] = (float)midiNoteNumber / 127.0f;
    sources[modSourceRandom] = random.nextFloat() * 2.0f - 1.0f;

    // Glide mode Always glides from wherever this voice's pitch stands; otherwise a fresh note starts in place.
    if (!(glideMode == 0 && glideTime > minimumGlideTime))
        currentPitch = (float)midiNoteNumber;
    targetPitch = (float)midiNoteNumber;
    sources[modSourcePitchBend] = pitchWheelToBend(currentPitchWheelPosition);
    updateFrequencies();

    const std::array<UnisonEnsemble*, 4> oscillators{&analogOsc1, &analogOsc2, &wavetableOsc1, &wavetableOsc2};
    for (auto* osc : oscillators)
    {
        osc->pitchModSemitones = 0.0f;
        osc->resetPhases();
    }
    analogOsc1.setPulseWidth(slot1.pulseWidth);
    analogOsc2.setPulseWidth(slot2.pulseWidth);

    noise.reset();
    filters.reset();
    subOsc.resetPhase();

    // The previous note's amount and rate modulation must not reach this note's first sample.
    lfo1Settings.amountMod = lfo1Settings.rateMod = 0.0f;
    lfo2Settings.amountMod = lfo2Settings.rateMod = 0.0f;
    restartModulators();
}

void QorvVoice::restartModulators()
{
    const float velocity = sources[modSourceVelocity];
    ampEnvelope.noteOn(velocity);
    filterEnvelope.noteOn(velocity);
    modEnvelope.noteOn(velocity);
    lfo1.noteOn();
    lfo2.noteOn();
}

void QorvVoice::stopNote(float, bool allowTailOff)
{
    if (allowTailOff)
    {
        ampEnvelope.noteOff();
        filterEnvelope.noteOff();
        modEnvelope.noteOff();
        return;
    }

    ampEnvelope.clear();
    soundingNote = -1;
    clearCurrentNote();
    filterEnvelope.clear();
    modEnvelope.clear();
}

void QorvVoice::legatoNoteChange(int midiNoteNumber, float velocity, bool retrigger)
{
    updateParameters();

    soundingNote = midiNoteNumber;
    targetPitch = (float)midiNoteNumber;
    sources[modSourceVelocity] = clampFinite(velocity, 0.0f, 1.0f);

    // A legato change glides in either glide mode; without a glide time the pitch moves at once.
    if (glideTime <= minimumGlideTime)
    {
        currentPitch = targetPitch;
        updateFrequencies();
    }

    if (retrigger)
    {
        sources[modSourceNote] = (float)midiNoteNumber / 127.0f;
        sources[modSourceRandom] = random.nextFloat() * 2.0f - 1.0f;
        restartModulators();
    }
}

void QorvVoice::setControllerSources(float modWheel, float aftertouch)
{
    sources[modSourceModWheel] = clampFinite(modWheel, 0.0f, 1.0f);
    sources[modSourceAftertouch] = clampFinite(aftertouch, 0.0f, 1.0f);
}

bool QorvVoice::isAmpEnvelopeReleasingOrIdle() const
{
    const int stage = ampEnvelope.getStage();
    return stage == Envelope::Release || stage == Envelope::Idle;
}

float QorvVoice::getSourceValue(int source) const noexcept
{
    return juce::isPositiveAndBelow(source, (int)numModSources) ? sources[(size_t)source] : 0.0f;
}

//==============================================================================
void QorvVoice::pitchWheelMoved(int newPitchWheelValue)
{
    sources[modSourcePitchBend] = pitchWheelToBend(newPitchWheelValue);
    if (startedNote >= 0)
        updateFrequencies();
}

void QorvVoice::controllerMoved(int controllerNumber, int newControllerValue)
{
    if (controllerNumber == 1)
        sources[modSourceModWheel] = (float)juce::jlimit(0, 127, newControllerValue) / 127.0f;
}

void QorvVoice::channelPressureChanged(int newChannelPressureValue)
{
    sources[modSourceAftertouch] = (float)juce::jlimit(0, 127, newChannelPressureValue) / 127.0f;
}

//==============================================================================
float QorvVoice::slotFrequency(float pitch, float transpose) const noexcept
{
    const float hz = 440.0f * std::exp2((pitch + transpose - 69.0f) / 12.0f);
    return clampFinite(hz, UnisonEnsemble::minimumFrequency, UnisonEnsemble::maximumFrequency,
                       UnisonEnsemble::minimumFrequency);
}

void QorvVoice::updateFrequencies()
{
    const float pitch = currentPitch + (float)pitchBendRange * sources[modSourcePitchBend];
    const float f1 = slotFrequency(pitch, slot1.transpose);
    const float f2 = slotFrequency(pitch, slot2.transpose);
    analogOsc1.setFrequency(f1);
    wavetableOsc1.setFrequency(f1);
    analogOsc2.setFrequency(f2);
    wavetableOsc2.setFrequency(f2);
    subOsc.setBaseFrequency(slotFrequency(pitch, 0.0f));
}

void QorvVoice::advanceGlide(int numSamples)
{
    if (glideTime <= minimumGlideTime)
    {
        if (currentPitch != targetPitch)
        {
            currentPitch = targetPitch;
            updateFrequencies();
        }
        return;
    }

    const float distance = targetPitch - currentPitch;
    if (numSamples <= 0 || std::abs(distance) < 1.0e-4f)
        return;

    // An exponential approach with the glide time as its time constant, exact whatever the step length: an
    // octave glide has 12 e^-1 semitones left after one glide time.
    const double remaining = std::exp(-(double)numSamples / (sampleRate * (double)glideTime));
    currentPitch = targetPitch - distance * (float)remaining;
    updateFrequencies();
}

//==============================================================================
void QorvVoice::readOscillatorSlot(const VoiceParameters::Oscillator& p, SlotSettings& s, AnalogOscillator& analog,
                                   WavetableOscillator& wavetable)
{
    analog.waveform = truncated(p.waveform.get(), 0, AnalogOscillator::Noise);
    s.pulseWidth = p.pulseWidth.get() * 0.01f;

    const int numVoices = truncated(p.unisonVoices.get(), 1, UnisonEnsemble::maxVoices);
    s.detune = clamp01(p.unisonDetune.get() * 0.01f);
    const float blend = clamp01(p.unisonBlend.get() * 0.01f);
    const float spread = clamp01(p.unisonSpread.get() * 0.01f);
    const float drift = clamp01(p.drift.get() * 0.01f);
    const bool phaseReset = p.unisonPhase.isOn();
    applyUnison(analog, numVoices, s.detune, blend, spread);
    applyUnison(wavetable, numVoices, s.detune, blend, spread);
    analog.drift = wavetable.drift = drift;
    analog.phaseReset = wavetable.phaseReset = phaseReset;

    s.level = clampFinite(p.level.get(), 0.0f, 1.0f);
    s.transpose = (float)(truncated(p.octave.get(), -4, 4) * 12 + truncated(p.semi.get(), -24, 24)) +
                  clampFinite(p.fine.get(), -100.0f, 100.0f, 0.0f) * 0.01f;
    s.pan = clampFinite(p.pan.get(), -1.0f, 1.0f, 0.0f);
    s.mode = truncated(p.mode.get() + 0.5f, 0, 1);

    if (wavetableBank != nullptr)
        wavetable.table = wavetableBank->getTableForParameter(p.wtTable.get());
    s.wtPosition = clamp01(p.wtPosition.get() * 0.01f);
    wavetable.warpMode = truncated(p.wtWarpMode.get(), 0, WavetableOscillator::WarpMirror);
    s.warpAmount = clampBipolar(p.wtWarpAmount.get() * 0.01f);
}

void QorvVoice::readEnvelope(const VoiceParameters::Envelope& p, Envelope& envelope)
{
    envelope.setAttack(p.attack.get());
    envelope.setDecay(p.decay.get());
    envelope.setSustain(p.sustain.get());
    envelope.setRelease(p.release.get());
    envelope.setVelocityAmount(p.velocity.get());
    envelope.setCurve(truncated(p.curve.get(), 0, Envelope::Log));
}

void QorvVoice::readLfo(const VoiceParameters::Lfo& p, Lfo& lfo, LfoSettings& settings)
{
    lfo.setShape(truncated(p.shape.get(), 0, Lfo::Random));
    settings.rateHz = p.syncEnabled.isOn() ? Lfo::tempoSyncedRateHz(p.rateSync.get(), (double)hostBpm)
                                           : clampFinite(p.rateFree.get(), 0.0f, 1.0e6f, Lfo::fallbackRateHz);
    lfo.setRate(settings.rateHz);
    lfo.setRetrigger(p.retrigger.isOn());
    lfo.setFadeIn(p.fadeIn.get());
    lfo.setPhaseDegrees(p.phase.get());
    settings.amount = clamp01(p.amount.get());
    lfo.setAmount(settings.amount);
}

void QorvVoice::updateParameters()
{
    if (parameters.getTree() == nullptr)
        return;
    const auto& p = parameters;

    const float oldTranspose1 = slot1.transpose, oldTranspose2 = slot2.transpose;
    const int oldBendRange = pitchBendRange;

    readOscillatorSlot(p.osc1, slot1, analogOsc1, wavetableOsc1);
    readOscillatorSlot(p.osc2, slot2, analogOsc2, wavetableOsc2);

    subOsc.setShape(truncated(p.subWaveform.get(), 0, SubOscillator::Square));
    const int subOctave = truncated(p.subOctave.get(), SubOscillator::minimumOctave, SubOscillator::maximumOctave);
    if (subOctave != subOsc.octave)
        subOsc.setOctave(subOctave);
    subLevel = clampFinite(p.subLevel.get(), 0.0f, 1.0f);

    noise.setType(truncated(p.noiseColor.get(), 0, NoiseSource::Filtered));
    noise.setFilterAmount(p.noiseFilter.get());
    noiseLevel = clampFinite(p.noiseLevel.get(), 0.0f, 1.0f);

    ringEnabled = p.ringEnabled.isOn();
    ringLevel = clampFinite(p.ringLevel.get(), 0.0f, 1.0f);

    const int filterMode = truncated(p.filterType.get(), 0, VoiceFilter::Notch);
    filters.setMode(filterMode);
    filterCutoff = clampFinite(p.filterCutoff.get(), VoiceFilter::minimumCutoff, VoiceFilter::maximumCutoff, 8000.0f);
    filterResonance = clamp01(p.filterResonance.get());
    filterDrive = clamp01(p.filterDrive.get());
    filterEnvAmount = clampBipolar(p.filterEnvAmount.get());
    filterKeyTrack = clampBipolar(p.filterKeyTrack.get());
    filterVelocityAmount = clamp01(p.filterVelEnv.get());

    readEnvelope(p.ampEnv, ampEnvelope);
    readEnvelope(p.filterEnv, filterEnvelope);
    readEnvelope(p.modEnv, modEnvelope);
    readLfo(p.lfo1, lfo1, lfo1Settings);
    readLfo(p.lfo2, lfo2, lfo2Settings);

    for (int i = 0; i < ModMatrix::numSlots; ++i)
    {
        const auto& slot = p.slots[(size_t)i];
        matrix.setSlot(i, slot.source.get(), slot.destination.get(), slot.amount.get());
    }
    matrix.updateActiveSlots();

    pitchBendRange = truncated(p.pitchBendRange.get(), 0, 48);
    glideTime = clampFinite(p.glideTime.get(), 0.0f, 60.0f);
    glideMode = truncated(p.glideMode.get(), 0, 1);

    // A transposition or bend range turned while a note sounds applies to that note from this block on.
    if (startedNote >= 0 &&
        (slot1.transpose != oldTranspose1 || slot2.transpose != oldTranspose2 || pitchBendRange != oldBendRange))
        updateFrequencies();
}

//==============================================================================
void QorvVoice::renderNextBlock(juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (!isVoiceActive())
        return;

    updateParameters();

    if (numSamples > 0 && outputBuffer.getNumChannels() > 0)
    {
        float* left = outputBuffer.getWritePointer(0, startSample);
        float* right = outputBuffer.getNumChannels() > 1 ? outputBuffer.getWritePointer(1, startSample) : nullptr;

        for (int done = 0; done < numSamples && ampEnvelope.isActive();)
        {
            const int length = std::min(stepSize, numSamples - done);
            renderStep(left + done, right != nullptr ? right + done : nullptr, length);
            // The pitch of each step is the one at its start; the glide moves on after it.
            advanceGlide(length);
            done += length;
        }
    }

    if (!ampEnvelope.isActive())
        clearCurrentNote();
}

bool QorvVoice::isLfoFeedback(int destination) noexcept
{
    return destination >= modDestLfo1Amount && destination <= modDestLfo2Rate;
}

void QorvVoice::setMovingSources(int i) noexcept
{
    sources[modSourceLfo1] = lfo1Levels[i];
    sources[modSourceLfo2] = lfo2Levels[i];
    sources[modSourceAmpEnv] = ampLevels[i];
    sources[modSourceFilterEnv] = filterEnvLevels[i];
    sources[modSourceModEnv] = modEnvLevels[i];
}

const float* QorvVoice::movingSource(int source) const noexcept
{
    switch (source)
    {
        case modSourceLfo1:
            return lfo1Levels;
        case modSourceLfo2:
            return lfo2Levels;
        case modSourceAmpEnv:
            return ampLevels;
        case modSourceFilterEnv:
            return filterEnvLevels;
        case modSourceModEnv:
            return modEnvLevels;
        default:
            return nullptr;
    }
}

void QorvVoice::renderStep(float* outLeft, float* outRight, int numSamples)
{
    numSamples = std::min(numSamples, stepSize);
    const ModMatrix& m = matrix;
    const bool anySlot = m.getNumActiveSlots() > 0;

    // Every law that no active slot modulates is applied once per step instead of per sample.
    const bool modLevel1 = m.targets(modDestOsc1Level), modLevel2 = m.targets(modDestOsc2Level);
    const bool modPan1 = m.targets(modDestOsc1Pan), modPan2 = m.targets(modDestOsc2Pan);
    const bool modSub = m.targets(modDestSubLevel), modNoise = m.targets(modDestNoiseLevel);
    const bool modCutoff = m.targets(modDestFilterCutoff), modResonance = m.targets(modDestFilterResonance);
    const bool modDrive = m.targets(modDestFilterDrive), modEnvAmount = m.targets(modDestFilterEnvAmount);
    const bool modLfo1Amount = m.targets(modDestLfo1Amount), modLfo2Amount = m.targets(modDestLfo2Amount);
    const bool modLfo1Rate = m.targets(modDestLfo1Rate), modLfo2Rate = m.targets(modDestLfo2Rate);

    // Pass 1: modulators and the matrix, sample by sample. Amount and rate modulation of the LFOs act one sample
    // late; without a slot on them there is nothing to carry.
    if (!modLfo1Amount)
    {
        lfo1Settings.amountMod = 0.0f;
        lfo1.amount = lfo1Settings.amount;
    }
    if (!modLfo2Amount)
    {
        lfo2Settings.amountMod = 0.0f;
        lfo2.amount = lfo2Settings.amount;
    }
    if (!modLfo1Rate)
    {
        lfo1Settings.rateMod = 0.0f;
        lfo1.setRate(lfo1Settings.rateHz);
    }
    if (!modLfo2Rate)
    {
        lfo2Settings.rateMod = 0.0f;
        lfo2.setRate(lfo2Settings.rateHz);
    }

    // A destination that no slot targets reads 0: its row is never written, so all rows are cleared whenever the
    // set of targeted destinations changes.
    if (m.getTargetMask() != rowsTargetMask)
    {
        for (auto& row : destSums)
            std::fill(row, row + stepSize, 0.0f);
        rowsTargetMask = m.getTargetMask();
    }
    const bool lfoFeedback = modLfo1Amount || modLfo2Amount || modLfo1Rate || modLfo2Rate;
    ModMatrix::Slot feedbackSlots[ModMatrix::numSlots];
    int numFeedbackSlots = 0;
    for (int s = 0; s < m.getNumActiveSlots() && lfoFeedback; ++s)
        if (isLfoFeedback(m.getActiveSlot(s).destination))
            feedbackSlots[numFeedbackSlots++] = m.getActiveSlot(s);

    int n = numSamples;
    for (int i = 0; i < numSamples; ++i)
    {
        if (modLfo1Amount)
            lfo1.amount = clamp01(lfo1Settings.amount + lfo1Settings.amountMod);
        if (modLfo2Amount)
            lfo2.amount = clamp01(lfo2Settings.amount + lfo2Settings.amountMod);
        if (modLfo1Rate)
            lfo1.setRate(lfo1Settings.rateHz * fastExp2(lfoRateOctavesPerUnit * lfo1Settings.rateMod));
        if (modLfo2Rate)
            lfo2.setRate(lfo2Settings.rateHz * fastExp2(lfoRateOctavesPerUnit * lfo2Settings.rateMod));

        ampLevels[i] = ampEnvelope.getNextSample();
        filterEnvLevels[i] = filterEnvelope.getNextSample();
        modEnvLevels[i] = modEnvelope.getNextSample();
        lfo1Levels[i] = lfo1.getNextSample();
        lfo2Levels[i] = lfo2.getNextSample();

        // The LFO amount and rate destinations feed the next sample, so their sums are taken here, sample by
        // sample, in slot order from 0 like every other destination's.
        if (lfoFeedback)
        {
            setMovingSources(i);
            float feedback[4] = {};
            for (int s = 0; s < numFeedbackSlots; ++s)
            {
                const auto& slot = feedbackSlots[s];
                feedback[slot.destination - modDestLfo1Amount] += sources[(size_t)slot.source] * slot.amount;
            }
            for (int d = 0; d < 4; ++d)
                destSums[(size_t)(modDestLfo1Amount + d)][(size_t)i] = feedback[d];
            lfo1Settings.amountMod = feedback[modDestLfo1Amount - modDestLfo1Amount];
            lfo2Settings.amountMod = feedback[modDestLfo2Amount - modDestLfo1Amount];
            lfo1Settings.rateMod = feedback[modDestLfo1Rate - modDestLfo1Amount];
            lfo2Settings.rateMod = feedback[modDestLfo2Rate - modDestLfo1Amount];
        }

        // The voice ends with its amplitude envelope; nothing after that sample is heard.
        if (!ampEnvelope.isActive())
        {
            n = i + 1;
            break;
        }
    }

    // Every other destination's sums, slot by slot over the whole step: the same sums, in the same order, as a
    // sample-by-sample matrix. A source that holds still for the step (velocity, controllers, bend, note, random)
    // gives the same product every sample.
    if (anySlot && n > 0)
    {
        setMovingSources(n - 1);
        for (int s = 0; s < m.getNumActiveSlots(); ++s)
        {
            const int d = m.getActiveSlot(s).destination;
            if (!isLfoFeedback(d))
                std::fill(destSums[(size_t)d], destSums[(size_t)d] + n, 0.0f);
        }
        for (int s = 0; s < m.getNumActiveSlots(); ++s)
        {
            const auto& slot = m.getActiveSlot(s);
            if (isLfoFeedback(slot.destination))
                continue;
            float* row = destSums[(size_t)slot.destination];
            const float* moving = movingSource(slot.source);
            if (moving != nullptr)
                for (int i = 0; i < n; ++i)
                    row[i] += moving[i] * slot.amount;
            else
            {
                const float product = sources[(size_t)slot.source] * slot.amount;
                for (int i = 0; i < n; ++i)
                    row[i] += product;
            }
        }
    }

    // Pass 2: each slot's sounding oscillator renders the step.
    const bool audible1 = slot1.level > 0.0f || modLevel1;
    const bool audible2 = slot2.level > 0.0f || modLevel2;
    if (audible1)
        renderSlot(slot1, analogOsc1, wavetableOsc1, modDestOsc1Pitch, modDestOsc1PulseWidth, modDestOsc1Detune,
                   modDestOsc1WtPosition, modDestOsc1WarpAmount, slotLeft1, slotRight1, n);
    if (audible2)
        renderSlot(slot2, analogOsc2, wavetableOsc2, modDestOsc2Pitch, modDestOsc2PulseWidth, modDestOsc2Detune,
                   modDestOsc2WtPosition, modDestOsc2WarpAmount, slotLeft2, slotRight2, n);

    // Pass 3: levels, pans, sub, noise, ring, the filter pair and the amplitude envelope, sample by sample.
    float panLeft1, panRight1, panLeft2, panRight2;
    constantPowerPan(slot1.pan, panLeft1, panRight1);
    constantPowerPan(slot2.pan, panLeft2, panRight2);
    float gainLeft1 = panLeft1 * slot1.level, gainRight1 = panRight1 * slot1.level;
    float gainLeft2 = panLeft2 * slot2.level, gainRight2 = panRight2 * slot2.level;
    const bool subOn = subLevel > 0.0f || modSub;
    const bool noiseOn = noiseLevel > 0.0f || modNoise;

    // Filter laws (kept simple on purpose):
    // - key tracking moves the cutoff by the pitch's distance from middle C, 1 = one octave per octave;
    // - the filter envelope amount, plus the "Filter Env Amt" destination, held to -1..1, is scaled by velocity as
    //   1 - filter_vel_env x (1 - velocity): at 0 velocity does nothing, at 1 the amount follows velocity;
    // - cutoff = base x 2^(6 x cutoff destination + 6 x filter envelope x amount), held to 20..20000 Hz.
    const float velocityScale = 1.0f - filterVelocityAmount * (1.0f - sources[modSourceVelocity]);
    const float envAmount = filterEnvAmount * velocityScale;
    const float keyTrackOctaves = filterKeyTrack * (currentPitch - middleC) / 12.0f;
    const float trackedCutoff = filterCutoff * fastExp2(keyTrackOctaves);
    const bool cutoffMoves = modCutoff || modEnvAmount || envAmount != 0.0f;
    const auto clampCutoff = [](float hz)
    { return hz > VoiceFilter::minimumCutoff ? std::min(hz, VoiceFilter::maximumCutoff) : VoiceFilter::minimumCutoff; };
    filters.setCutoffAndResonance(clampCutoff(trackedCutoff), filterResonance);
    if (!modDrive)
        filters.setDrive(filterDrive);

    for (int i = 0; i < n; ++i)
    {
        const auto sums = [this, i](int destination) { return destSums[(size_t)destination][(size_t)i]; };

        if (cutoffMoves || modResonance)
        {
            float octaves = cutoffOctavesPerUnit * filterEnvLevels[i] *
                            (modEnvAmount ? clampBipolar(filterEnvAmount + sums(modDestFilterEnvAmount)) * velocityScale
                                          : envAmount);
            if (modCutoff)
                octaves += cutoffOctavesPerUnit * sums(modDestFilterCutoff);
            const float cutoff = cutoffMoves ? clampCutoff(trackedCutoff * fastExp2(octaves)) : filters.getCutoff();
            const float resonance =
                modResonance ? clamp01(filterResonance + sums(modDestFilterResonance)) : filterResonance;
            filters.setCutoffAndResonance(cutoff, resonance);
        }
        if (modDrive)
            filters.setDrive(clamp01(filterDrive + sums(modDestFilterDrive)));

        float left1 = 0.0f, right1 = 0.0f, left2 = 0.0f, right2 = 0.0f;
        if (audible1)
        {
            if (modLevel1 || modPan1)
            {
                const float level = std::max(0.0f, slot1.level + sums(modDestOsc1Level));
                if (modPan1)
                    constantPowerPan(slot1.pan + sums(modDestOsc1Pan), panLeft1, panRight1);
                gainLeft1 = panLeft1 * level;
                gainRight1 = panRight1 * level;
            }
            left1 = slotLeft1[i] * gainLeft1;
            right1 = slotRight1[i] * gainRight1;
        }
        if (audible2)
        {
            if (modLevel2 || modPan2)
            {
                const float level = std::max(0.0f, slot2.level + sums(modDestOsc2Level));
                if (modPan2)
                    constantPowerPan(slot2.pan + sums(modDestOsc2Pan), panLeft2, panRight2);
                gainLeft2 = panLeft2 * level;
                gainRight2 = panRight2 * level;
            }
            left2 = slotLeft2[i] * gainLeft2;
            right2 = slotRight2[i] * gainRight2;
        }

        float mono = 0.0f;
        if (subOn)
            mono += subOsc.getNextSample() * (modSub ? std::max(0.0f, subLevel + sums(modDestSubLevel)) : subLevel);
        if (noiseOn)
            mono +=
                noise.getNextSample() * (modNoise ? std::max(0.0f, noiseLevel + sums(modDestNoiseLevel)) : noiseLevel);

        float inLeft = left2 + left1 + mono;
        float inRight = right2 + right1 + mono;
        if (ringEnabled)
        {
            inLeft += left2 * left1 * ringLevel;
            inRight += right2 * right1 * ringLevel;
        }

        // The filter pair runs after the loop over the whole step, with the coefficients of each sample.
        mixLeft[i] = inLeft;
        mixRight[i] = inRight;
        filters.setRow(i);
    }

    filters.process(mixLeft, mixRight, n);
    for (int i = 0; i < n; ++i)
    {
        const float gain = ampLevels[i] * outputGain;
        outLeft[i] += mixLeft[i] * gain;
        if (outRight != nullptr)
            outRight[i] += mixRight[i] * gain;
    }

    if (n > 0)
    {
        masterVolumeMod = destSums[modDestMasterVolume][(size_t)n - 1];
        masterPanMod = destSums[modDestMasterPan][(size_t)n - 1];
    }
}

void QorvVoice::renderSlot(SlotSettings& slot, AnalogOscillator& analog, WavetableOscillator& wavetable, int pitchDest,
                           int widthDest, int detuneDest, int positionDest, int warpDest, float* left, float* right,
                           int numSamples)
{
    const ModMatrix& m = matrix;
    const bool modPitch = m.targets(pitchDest), modWidth = m.targets(widthDest), modDetune = m.targets(detuneDest);

    if (slot.mode == 1)
    {
        const bool modPosition = m.targets(positionDest), modWarp = m.targets(warpDest);
        WavetableOscillator::Modulation modulation;
        for (int i = 0; i < numSamples; ++i)
        {
            if (modPitch)
                slotPitch[i] = pitchSemitonesPerUnit * destSums[(size_t)pitchDest][(size_t)i];
            if (modPosition)
                slotPosition[i] = slot.wtPosition + destSums[(size_t)positionDest][(size_t)i];
            if (modWarp)
                slotWarp[i] = slot.warpAmount + destSums[(size_t)warpDest][(size_t)i];
        }
        if (modPitch)
            modulation.pitchSemitones = slotPitch;
        else
            wavetable.pitchModSemitones = 0.0f;
        if (modPosition)
            modulation.position = slotPosition;
        else
            wavetable.setPosition(slot.wtPosition);
        if (modWarp)
            modulation.warpAmount = slotWarp;
        else
            wavetable.setWarpAmount(slot.warpAmount);
        // The wavetable oscillator renders a step one unison voice at a time, so its detune follows the
        // modulation once per step.
        if (modDetune)
            followDetune(wavetable, clamp01(slot.detune + destSums[(size_t)detuneDest][0]));
        wavetable.renderBlock(left, right, numSamples, modulation);
        return;
    }

    if (!modPitch)
        analog.pitchModSemitones = 0.0f;
    if (!modWidth)
        analog.setPulseWidth(slot.pulseWidth);
    if (!modDetune)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (modPitch)
                slotPitch[i] = pitchSemitonesPerUnit * destSums[(size_t)pitchDest][(size_t)i];
            if (modWidth)
                slotWidth[i] = slot.pulseWidth + destSums[(size_t)widthDest][(size_t)i];
        }
        analog.renderBlock(left, right, numSamples, modPitch ? slotPitch : nullptr, modWidth ? slotWidth : nullptr);
        return;
    }
    // Detune modulation re-lays the unison out as it moves, which the block render cannot follow.
    for (int i = 0; i < numSamples; ++i)
    {
        if (modPitch)
            analog.pitchModSemitones = pitchSemitonesPerUnit * destSums[(size_t)pitchDest][(size_t)i];
        if (modWidth)
            analog.setPulseWidth(slot.pulseWidth + destSums[(size_t)widthDest][(size_t)i]);
        if (modDetune)
            followDetune(analog, clamp01(slot.detune + destSums[(size_t)detuneDest][(size_t)i]));
        analog.renderSample(left[i], right[i]);
    }
}
} // namespace Qorv
