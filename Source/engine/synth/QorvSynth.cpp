#include "engine/synth/QorvSynth.h"

#include "engine/synth/QorvSound.h"
#include "engine/synth/QorvVoice.h"
#include "foundation/SafeMath.h"
#include "parameters/ParamIDs.h"

namespace Qorv
{
QorvSynth::QorvSynth()
{
    // The framework's synthesiser must know a rate before it renders; a host may ask for a block before it prepares,
    // and the voices assume 48000 Hz until then. The framework hands each voice added below the same rate.
    setCurrentPlaybackSampleRate(defaultSampleRate);
    for (int i = 0; i < numVoices; ++i)
        addVoice(new QorvVoice());
    addSound(new QorvSound());
    setNoteStealingEnabled(true);
}

QorvSynth::~QorvSynth() = default;

template <typename Fn> void QorvSynth::forEachQorvVoice(Fn&& fn)
{
    for (int i = 0; i < getNumVoices(); ++i)
        if (auto* voice = dynamic_cast<QorvVoice*>(getVoice(i)))
            fn(*voice);
}

void QorvSynth::setParameterTree(juce::AudioProcessorValueTreeState& tree)
{
    parameters = &tree;
    forEachQorvVoice([&tree](QorvVoice& v) { v.parameters.bind(tree); });
    voiceModeParameter.bind(tree, ParamIDs::voiceMode);
    voiceCountParameter.bind(tree, ParamIDs::voiceCount);
    voiceMode = getVoiceMode();
}

void QorvSynth::setWavetableBank(const WavetableBank* bank)
{
    forEachQorvVoice([bank](QorvVoice& v) { v.wavetableBank = bank; });
}

void QorvSynth::setHostTempo(float bpm)
{
    forEachQorvVoice([bpm](QorvVoice& v) { v.hostBpm = bpm; });
}

void QorvSynth::prepare(double sampleRate)
{
    setCurrentPlaybackSampleRate(sampleRate);
    forEachQorvVoice([sampleRate](QorvVoice& v) { v.prepare(sampleRate); });
}

VoiceMode QorvSynth::getVoiceMode() const noexcept
{
    if (parameters == nullptr || voiceModeParameter.value == nullptr)
        return VoiceMode::Poly;
    return choiceFromValue<VoiceMode>(voiceModeParameter.get());
}

int QorvSynth::getVoiceLimit() const noexcept
{
    if (parameters == nullptr || voiceCountParameter.value == nullptr)
        return numVoices;
    return juce::jlimit(1, numVoices, (int)voiceCountParameter.get());
}

void QorvSynth::updateVoiceMode()
{
    takeUpVoiceMode();
}

// A change of voice mode releases every sounding voice and forgets the held keys, so that no voice of the old mode
// is left without a note-off. The block's start and every note-on take a change up here: a note that follows the
// change belongs to the new mode from its start, and nothing later releases it for the change it came after.
void QorvSynth::takeUpVoiceMode()
{
    const auto mode = getVoiceMode();
    if (mode == voiceMode)
        return;
    voiceMode = mode;
    allNotesOff(0, true);
}

QorvVoice* QorvSynth::getMonoVoice()
{
    return getNumVoices() > 0 ? dynamic_cast<QorvVoice*>(getVoice(0)) : nullptr;
}

juce::SynthesiserSound* QorvSynth::findSoundFor(int midiChannel, int midiNoteNumber) const
{
    for (auto* sound : sounds)
        if (sound->appliesToNote(midiNoteNumber) && sound->appliesToChannel(midiChannel))
            return sound;
    return nullptr;
}

void QorvSynth::stopOtherVoices(QorvVoice* keep)
{
    for (int i = 0; i < getNumVoices(); ++i)
        if (auto* voice = getVoice(i); voice != nullptr && voice != keep && voice->isVoiceActive())
            stopVoice(voice, 0.0f, false);
}

//==============================================================================
void QorvSynth::startNoteOnVoice(juce::SynthesiserVoice* voice, juce::SynthesiserSound* sound, int midiChannel,
                                 int midiNoteNumber, float velocity)
{
    if (voice == nullptr)
        return;
    startVoice(voice, sound, midiChannel, midiNoteNumber, velocity);
    if (auto* qorvVoice = dynamic_cast<QorvVoice*>(voice))
    {
        const auto ch = (size_t)juce::jlimit(1, 16, midiChannel);
        qorvVoice->setControllerSources(modWheelByChannel[ch], pressureByChannel[ch]);
    }
}

int QorvSynth::countActiveVoices() const
{
    int count = 0;
    for (auto* voice : voices)
        if (voice->isVoiceActive())
            ++count;
    return count;
}

juce::SynthesiserVoice* QorvSynth::findActiveVoiceToSteal(int midiNoteNumber) const
{
    // The framework's stealing order, restricted to the voices that sound: the same note first, then the oldest
    // released voice, then the oldest without a key down, then the oldest; the lowest and highest held notes are
    // kept while anything else can go.
    std::array<juce::SynthesiserVoice*, numVoices> candidates{};
    int count = 0;
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;

    for (auto* voice : voices)
    {
        if (!voice->isVoiceActive() || count >= numVoices)
            continue;
        int pos = count++;
        while (pos > 0 && voice->wasStartedBefore(*candidates[(size_t)pos - 1]))
        {
            candidates[(size_t)pos] = candidates[(size_t)pos - 1];
            --pos;
        }
        candidates[(size_t)pos] = voice;

        if (!voice->isPlayingButReleased())
        {
            const int note = voice->getCurrentlyPlayingNote();
            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;
            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    if (top == low)
        top = nullptr;

    const auto begin = candidates.begin(), end = candidates.begin() + count;
    for (auto it = begin; it != end; ++it)
        if ((*it)->getCurrentlyPlayingNote() == midiNoteNumber)
            return *it;
    for (auto it = begin; it != end; ++it)
        if (*it != low && *it != top && (*it)->isPlayingButReleased())
            return *it;
    for (auto it = begin; it != end; ++it)
        if (*it != low && *it != top && !(*it)->isKeyDown())
            return *it;
    for (auto it = begin; it != end; ++it)
        if (*it != low && *it != top)
            return *it;
    return top != nullptr ? top : low;
}

juce::SynthesiserVoice* QorvSynth::findVoiceForNewNote(juce::SynthesiserSound* sound, int midiChannel,
                                                       int midiNoteNumber)
{
    if (countActiveVoices() >= getVoiceLimit())
        return findActiveVoiceToSteal(midiNoteNumber);
    return findFreeVoice(sound, midiChannel, midiNoteNumber, isNoteStealingEnabled());
}

void QorvSynth::noteOn(int midiChannel, int midiNoteNumber, float velocity)
{
    const juce::ScopedLock sl(lock);
    takeUpVoiceMode();
    const auto mode = voiceMode;

    if (mode == VoiceMode::Poly)
    {
        for (auto* sound : sounds)
        {
            if (!sound->appliesToNote(midiNoteNumber) || !sound->appliesToChannel(midiChannel))
                continue;

            // A note that still rings (pedal or release) is let go before it starts again.
            for (auto* voice : voices)
                if (voice->getCurrentlyPlayingNote() == midiNoteNumber && voice->isPlayingChannel(midiChannel))
                    stopVoice(voice, 1.0f, true);

            startNoteOnVoice(findVoiceForNewNote(sound, midiChannel, midiNoteNumber), sound, midiChannel,
                             midiNoteNumber, velocity);
        }
    }
    else
    {
        auto* sound = findSoundFor(midiChannel, midiNoteNumber);
        if (sound == nullptr)
            return;
        auto* monoVoice = getMonoVoice();
        if (monoVoice == nullptr)
            return;

        stopOtherVoices(monoVoice);

        if (monoVoice->isVoiceActive())
        {
            // Legato glides into the new note without restarting the envelopes, unless the voice is already on
            // its way out: a key played into a release must sound, not fade away while it is held.
            const bool retrigger = mode == VoiceMode::Mono || monoVoice->isAmpEnvelopeReleasingOrIdle();
            monoVoice->legatoNoteChange(midiNoteNumber, velocity, retrigger);
        }
        else
        {
            startNoteOnVoice(monoVoice, sound, midiChannel, midiNoteNumber, velocity);
        }
    }

    pushHeldNote(midiChannel, midiNoteNumber, velocity);
}

void QorvSynth::noteOff(int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff)
{
    const juce::ScopedLock sl(lock);
    removeHeldNote(midiChannel, midiNoteNumber);

    const auto mode = voiceMode;
    if (mode != VoiceMode::Poly)
    {
        auto* monoVoice = getMonoVoice();
        if (monoVoice == nullptr || !monoVoice->isVoiceActive() || monoVoice->soundingNote != midiNoteNumber)
            return;

        if (numHeldNotes == 0)
        {
            monoVoice->stopNote(velocity, allowTailOff);
        }
        else
        {
            const auto& last = heldNotes[(size_t)numHeldNotes - 1];
            monoVoice->legatoNoteChange(last.midiNoteNumber, last.velocity, mode == VoiceMode::Mono);
        }
        return;
    }

    juce::Synthesiser::noteOff(midiChannel, midiNoteNumber, velocity, allowTailOff);
}

void QorvSynth::allNotesOff(int midiChannel, bool allowTailOff)
{
    const juce::ScopedLock sl(lock);
    clearHeldNotes(midiChannel);
    juce::Synthesiser::allNotesOff(midiChannel, allowTailOff);
    // Stopped without a tail, the voices are silent now; no block may follow to count them (the engine released).
    activeVoiceCount.store(countActiveVoices(), std::memory_order_relaxed);
}

void QorvSynth::handleController(int midiChannel, int controllerNumber, int controllerValue)
{
    if (controllerNumber == 1 && juce::isPositiveAndBelow(midiChannel, 17))
        modWheelByChannel[(size_t)midiChannel] = (float)controllerValue / 127.0f;
    juce::Synthesiser::handleController(midiChannel, controllerNumber, controllerValue);
}

void QorvSynth::handleChannelPressure(int midiChannel, int channelPressureValue)
{
    if (juce::isPositiveAndBelow(midiChannel, 17))
        pressureByChannel[(size_t)midiChannel] = (float)channelPressureValue / 127.0f;
    juce::Synthesiser::handleChannelPressure(midiChannel, channelPressureValue);
}

//==============================================================================
void QorvSynth::pushHeldNote(int midiChannel, int midiNoteNumber, float velocity) noexcept
{
    // The stack is fixed in size so that note handling never allocates; when full, the oldest key is forgotten.
    if (numHeldNotes == heldNoteCapacity)
    {
        std::move(heldNotes.begin() + 1, heldNotes.end(), heldNotes.begin());
        --numHeldNotes;
    }
    heldNotes[(size_t)numHeldNotes++] = {midiChannel, midiNoteNumber, velocity};
}

bool QorvSynth::removeHeldNote(int midiChannel, int midiNoteNumber) noexcept
{
    for (int i = 0; i < numHeldNotes; ++i)
    {
        const auto& entry = heldNotes[(size_t)i];
        if (entry.midiChannel == midiChannel && entry.midiNoteNumber == midiNoteNumber)
        {
            std::move(heldNotes.begin() + i + 1, heldNotes.begin() + numHeldNotes, heldNotes.begin() + i);
            --numHeldNotes;
            return true;
        }
    }
    return false;
}

void QorvSynth::clearHeldNotes(int midiChannel) noexcept
{
    if (midiChannel <= 0)
    {
        numHeldNotes = 0;
        return;
    }
    const auto end = std::remove_if(heldNotes.begin(), heldNotes.begin() + numHeldNotes,
                                    [midiChannel](const HeldNote& n) { return n.midiChannel == midiChannel; });
    numHeldNotes = (int)(end - heldNotes.begin());
}

//==============================================================================
void QorvSynth::renderVoices(juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples)
{
    juce::Synthesiser::renderVoices(outputAudio, startSample, numSamples);
    activeVoiceCount.store(countActiveVoices(), std::memory_order_relaxed);
}

void QorvSynth::renderVoices(juce::AudioBuffer<double>& outputAudio, int startSample, int numSamples)
{
    juce::Synthesiser::renderVoices(outputAudio, startSample, numSamples);
    activeVoiceCount.store(countActiveVoices(), std::memory_order_relaxed);
}

void QorvSynth::getMasterModulation(float& volume, float& pan)
{
    volume = 0.0f;
    pan = 0.0f;
    for (int i = 0; i < getNumVoices(); ++i)
    {
        if (auto* voice = dynamic_cast<QorvVoice*>(getVoice(i)); voice != nullptr && voice->isVoiceActive())
        {
            volume = voice->masterVolumeMod;
            pan = voice->masterPanMod;
            return;
        }
    }
}
} // namespace Qorv
