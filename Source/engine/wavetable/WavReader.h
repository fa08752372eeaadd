#pragma once

#include "engine/wavetable/Wavetable.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace Qorv
{
// RIFF/WAVE in PCM (8, 16, 24 or 32 bits) or float, up to maxChannels channels averaged into one. The frame size
// comes from a "clm " chunk ("<!>2048 ...") when it names a usable power of two, else it is guessed from the length.
namespace WavReader
{
constexpr int maxChannels = 8;

// True when the data starts with "RIFF" (at least four bytes must be readable).
bool recognises(const void* data, size_t size) noexcept;

// The table with its frames; its mip levels are built by WavetableLoader.
std::unique_ptr<Wavetable> load(const void* data, size_t size, const juce::String& name, juce::String* error = nullptr);

// The payload of the first "clm " chunk of RIFF data (cut at the end of the data), empty when there is none.
juce::MemoryBlock findClmChunk(const void* data, size_t size);
// The decimal number after the first "<!>" in a "clm " payload; 0 when there is none. Saturates instead of
// wrapping, so an absurd number stays absurd (and is not used as a frame size).
int parseClmFrameSize(const juce::MemoryBlock& payload);
} // namespace WavReader
} // namespace Qorv
