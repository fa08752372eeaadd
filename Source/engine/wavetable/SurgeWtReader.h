#pragma once

#include "engine/wavetable/Wavetable.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace Qorv
{
// Surge's ".wt": a 12-byte header ("vawt", frame size, frame count, flags) followed by the frames as 32-bit floats
// or 16-bit integers, little-endian.
namespace SurgeWtReader
{
// True when the data starts with the "vawt" magic (at least four bytes must be readable).
bool recognises(const void* data, size_t size) noexcept;

// The table with its frames; its mip levels are built by WavetableLoader.
std::unique_ptr<Wavetable> load(const void* data, size_t size, const juce::String& name, juce::String* error = nullptr);
} // namespace SurgeWtReader
} // namespace Qorv
