#pragma once

#include "core/processor/PluginProcessor.h"
#include "engine/wavetable/Wavetable.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// What every fuzz target shares: the process set-up and the contract checks. A broken contract aborts, so libFuzzer
// keeps the input that broke it just as it keeps one that crashed.
namespace QorvFuzz
{
// Once per process, before the first input: a fresh, empty HOME (removed at exit), so that no run reads or writes the
// developer's own settings, presets or wavetables, and a JUCE message manager on this thread.
void initialiseProcess();

// The temporary HOME made by initialiseProcess.
juce::File getHome();

[[noreturn]] void fail(const juce::String& message);

inline void require(bool condition, const char* message)
{
    if (!condition)
        fail(message);
}

// One processor for the whole process: constructing it per input would cost more than the input itself.
QORVAudioProcessor& getSharedProcessor();

// The plain value of every parameter, in host order, as the audio thread reads it.
std::vector<float> readPlainValues(QORVAudioProcessor& processor);

// Fails with the first parameter whose value differs, when the two lists of plain values differ.
void requireSameValues(QORVAudioProcessor& processor, const std::vector<float>& expected,
                       const std::vector<float>& actual, const char* message);

// Puts the processor's parameter tree back to a reference copy. JUCE stores a plain value as it comes back from
// its normalised form, which may be one rounding step from the value it was given; each parameter must end up
// within a millionth of its range of the reference value.
void restoreState(QORVAudioProcessor& processor, const juce::ValueTree& reference,
                  const std::vector<float>& referenceValues);

// Every parameter finite and inside its range, and a whole number where its range steps in whole numbers.
void requireParametersInRange(QORVAudioProcessor& processor, const char* context);

// Plays one short note through the processor with its current parameters; every output sample must be finite. The
// voices and effect lines are cleared afterwards, so the next input starts from silence.
void requireFiniteRender(QORVAudioProcessor& processor, const char* context);

// Legal dimensions (power-of-two frames of 64 to 8192 samples, a frame count within the loader's limit), mip levels
// that match the frame size and can hold their harmonics, finite samples and finite reads.
void requireUsableWavetable(const Qorv::Wavetable& table, const juce::String& expectedName);

// The body of the three wavetable targets: loads the bytes as the given format and checks the reader's contract.
void checkWavetableInput(const std::uint8_t* data, std::size_t size, const char* formatHint);
} // namespace QorvFuzz
