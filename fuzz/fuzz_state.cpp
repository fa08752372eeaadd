// The host's state blob through QORVAudioProcessor::setStateInformation. A rejected blob leaves the processor's state
// exactly as it was (the saved state and the MIDI-learn mappings); an accepted one leaves every parameter finite and
// inside its range, survives a save and restore unchanged, and plays without producing NaN or infinity.
#include "FuzzSupport.h"

#include "parameters/ParamIDs.h"

#include <algorithm>
#include <limits>
#include <map>

namespace
{
// The state every input starts from, and the state saved from it: the "previous state" a rejected input must leave.
struct Previous
{
    juce::MemoryBlock blob;
    std::vector<float> values;
    std::map<juce::String, int> mappings;
};

juce::ValueTree reference;
std::vector<float> referenceValues;
Previous previous;

void capturePrevious(QORVAudioProcessor& processor)
{
    processor.getStateInformation(previous.blob);
    previous.values = QorvFuzz::readPlainValues(processor);
    previous.mappings = processor.getMidiLearn().getMappings();
}

// A state that differs from the defaults wherever it can, so that a rejected input that still reset something
// shows up in the comparison.
void makeReference(QORVAudioProcessor& processor)
{
    processor.getPresetManager().selectPreset(12);
    for (const auto& id :
         {ParamIDs::driveBypass, ParamIDs::chorusBypass, ParamIDs::delayBypass, ParamIDs::reverbBypass})
        processor.getPresetManager().setParameterValue(id, 0.0f);
    processor.getPresetManager().setParameterValue(ParamIDs::delayMix, 0.4f);
    processor.getMidiLearn().assignCC(21, ParamIDs::filterCutoff);

    reference = processor.getParameterTree().copyState();
    referenceValues = QorvFuzz::readPlainValues(processor);
    capturePrevious(processor);
}

// True when the blob cannot be a state the processor accepts: too short, wrong magic, a length that is not positive,
// or no "QORV" (any case, after the same UTF-8 decoding) anywhere in the text, so no root element of that name.
bool mustBeRejected(const std::uint8_t* data, std::size_t size)
{
    if (size <= 8 || juce::ByteOrder::littleEndianInt(data) != 0x21324356u)
        return true;
    const auto length = (juce::int32)juce::ByteOrder::littleEndianInt(data + 4);
    if (length <= 0)
        return true;
    const auto textBytes = std::min<std::size_t>(size - 8, (std::size_t)length);
    const auto* text = reinterpret_cast<const char*>(data + 8);
    // Only valid UTF-8 can be searched safely as a string; of invalid text this check says nothing.
    if (!juce::CharPointer_UTF8::isValidString(text, (int)textBytes))
        return false;
    return !juce::String::fromUTF8(text, (int)textBytes).containsIgnoreCase("QORV");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QorvFuzz::initialiseProcess();
    makeReference(QorvFuzz::getSharedProcessor());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t)std::numeric_limits<int>::max())
        return 0;
    auto& processor = QorvFuzz::getSharedProcessor();

    processor.setStateInformation(data, (int)size);

    QorvFuzz::require(processor.getMidiLearn().getMappings() == previous.mappings,
                      "a state blob never changes the MIDI-learn mappings");

    juce::MemoryBlock after;
    processor.getStateInformation(after);
    if (after == previous.blob)
    {
        QorvFuzz::requireSameValues(processor, previous.values, QorvFuzz::readPlainValues(processor),
                                    "an unchanged saved state means unchanged parameters");
        return 0;
    }

    QorvFuzz::require(!mustBeRejected(data, size), "a blob that must be rejected changed the processor's state");
    QorvFuzz::requireParametersInRange(processor, "accepted state");

    // What the processor saves from an accepted state restores every parameter exactly.
    const auto values = QorvFuzz::readPlainValues(processor);
    processor.setStateInformation(after.getData(), (int)after.getSize());
    QorvFuzz::requireSameValues(processor, values, QorvFuzz::readPlainValues(processor),
                                "saving and restoring an accepted state keeps every parameter");

    QorvFuzz::requireFiniteRender(processor, "accepted state");
    QorvFuzz::restoreState(processor, reference, referenceValues);
    capturePrevious(processor);
    return 0;
}
