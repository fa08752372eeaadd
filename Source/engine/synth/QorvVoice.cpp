#include "engine/synth/QorvVoice.h"

#include "engine/synth/QorvSound.h"
#include "engine/wavetable/WavetableBank.h"
#include "foundation/FastExp.h"
#include "foundation/PanLaw.h"
#include "foundation/SafeMath.h"

#include <algorithm>
#include <array>
#include <iterator>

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

float clampCutoff(float hz) noexcept
{
    return hz > VoiceFilter::minimumCutoff ? std::min(hz, VoiceFilter::maximumCutoff) : VoiceFilter::minimumCutoff;
}

constexpr QorvVoice::SlotDestinations slotDestinations[] = {
    {ModDestination::Osc1Pitch, ModDestination::Osc1Level, ModDestination::Osc1Pan, ModDestination::Osc1PulseWidth,
     ModDestination::Osc1Detune, ModDestination::Osc1WtPosition, ModDestination::Osc1WarpAmount},
    {ModDestination::Osc2Pitch, ModDestination::Osc2Level, ModDestination::Osc2Pan, ModDestination::Osc2PulseWidth,
     ModDestination::Osc2Detune, ModDestination::Osc2WtPosition, ModDestination::Osc2WarpAmount},
};

constexpr struct
{
    ModSource source;
    ModDestination amount, rate;
} lfoRouting[] = {
    {ModSource::Lfo1, ModDestination::Lfo1Amount, ModDestination::Lfo1Rate},
    {ModSource::Lfo2, ModDestination::Lfo2Amount, ModDestination::Lfo2Rate},
};
} // namespace

QorvVoice::QorvVoice()
{
    static_assert(std::size(slotDestinations) == std::tuple_size<decltype(oscillators)>::value);
    static_assert(std::size(lfoRouting) == std::tuple_size<decltype(lfos)>::value);
    for (size_t s = 0; s < oscillators.size(); ++s)
        oscillators[s].destinations = slotDestinations[s];
    for (size_t l = 0; l < lfos.size(); ++l)
    {
        lfos[l].source = lfoRouting[l].source;
        lfos[l].amountDestination = lfoRouting[l].amount;
        lfos[l].rateDestination = lfoRouting[l].rate;
    }

    random.setSeedRandomly();
    sources[ModSource::Velocity] = 1.0f;
    sources[ModSource::Note] = 0.5f;
    // Until the processor prepares it the voice runs at 48000 Hz, the rate its synthesiser also starts with.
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
    for (auto& slot : oscillators)
    {
        slot.analog.prepare(sampleRate);
        slot.wavetable.prepare(sampleRate);
    }
    subOsc.prepare(sampleRate);
    noise.prepare(sampleRate);
    filters.prepare(sampleRate);
    ampEnvelope.prepare(sampleRate);
    filterEnvelope.prepare(sampleRate);
    modEnvelope.prepare(sampleRate);
    for (auto& lfo : lfos)
        lfo.lfo.prepare(sampleRate);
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
    sources[ModSource::Velocity] = clampFinite(velocity, 0.0f, 1.0f);
    sources[ModSource::Note] = (float)midiNoteNumber / 127.0f;
    sources[ModSource::Random] = random.nextFloat() * 2.0f - 1.0f;

    // Glide mode Always glides from wherever this voice's pitch stands; otherwise a fresh note starts in place.
    if (!(glideMode == GlideMode::Always && glideTime > minimumGlideTime))
        currentPitch = (float)midiNoteNumber;
    targetPitch = (float)midiNoteNumber;
    sources[ModSource::PitchBend] = pitchWheelToBend(currentPitchWheelPosition);
    updateFrequencies();

    for (auto& slot : oscillators)
        slot.startNote();

    noise.reset();
    filters.reset();
    subOsc.resetPhase();

    // The previous note's amount and rate modulation must not reach this note's first sample.
    for (auto& lfo : lfos)
        lfo.amountMod = lfo.rateMod = 0.0f;
    restartModulators();
}

void QorvVoice::restartModulators()
{
    const float velocity = sources[ModSource::Velocity];
    ampEnvelope.noteOn(velocity);
    filterEnvelope.noteOn(velocity);
    modEnvelope.noteOn(velocity);
    for (auto& lfo : lfos)
        lfo.lfo.noteOn();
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
    sources[ModSource::Velocity] = clampFinite(velocity, 0.0f, 1.0f);

    // A legato change glides in either glide mode; without a glide time the pitch moves at once.
    if (glideTime <= minimumGlideTime)
    {
        currentPitch = targetPitch;
        updateFrequencies();
    }

    if (retrigger)
    {
        sources[ModSource::Note] = (float)midiNoteNumber / 127.0f;
        sources[ModSource::Random] = random.nextFloat() * 2.0f - 1.0f;
        restartModulators();
    }
}

void QorvVoice::setControllerSources(float modWheel, float aftertouch)
{
    sources[ModSource::ModWheel] = clampFinite(modWheel, 0.0f, 1.0f);
    sources[ModSource::Aftertouch] = clampFinite(aftertouch, 0.0f, 1.0f);
}

bool QorvVoice::isAmpEnvelopeReleasingOrIdle() const
{
    const int stage = ampEnvelope.getStage();
    return stage == Envelope::Release || stage == Envelope::Idle;
}

float QorvVoice::getSourceValue(ModSource source) const noexcept
{
    return juce::isPositiveAndBelow((int)source, numModSources) ? sources[source] : 0.0f;
}

//==============================================================================
void QorvVoice::pitchWheelMoved(int newPitchWheelValue)
{
    sources[ModSource::PitchBend] = pitchWheelToBend(newPitchWheelValue);
    if (startedNote >= 0)
        updateFrequencies();
}

void QorvVoice::controllerMoved(int controllerNumber, int newControllerValue)
{
    if (controllerNumber == 1)
        sources[ModSource::ModWheel] = (float)juce::jlimit(0, 127, newControllerValue) / 127.0f;
}

void QorvVoice::channelPressureChanged(int newChannelPressureValue)
{
    sources[ModSource::Aftertouch] = (float)juce::jlimit(0, 127, newChannelPressureValue) / 127.0f;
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
    const float pitch = currentPitch + (float)pitchBendRange * sources[ModSource::PitchBend];
    for (auto& slot : oscillators)
        slot.setFrequency(slotFrequency(pitch, slot.transpose));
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
void QorvVoice::OscillatorSlot::read(const VoiceParameters::Oscillator& p, const WavetableBank* bank)
{
    analog.waveform = choiceFromValue<OscWaveform>(p.waveform.get());
    pulseWidth = p.pulseWidth.get() * 0.01f;

    const int numVoices = truncated(p.unisonVoices.get(), 1, UnisonEnsemble::maxVoices);
    detune = clamp01(p.unisonDetune.get() * 0.01f);
    const float blend = clamp01(p.unisonBlend.get() * 0.01f);
    const float spread = clamp01(p.unisonSpread.get() * 0.01f);
    const float drift = clamp01(p.drift.get() * 0.01f);
    const bool phaseReset = p.unisonPhase.isOn();
    applyUnison(analog, numVoices, detune, blend, spread);
    applyUnison(wavetable, numVoices, detune, blend, spread);
    analog.drift = wavetable.drift = drift;
    analog.phaseReset = wavetable.phaseReset = phaseReset;

    level = clampFinite(p.level.get(), 0.0f, 1.0f);
    transpose = (float)(truncated(p.octave.get(), -4, 4) * 12 + truncated(p.semi.get(), -24, 24)) +
                clampFinite(p.fine.get(), -100.0f, 100.0f, 0.0f) * 0.01f;
    pan = clampFinite(p.pan.get(), -1.0f, 1.0f, 0.0f);
    mode = choiceFromValue<OscMode>(p.mode.get() + 0.5f);

    if (bank != nullptr)
        wavetable.table = bank->getTableForParameter(p.wtTable.get());
    wtPosition = clamp01(p.wtPosition.get() * 0.01f);
    wavetable.warpMode = choiceFromValue<WarpMode>(p.wtWarpMode.get());
    warpAmount = clampBipolar(p.wtWarpAmount.get() * 0.01f);
}

void QorvVoice::readEnvelope(const VoiceParameters::Envelope& p, Envelope& envelope)
{
    envelope.setAttack(p.attack.get());
    envelope.setDecay(p.decay.get());
    envelope.setSustain(p.sustain.get());
    envelope.setRelease(p.release.get());
    envelope.setVelocityAmount(p.velocity.get());
    envelope.setCurve(choiceFromValue<EnvelopeCurve>(p.curve.get()));
}

void QorvVoice::ModLfo::read(const VoiceParameters::Lfo& p, float bpm)
{
    lfo.setShape(choiceFromValue<LfoShape>(p.shape.get()));
    rateHz = p.syncEnabled.isOn() ? Lfo::tempoSyncedRateHz(p.rateSync.get(), (double)bpm)
                                  : clampFinite(p.rateFree.get(), 0.0f, 1.0e6f, Lfo::fallbackRateHz);
    lfo.setRate(rateHz);
    lfo.setRetrigger(p.retrigger.isOn());
    lfo.setFadeIn(p.fadeIn.get());
    lfo.setPhaseDegrees(p.phase.get());
    amount = clamp01(p.amount.get());
    lfo.setAmount(amount);
}

void QorvVoice::updateParameters()
{
    if (parameters.getTree() == nullptr)
        return;
    const auto& p = parameters;

    // The parameter groups of the slots and LFOs, in the order of the arrays.
    const std::array<const VoiceParameters::Oscillator*, 2> slotParameters{&p.osc1, &p.osc2};
    const std::array<const VoiceParameters::Lfo*, 2> lfoParameters{&p.lfo1, &p.lfo2};
    static_assert(slotParameters.size() == std::tuple_size<decltype(oscillators)>::value);
    static_assert(lfoParameters.size() == std::tuple_size<decltype(lfos)>::value);

    bool transposed = false;
    for (size_t s = 0; s < oscillators.size(); ++s)
    {
        const float oldTranspose = oscillators[s].transpose;
        oscillators[s].read(*slotParameters[s], wavetableBank);
        transposed = transposed || oscillators[s].transpose != oldTranspose;
    }
    const int oldBendRange = pitchBendRange;

    subOsc.setShape(choiceFromValue<SubWaveform>(p.subWaveform.get()));
    const int subOctave = truncated(p.subOctave.get(), SubOscillator::minimumOctave, SubOscillator::maximumOctave);
    if (subOctave != subOsc.octave)
        subOsc.setOctave(subOctave);
    subLevel = clampFinite(p.subLevel.get(), 0.0f, 1.0f);

    noise.setType(choiceFromValue<NoiseColour>(p.noiseColor.get()));
    noise.setFilterAmount(p.noiseFilter.get());
    noiseLevel = clampFinite(p.noiseLevel.get(), 0.0f, 1.0f);

    ringEnabled = p.ringEnabled.isOn();
    ringLevel = clampFinite(p.ringLevel.get(), 0.0f, 1.0f);

    const auto filterMode = choiceFromValue<FilterType>(p.filterType.get());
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
    for (size_t l = 0; l < lfos.size(); ++l)
        lfos[l].read(*lfoParameters[l], hostBpm);

    for (int i = 0; i < ModMatrix::numSlots; ++i)
    {
        const auto& slot = p.slots[(size_t)i];
        matrix.setSlot(i, slot.source.get(), slot.destination.get(), slot.amount.get());
    }
    matrix.updateActiveSlots();

    pitchBendRange = truncated(p.pitchBendRange.get(), 0, 48);
    glideTime = clampFinite(p.glideTime.get(), 0.0f, 60.0f);
    glideMode = choiceFromValue<GlideMode>(p.glideMode.get());

    // A transposition or bend range turned while a note sounds applies to that note from this block on.
    if (startedNote >= 0 && (transposed || pitchBendRange != oldBendRange))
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

// The stages of a step; each applies a law that no active slot modulates once per step instead of per sample.
void QorvVoice::renderStep(float* outLeft, float* outRight, int numSamples)
{
    numSamples = std::min(numSamples, stepSize);
    const int n = renderModulators(numSamples);
    matrix.sumStep(stepSources(), n);
    for (auto& slot : oscillators)
        slot.render(matrix, n);
    mixAndFilter(n);
    applyAmplitude(outLeft, outRight, n);
    endStep(n);
}

ModMatrix::StepSources QorvVoice::stepSources() const noexcept
{
    ModMatrix::StepSources step{sources};
    for (const auto& lfo : lfos)
        step.rows[lfo.source] = lfo.levels;
    step.rows[ModSource::AmpEnv] = ampLevels;
    step.rows[ModSource::FilterEnv] = filterEnvLevels;
    step.rows[ModSource::ModEnv] = modEnvLevels;
    return step;
}

void QorvVoice::ModLfo::beginStep(const ModMatrix& matrix) noexcept
{
    // Without a slot on the amount or the rate there is nothing to carry from sample to sample.
    amountModulated = matrix.targets(amountDestination);
    rateModulated = matrix.targets(rateDestination);
    if (!amountModulated)
    {
        amountMod = 0.0f;
        lfo.amount = amount;
    }
    if (!rateModulated)
    {
        rateMod = 0.0f;
        lfo.setRate(rateHz);
    }
}

inline float QorvVoice::ModLfo::nextSample(int i) noexcept
{
    if (amountModulated)
        lfo.amount = clamp01(amount + amountMod);
    if (rateModulated)
        lfo.setRate(rateHz * fastExp2(lfoRateOctavesPerUnit * rateMod));
    return levels[i] = lfo.getNextSample();
}

inline void QorvVoice::ModLfo::followMatrix(const ModMatrix& matrix, int i) noexcept
{
    if (amountModulated)
        amountMod = matrix.get(amountDestination, i);
    if (rateModulated)
        rateMod = matrix.get(rateDestination, i);
}

inline bool QorvVoice::renderEnvelopes(int i) noexcept
{
    ampLevels[i] = ampEnvelope.getNextSample();
    filterEnvLevels[i] = filterEnvelope.getNextSample();
    modEnvLevels[i] = modEnvelope.getNextSample();
    return ampEnvelope.isActive();
}

int QorvVoice::renderModulators(int numSamples)
{
    for (auto& lfo : lfos)
        lfo.beginStep(matrix);

    // The voice ends with its amplitude envelope; nothing after that sample is heard. The envelopes and LFOs run
    // side by side, sample by sample, so that their independent chains overlap.
    if (!matrix.hasPerSampleSlots())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const bool sounding = renderEnvelopes(i);
#pragma GCC unroll 2
            for (auto& lfo : lfos)
                lfo.levels[i] = lfo.lfo.getNextSample();
            if (!sounding)
                return i + 1;
        }
        return numSamples;
    }

    // The LFO amount and rate destinations feed the next sample, so their sums are taken sample by sample.
    const auto step = stepSources();
    for (int i = 0; i < numSamples; ++i)
    {
        const bool sounding = renderEnvelopes(i);
#pragma GCC unroll 2
        for (auto& lfo : lfos)
            lfo.nextSample(i);
        matrix.sumSample(step, i);
        for (auto& lfo : lfos)
            lfo.followMatrix(matrix, i);
        if (!sounding)
            return i + 1;
    }
    return numSamples;
}

//==============================================================================
void QorvVoice::OscillatorSlot::startNote()
{
    for (UnisonEnsemble* osc : {static_cast<UnisonEnsemble*>(&analog), static_cast<UnisonEnsemble*>(&wavetable)})
    {
        osc->pitchModSemitones = 0.0f;
        osc->resetPhases();
    }
    analog.setPulseWidth(pulseWidth);
}

void QorvVoice::OscillatorSlot::setFrequency(float hz) noexcept
{
    analog.setFrequency(hz);
    wavetable.setFrequency(hz);
}

void QorvVoice::OscillatorSlot::render(const ModMatrix& matrix, int numSamples)
{
    if (level <= 0.0f && !matrix.targets(destinations.level))
    {
        std::fill(left, left + numSamples, 0.0f);
        std::fill(right, right + numSamples, 0.0f);
        return;
    }
    if (mode == OscMode::Wavetable)
        renderWavetable(matrix, numSamples);
    else
        renderAnalog(matrix, numSamples);
    applyLevelAndPan(matrix, numSamples);
}

void QorvVoice::OscillatorSlot::renderWavetable(const ModMatrix& matrix, int numSamples)
{
    const bool modPitch = matrix.targets(destinations.pitch);
    const bool modPosition = matrix.targets(destinations.wtPosition), modWarp = matrix.targets(destinations.warpAmount);
    WavetableOscillator::Modulation modulation;
    for (int i = 0; i < numSamples; ++i)
    {
        if (modPitch)
            pitchMod[i] = pitchSemitonesPerUnit * matrix.get(destinations.pitch, i);
        if (modPosition)
            positionMod[i] = wtPosition + matrix.get(destinations.wtPosition, i);
        if (modWarp)
            warpMod[i] = warpAmount + matrix.get(destinations.warpAmount, i);
    }
    if (modPitch)
        modulation.pitchSemitones = pitchMod;
    else
        wavetable.pitchModSemitones = 0.0f;
    if (modPosition)
        modulation.position = positionMod;
    else
        wavetable.setPosition(wtPosition);
    if (modWarp)
        modulation.warpAmount = warpMod;
    else
        wavetable.setWarpAmount(warpAmount);
    // The wavetable oscillator renders a step one unison voice at a time, so its detune follows the modulation
    // once per step.
    if (matrix.targets(destinations.detune))
        followDetune(wavetable, clamp01(detune + matrix.get(destinations.detune, 0)));
    wavetable.renderBlock(left, right, numSamples, modulation);
}

void QorvVoice::OscillatorSlot::renderAnalog(const ModMatrix& matrix, int numSamples)
{
    const bool modPitch = matrix.targets(destinations.pitch), modWidth = matrix.targets(destinations.pulseWidth);
    if (!modPitch)
        analog.pitchModSemitones = 0.0f;
    if (!modWidth)
        analog.setPulseWidth(pulseWidth);
    if (!matrix.targets(destinations.detune))
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (modPitch)
                pitchMod[i] = pitchSemitonesPerUnit * matrix.get(destinations.pitch, i);
            if (modWidth)
                widthMod[i] = pulseWidth + matrix.get(destinations.pulseWidth, i);
        }
        analog.renderBlock(left, right, numSamples, modPitch ? pitchMod : nullptr, modWidth ? widthMod : nullptr);
        return;
    }
    // Detune modulation re-lays the unison out as it moves, which the block render cannot follow.
    for (int i = 0; i < numSamples; ++i)
    {
        if (modPitch)
            analog.pitchModSemitones = pitchSemitonesPerUnit * matrix.get(destinations.pitch, i);
        if (modWidth)
            analog.setPulseWidth(pulseWidth + matrix.get(destinations.pulseWidth, i));
        followDetune(analog, clamp01(detune + matrix.get(destinations.detune, i)));
        analog.renderSample(left[i], right[i]);
    }
}

void QorvVoice::OscillatorSlot::applyLevelAndPan(const ModMatrix& matrix, int numSamples)
{
    float panLeft, panRight;
    constantPowerPan(pan, panLeft, panRight);
    const bool modLevel = matrix.targets(destinations.level), modPan = matrix.targets(destinations.pan);
    if (!modLevel && !modPan)
    {
        const float gainLeft = panLeft * level, gainRight = panRight * level;
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] *= gainLeft;
            right[i] *= gainRight;
        }
        return;
    }
    // A destination that no slot targets reads 0, so either row can be read whichever is modulated.
    const float* levelRow = matrix.getRow(destinations.level);
    const float* panRow = matrix.getRow(destinations.pan);
    for (int i = 0; i < numSamples; ++i)
    {
        const float gain = std::max(0.0f, level + levelRow[i]);
        if (modPan)
            constantPowerPan(pan + panRow[i], panLeft, panRight);
        left[i] *= panLeft * gain;
        right[i] *= panRight * gain;
    }
}

//==============================================================================
// Filter laws (kept simple on purpose):
// - key tracking moves the cutoff by the pitch's distance from middle C, 1 = one octave per octave;
// - the filter envelope amount, plus the "Filter Env Amt" destination, held to -1..1, is scaled by velocity as
//   1 - filter_vel_env x (1 - velocity): at 0 velocity does nothing, at 1 the amount follows velocity;
// - cutoff = base x 2^(6 x cutoff destination + 6 x filter envelope x amount), held to 20..20000 Hz.
QorvVoice::FilterStep QorvVoice::beginFilterStep()
{
    FilterStep step;
    step.cutoffModulated = matrix.targets(ModDestination::FilterCutoff);
    step.resonanceModulated = matrix.targets(ModDestination::FilterResonance);
    step.driveModulated = matrix.targets(ModDestination::FilterDrive);
    step.envAmountModulated = matrix.targets(ModDestination::FilterEnvAmount);
    step.velocityScale = 1.0f - filterVelocityAmount * (1.0f - sources[ModSource::Velocity]);
    step.envAmount = filterEnvAmount * step.velocityScale;
    const float keyTrackOctaves = filterKeyTrack * (currentPitch - middleC) / 12.0f;
    step.trackedCutoff = filterCutoff * fastExp2(keyTrackOctaves);
    step.cutoffMoves = step.cutoffModulated || step.envAmountModulated || step.envAmount != 0.0f;
    filters.setCutoffAndResonance(clampCutoff(step.trackedCutoff), filterResonance);
    if (!step.driveModulated)
        filters.setDrive(filterDrive);
    return step;
}

void QorvVoice::followFilterModulation(const FilterStep& step, int i)
{
    if (step.cutoffMoves || step.resonanceModulated)
    {
        const float envAmount =
            step.envAmountModulated
                ? clampBipolar(filterEnvAmount + matrix.get(ModDestination::FilterEnvAmount, i)) * step.velocityScale
                : step.envAmount;
        float octaves = cutoffOctavesPerUnit * filterEnvLevels[i] * envAmount;
        if (step.cutoffModulated)
            octaves += cutoffOctavesPerUnit * matrix.get(ModDestination::FilterCutoff, i);
        const float cutoff =
            step.cutoffMoves ? clampCutoff(step.trackedCutoff * fastExp2(octaves)) : filters.getCutoff();
        const float resonance = step.resonanceModulated
                                    ? clamp01(filterResonance + matrix.get(ModDestination::FilterResonance, i))
                                    : filterResonance;
        filters.setCutoffAndResonance(cutoff, resonance);
    }
    if (step.driveModulated)
        filters.setDrive(clamp01(filterDrive + matrix.get(ModDestination::FilterDrive, i)));
}

float QorvVoice::monoSample(const MonoStep& step, int i)
{
    float mono = 0.0f;
    if (step.subOn)
        mono += subOsc.getNextSample() *
                (step.subModulated ? std::max(0.0f, subLevel + matrix.get(ModDestination::SubLevel, i)) : subLevel);
    if (step.noiseOn)
        mono +=
            noise.getNextSample() *
            (step.noiseModulated ? std::max(0.0f, noiseLevel + matrix.get(ModDestination::NoiseLevel, i)) : noiseLevel);
    return mono;
}

// The slots' outputs, sub, noise and ring into the filter pair.
void QorvVoice::mixAndFilter(int n)
{
    const FilterStep filterStep = beginFilterStep();
    MonoStep monoStep;
    monoStep.subModulated = matrix.targets(ModDestination::SubLevel);
    monoStep.subOn = subLevel > 0.0f || monoStep.subModulated;
    monoStep.noiseModulated = matrix.targets(ModDestination::NoiseLevel);
    monoStep.noiseOn = noiseLevel > 0.0f || monoStep.noiseModulated;
    const auto& slot1 = oscillators[0];
    const auto& slot2 = oscillators[1];

    for (int i = 0; i < n; ++i)
    {
        followFilterModulation(filterStep, i);

        const float left1 = slot1.left[i], right1 = slot1.right[i];
        const float left2 = slot2.left[i], right2 = slot2.right[i];
        const float mono = monoSample(monoStep, i);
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
}

void QorvVoice::applyAmplitude(float* outLeft, float* outRight, int n) const noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float gain = ampLevels[i] * outputGain;
        outLeft[i] += mixLeft[i] * gain;
        if (outRight != nullptr)
            outRight[i] += mixRight[i] * gain;
    }
}

void QorvVoice::endStep(int n) noexcept
{
    if (n <= 0)
        return;
    masterVolumeMod = matrix.get(ModDestination::MasterVolume, n - 1);
    masterPanMod = matrix.get(ModDestination::MasterPan, n - 1);
    // The moving sources as they stand at the step's end, for getSourceValue.
    for (const auto& lfo : lfos)
        sources[lfo.source] = lfo.levels[n - 1];
    sources[ModSource::AmpEnv] = ampLevels[n - 1];
    sources[ModSource::FilterEnv] = filterEnvLevels[n - 1];
    sources[ModSource::ModEnv] = modEnvLevels[n - 1];
}
} // namespace Qorv
