#pragma once

#include "engine/wavetable/Wavetable.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace Qorv
{
// Vital's ".vitaltable": JSON whose "wave_data" members hold the keyframes as Base64 of little-endian 32-bit floats,
// one frame each. Tables built from Vital's other components need Vital's renderer and are refused with a hint.
namespace VitalTableReader
{
// Limits on the JSON, checked before JUCE's parser sees the text.
constexpr int maxJsonDepth = 64;
constexpr int maxJsonValues = 1 << 18;

// True when the first byte that is not white space opens a JSON object or array.
bool recognises(const void* data, size_t size) noexcept;

// The table with its frames; its mip levels are built by WavetableLoader.
std::unique_ptr<Wavetable> load(const void* data, size_t size, const juce::String& name, juce::String* error = nullptr);

// Appends every "wave_data" string found in the tree, depth first in document order.
void collectWaveData(const juce::var& node, juce::StringArray& keyframes);
// One keyframe: Base64 of little-endian 32-bit floats; empty when the text does not decode.
std::vector<float> decodeBase64Floats(const juce::String& base64);
} // namespace VitalTableReader
} // namespace Qorv
