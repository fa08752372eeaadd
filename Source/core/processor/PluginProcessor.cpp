#include "core/processor/PluginProcessor.h"

#include "core/processor/EditorFactory.h"
#include "core/processor/ParameterValues.h"
#include "foundation/SteadyClock.h"
#include "foundation/TempoSync.h"
#include "foundation/UntrustedNumber.h"
#include "foundation/UntrustedText.h"
#include "foundation/UntrustedXml.h"
#include "foundation/UserFolders.h"
#include "parameters/ParamIDs.h"
#include "parameters/ParameterLayout.h"
#include "presets/WavetableNames.h"

#include <cmath>
#include <utility>
#include <vector>

namespace
{
const juce::Identifier stateType{"QORV"};
const juce::Identifier idProperty{"id"};
const juce::Identifier valueProperty{"value"};
const juce::Identifier midiLearnType{"MIDI_LEARN"};
// The shown preset name, an attribute of the root: readers that do not know it ignore it.
const juce::Identifier presetNameProperty{"presetName"};
// Which preset that name is: the list entry (the host's program) and, for a user preset, its file's name. Older
// states lack them and show their name over "INIT".
const juce::Identifier presetIndexProperty{"presetIndex"};
const juce::Identifier presetFileProperty{"presetFile"};
// Longer names are cut; no preset file name comes near it.
constexpr int maxPresetNameLength = 256;

constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!"
constexpr int maxStateTextBytes = 4 * 1024 * 1024;

// Zeroes samples that are not finite, so that one bad sample cannot poison the effect lines for good.
void replaceNonFinite(juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer(ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(data[i]))
                data[i] = 0.0f;
    }
}

Qorv::PresetManager::CurrentPreset readRecordedPreset(const juce::ValueTree& state)
{
    Qorv::PresetManager::CurrentPreset recorded;
    recorded.name = Qorv::readUntrustedDisplayText(state.getProperty(presetNameProperty), maxPresetNameLength);
    if (const auto index = Qorv::readUntrustedNumber(state.getProperty(presetIndexProperty)))
        if (*index >= 0.0 && *index < 1.0e6 && *index == std::floor(*index))
            recorded.index = (int)*index;
    recorded.userFileName = Qorv::readUntrustedDisplayText(state.getProperty(presetFileProperty), maxPresetNameLength);
    return recorded;
}
} // namespace

QORVAudioProcessor::QORVAudioProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, stateType, createParameterLayout()), presetManager(apvts)
{
    presetManager.captureDefaultState();
    wavetableBank.addFactoryTables();
    wavetableBank.loadFolder(Qorv::WavetableBank::getUserFolder());
    presetManager.setWavetableBank(&wavetableBank);
    synth.setParameterTree(apvts);
    synth.setWavetableBank(&wavetableBank);
    midiLearn.setParameterTree(&apvts);
    midiLearn.loadFromSettings();

    bindParameters();
}

QORVAudioProcessor::~QORVAudioProcessor() = default;

void QORVAudioProcessor::bindParameters()
{
    namespace P = ParamIDs;
    auto& p = params;
    p.driveBypass.bind(apvts, P::driveBypass);
    p.driveType.bind(apvts, P::driveType);
    p.driveAmount.bind(apvts, P::driveAmount);
    p.driveTone.bind(apvts, P::driveTone);
    p.driveOutput.bind(apvts, P::driveOutput);
    p.driveMix.bind(apvts, P::driveMix);
    p.chorusBypass.bind(apvts, P::chorusBypass);
    p.chorusRate.bind(apvts, P::chorusRate);
    p.chorusDepth.bind(apvts, P::chorusDepth);
    p.chorusVoices.bind(apvts, P::chorusVoices);
    p.chorusSpread.bind(apvts, P::chorusSpread);
    p.chorusMix.bind(apvts, P::chorusMix);
    p.delayBypass.bind(apvts, P::delayBypass);
    p.delayTimeL.bind(apvts, P::delayTimeL);
    p.delayTimeR.bind(apvts, P::delayTimeR);
    p.delaySync.bind(apvts, P::delaySync);
    p.delaySyncRateL.bind(apvts, P::delaySyncRateL);
    p.delaySyncRateR.bind(apvts, P::delaySyncRateR);
    p.delayFeedback.bind(apvts, P::delayFeedback);
    p.delayTone.bind(apvts, P::delayTone);
    p.delayPingPong.bind(apvts, P::delayPingPong);
    p.delayMix.bind(apvts, P::delayMix);
    p.reverbBypass.bind(apvts, P::reverbBypass);
    p.reverbSize.bind(apvts, P::reverbSize);
    p.reverbDamping.bind(apvts, P::reverbDamping);
    p.reverbPredelay.bind(apvts, P::reverbPredelay);
    p.reverbWidth.bind(apvts, P::reverbWidth);
    p.reverbMix.bind(apvts, P::reverbMix);
    p.masterVolume.bind(apvts, P::masterVolume);
    p.masterPan.bind(apvts, P::masterPan);
}

const juce::String QORVAudioProcessor::getName() const
{
    return "QORV";
}

double QORVAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool QORVAudioProcessor::acceptsMidi() const
{
    return true;
}

bool QORVAudioProcessor::producesMidi() const
{
    return false;
}

bool QORVAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorValueTreeState::ParameterLayout QORVAudioProcessor::createParameterLayout()
{
    return createQorvParameterLayout();
}

juce::AudioProcessorEditor* QORVAudioProcessor::createEditor()
{
    return createQorvEditor(*this);
}

bool QORVAudioProcessor::hasEditor() const
{
    return true;
}

int QORVAudioProcessor::getNumPrograms()
{
    return juce::jmax(1, (int)presetManager.presets.size());
}

int QORVAudioProcessor::getCurrentProgram()
{
    return juce::jmax(0, presetManager.getCurrentPresetIndex());
}

void QORVAudioProcessor::setCurrentProgram(int index)
{
    // Only hosts call this: the program is theirs, not a user's edit, so they hear no parameter change, only that
    // every value changed, and, a host that hears that only after its call, which program it set. The editor
    // selects through the preset manager and is heard as edits.
    if (!juce::isPositiveAndBelow(index, (int)presetManager.presets.size()))
        return;
    hostListeners.runUnreported([this, index] { presetManager.selectPreset(index); });
    hostListeners.programChosen(index, HostListeners::ChosenBy::host);
}

void QORVAudioProcessor::addListener(juce::AudioProcessorListener* listener)
{
    hostListeners.add(listener);
}

void QORVAudioProcessor::removeListener(juce::AudioProcessorListener* listener)
{
    hostListeners.remove(listener);
}

void QORVAudioProcessor::setIComponentHandler(Steinberg::FUnknown* handler)
{
    hostListeners.setHostHandler(handler);
}

void QORVAudioProcessor::setIHostApplication(Steinberg::FUnknown* application)
{
    hostListeners.setHostApplication(application);
}

void QORVAudioProcessor::announceProgramChange()
{
    updateHostDisplay(juce::AudioProcessor::ChangeDetails().withProgramChanged(true));
    // A file of the user's is no program of the host's list: the host keeps the program it shows, now edited.
    if (presetManager.isCurrentPresetAnEntry())
        hostListeners.programChosen(getCurrentProgram(), HostListeners::ChosenBy::user);
}

const juce::String QORVAudioProcessor::getProgramName(int index)
{
    return presetManager.getPresetName(index);
}

void QORVAudioProcessor::changeProgramName(int, const juce::String&) {}

bool QORVAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto main = layouts.getMainOutputChannelSet();
    return main == juce::AudioChannelSet::mono() || main == juce::AudioChannelSet::stereo();
}

void QORVAudioProcessor::prepareToPlay(double sampleRate, int)
{
    const double rate = Qorv::usableSampleRate(sampleRate);
    currentSampleRate.store(rate, std::memory_order_relaxed);
    keyboardState.reset();
    synth.prepare(rate);
    drive.prepare(rate);
    chorus.prepare(rate);
    delay.prepare(rate);
    reverb.prepare(rate);

    dcBlocker.prepare(rate);
    masterStage.prepare(rate);
}

void QORVAudioProcessor::releaseResources()
{
    keyboardState.reset();
    synth.allNotesOff(0, false);
    drive.reset();
    chorus.reset();
    delay.reset();
    reverb.reset();
    dcBlocker.reset();

    // The meters show what the engine puts out, and a released engine puts out nothing: without this the displays
    // would hold the last block's values until the host starts again.
    outputPeakLeft.store(0.0f, std::memory_order_relaxed);
    outputPeakRight.store(0.0f, std::memory_order_relaxed);
    cpuLoad.store(0.0f, std::memory_order_relaxed);
    lastMidiTimeMs.store(0, std::memory_order_relaxed);
    lastBlockMs.store(0, std::memory_order_relaxed);
    scope.clear();
}

//==============================================================================
void QORVAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;
    const auto t0 = juce::Time::getHighResolutionTicks();
    const int numSamples = buffer.getNumSamples();

    if (!midiMessages.isEmpty())
        lastMidiTimeMs.store(juce::Time::currentTimeMillis(), std::memory_order_relaxed);

    keyboardState.processNextMidiBuffer(midiMessages, 0, numSamples, true);
    handleLearnedControllers(midiMessages);

    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        if (ch < buffer.getNumChannels())
            buffer.clear(ch, 0, numSamples);
    buffer.clear();

    updateTempoFromPlayHead();
    synth.setHostTempo(hostBpm.load(std::memory_order_relaxed));
    synth.updateVoiceMode();
    synth.renderNextBlock(buffer, midiMessages, 0, numSamples);

    updateEffectParameters();

    // The VST3 wrapper sends empty blocks to deliver parameter changes; they leave the meters as they were.
    if (numSamples == 0 || buffer.getNumChannels() == 0)
        return;

    replaceNonFinite(buffer);
    runEffectChain(buffer);
    // After the effects rather than before: the tube curve of the drive is asymmetric and makes an offset of its
    // own from any signal, and an offset from the voices that went through the delay and reverb has been summed
    // with its own echoes; one filter here takes all of it off. The master stage after it only scales.
    dcBlocker.process(buffer);
    applyMasterStage(buffer);
    const auto* left = buffer.getReadPointer(0);
    scope.push(left, buffer.getNumChannels() > 1 ? buffer.getReadPointer(1) : left, numSamples);

    const auto t1 = juce::Time::getHighResolutionTicks();
    const double elapsed = juce::Time::highResolutionTicksToSeconds(t1 - t0);
    const double blockSeconds = numSamples / juce::jmax(currentSampleRate.load(std::memory_order_relaxed), 1.0);
    cpuLoad.store((float)(elapsed / blockSeconds), std::memory_order_relaxed);
    lastBlockMs.store(Qorv::monotonicMs(), std::memory_order_relaxed);
}

void QORVAudioProcessor::handleLearnedControllers(const juce::MidiBuffer& midi)
{
    for (const auto metadata : midi)
    {
        if (metadata.numBytes < 3)
            continue;
        const auto* data = metadata.data;
        if ((data[0] & 0xf0) == 0xb0 && data[1] <= 127)
            midiLearn.handleControllerMessage(data[1], data[2]);
    }
}

void QORVAudioProcessor::updateTempoFromPlayHead()
{
    auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return;

    if (const auto position = playHead->getPosition())
        if (const auto bpm = position->getBpm())
            // A tempo that is not a finite positive number would poison the delay times and LFO rates.
            if (Qorv::isUsableTempo(*bpm))
                hostBpm.store((float)*bpm, std::memory_order_relaxed);
}

void QORVAudioProcessor::updateEffectParameters()
{
    // The units limit every value in their setters; the parameters are read as they stand.
    auto& p = params;

    drive.setType(Qorv::choiceFromValue<Qorv::DriveType>(p.driveType.get()));
    drive.setAmount(p.driveAmount.get());
    drive.setTone(p.driveTone.get());
    drive.setOutputGain(p.driveOutput.get());
    drive.setMix(p.driveMix.get());

    chorus.setRate(p.chorusRate.get());
    chorus.setDepth(p.chorusDepth.get());
    chorus.setNumVoices((int)p.chorusVoices.get());
    chorus.setSpread(p.chorusSpread.get());
    chorus.setMix(p.chorusMix.get());

    const float bpm = hostBpm.load(std::memory_order_relaxed);
    float msLeft, msRight;
    if (p.delaySync.isOn())
    {
        msLeft = Qorv::syncIndexToMs((int)p.delaySyncRateL.get(), bpm);
        msRight = Qorv::syncIndexToMs((int)p.delaySyncRateR.get(), bpm);
    }
    else
    {
        msLeft = p.delayTimeL.get();
        msRight = p.delayTimeR.get();
    }
    delay.setTimeLeft(msLeft);
    delay.setTimeRight(msRight);
    delay.setFeedback(p.delayFeedback.get());
    delay.setTone(p.delayTone.get());
    delay.setPingPong(p.delayPingPong.isOn());
    delay.setMix(p.delayMix.get());

    reverb.setSize(p.reverbSize.get());
    reverb.setDamping(p.reverbDamping.get());
    reverb.setPreDelay(p.reverbPredelay.get());
    reverb.setWidth(p.reverbWidth.get());
    reverb.setMix(p.reverbMix.get());
}

void QORVAudioProcessor::runEffectChain(juce::AudioBuffer<float>& buffer)
{
    auto& p = params;
    if (!p.driveBypass.isOn())
        drive.process(buffer);
    if (!p.chorusBypass.isOn())
        chorus.process(buffer);
    if (!p.delayBypass.isOn())
        delay.process(buffer);
    if (!p.reverbBypass.isOn())
        reverb.process(buffer);
}

void QORVAudioProcessor::applyMasterStage(juce::AudioBuffer<float>& buffer)
{
    float volumeMod = 0.0f, panMod = 0.0f;
    synth.getMasterModulation(volumeMod, panMod);
    masterStage.setModulationTargets(volumeMod, panMod);

    if (buffer.getNumChannels() == 0)
        return;

    const auto peaks = masterStage.process(buffer, params.masterVolume.get(), params.masterPan.get());
    outputPeakLeft.store(peaks.left, std::memory_order_relaxed);
    outputPeakRight.store(peaks.right, std::memory_order_relaxed);
}

//==============================================================================
QORVAudioProcessor::OutputPeaks QORVAudioProcessor::getOutputPeaks() const noexcept
{
    return {outputPeakLeft.load(std::memory_order_relaxed), outputPeakRight.load(std::memory_order_relaxed)};
}

float QORVAudioProcessor::getOutputLevel() const noexcept
{
    const auto peaks = getOutputPeaks();
    return juce::jmax(peaks.left, peaks.right);
}

bool QORVAudioProcessor::isMidiActive() const noexcept
{
    return isMidiActiveAt(lastMidiTimeMs.load(std::memory_order_relaxed), juce::Time::currentTimeMillis());
}

namespace
{
// Whether a stamp written at `stamp` (0: never) is younger than `window` at `now`. A clock that reads earlier than
// the stamp counts as fresh or not, as the caller's clock calls for.
bool isFresh(juce::int64 stamp, juce::int64 now, juce::int64 window, bool earlierReadingIsFresh) noexcept
{
    if (stamp == 0)
        return false;
    if (now < stamp)
        return earlierReadingIsFresh;
    // Unsigned, so that the difference of two far-apart readings cannot overflow.
    return (juce::uint64)now - (juce::uint64)stamp < (juce::uint64)window;
}
} // namespace

bool QORVAudioProcessor::isMidiActiveAt(juce::int64 lastMidiMs, juce::int64 nowMs) noexcept
{
    // The time of day may be set back: a light judged by it would then stay lit.
    return isFresh(lastMidiMs, nowMs, midiLitMs, false);
}

bool QORVAudioProcessor::isAudioRunningAt(juce::int64 lastMs, juce::int64 nowMs) noexcept
{
    // The clock never steps back: an earlier reading was only taken a moment before the audio thread stamped.
    return isFresh(lastMs, nowMs, restAfterMs, true);
}

int QORVAudioProcessor::getNumActiveVoices() const noexcept
{
    // Published by the audio thread after each block; walking the voices from here would race with rendering.
    return synth.getActiveVoiceCount();
}

//==============================================================================
void QORVAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    if (!state.isValid())
        return;

    // Each parameter's own plain value is written, not the tree's copy: the tree may hold a number read from text,
    // which the framework's number writer need not give back digit for digit, or the adapter's value, which a
    // skewed range can move by its last bit. Either would make a save straight after a restore differ.
    for (auto child : state)
        if (auto* parameter = apvts.getParameter(child.getProperty(idProperty).toString()))
            child.setProperty(valueProperty, (double)Qorv::savedPlainValue(*parameter), nullptr);
    Qorv::WavetableNames::write(state, wavetableBank);
    const auto preset = presetManager.getCurrentPreset();
    state.setProperty(presetNameProperty, preset.name, nullptr);
    state.setProperty(presetIndexProperty, preset.index, nullptr);
    if (preset.userFileName.isNotEmpty())
        state.setProperty(presetFileProperty, preset.userFileName, nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void QORVAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return;

    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != stateMagic)
        return;

    const auto length = (juce::int32)juce::ByteOrder::littleEndianInt(bytes + 4);
    if (length <= 0)
        return;

    const int textBytes = juce::jmin(sizeInBytes - 8, (int)length);
    if (textBytes > maxStateTextBytes)
        return;

    const auto xml = Qorv::parseUntrustedXmlBytes(bytes + 8, (size_t)textBytes);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(stateType.toString()))
        return;

    auto loaded = juce::ValueTree::fromXml(*xml);

    // A root spelt in another case is accepted, but the tree keeps its own type so later saves stay "QORV".
    juce::ValueTree tree(stateType);
    tree.copyPropertiesFrom(loaded, nullptr);
    // The preset belongs to the preset manager, not the parameter tree, whose copies become preset files.
    for (const auto& property : {presetNameProperty, presetIndexProperty, presetFileProperty})
        tree.removeProperty(property, nullptr);
    for (const auto& child : loaded)
        if (!child.hasType(midiLearnType))
            tree.appendChild(child.createCopy(), nullptr);
    // Before the values are read, so that the host hears the table a name chose like any other restored value; the
    // names themselves stay out of the tree.
    Qorv::WavetableNames::resolve(tree, wavetableBank);

    // The framework binds a parameter to any child that carries its "id", whatever the child's type, and reads the
    // value text with its own number reader. Every value therefore goes in as a number read by the shared rule and
    // limited to the range; text that is no usable number ("nan", "inf", words, an exponent too long to read) keeps
    // the parameter where it is. The last child for an id wins, as in the framework.
    std::vector<std::pair<juce::RangedAudioParameter*, float>> restored;
    for (auto child : tree)
    {
        if (!child.hasProperty(valueProperty))
            continue;
        auto* parameter = apvts.getParameter(child.getProperty(idProperty).toString());
        if (parameter == nullptr)
        {
            child.removeProperty(valueProperty, nullptr); // nothing reads it, and a saved state carries no junk
            continue;
        }
        const auto& range = parameter->getNormalisableRange();
        const auto number = Qorv::readUntrustedNumber(child.getProperty(valueProperty));
        const float plain = number ? (float)juce::jlimit((double)range.start, (double)range.end, *number)
                                   : Qorv::savedPlainValue(*parameter);
        child.setProperty(valueProperty, (double)plain, nullptr);
        restored.emplace_back(parameter, plain);
    }

    apvts.replaceState(tree);

    // The framework's adapter leaves a parameter alone when the restored value rounds to the one it has, so a bool
    // at a raw 0.3 would stay there with 0 restored and the host would read 0.3 back; and it sets a float through
    // its normalised value, which a skewed range can move by the last bit. Each parameter is put at its stored value
    // again, as the values were read: the tree may already hold what listeners flushed into it meanwhile.
    for (const auto& [parameter, plain] : restored)
        Qorv::restorePlainValue(*parameter, plain);

    // A state saved before names were stored leaves the shown preset as it was.
    if (loaded.hasProperty(presetNameProperty))
        presetManager.restoreCurrentPreset(readRecordedPreset(loaded));
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QORVAudioProcessor();
}
