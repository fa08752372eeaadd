/*
 * Helpers that every reader shares. setError writes only when the caller gave a destination,
 * checkBuffer gates raw buffers by null and size, and makeTable is the common last step that
 * checks samples before making the table.
 */
#include "engine/wavetable/WavetableReading.h"

namespace Qorv
{
namespace WavetableReading
{
namespace
{
// Stops at the first sample that is not usable. An empty list of frames passes.
bool allUsable(const std::vector<Wavetable::Frame>& frames) noexcept
{
    for (const auto& frame : frames)
        for (const float s : frame)
            if (!Wavetable::isUsableSample(s))
                return false;
    return true;
}
} // namespace

void setError(juce::String* error, const juce::String& message)
{
    if (error != nullptr)
        *error = message;
}

bool checkBuffer(const void* data, size_t size, size_t minimum, juce::String* error)
{
    if (data == nullptr || size < minimum)
    {
        setError(error, "Buffer too small to contain a wavetable.");
        return false;
    }
    // maxFileBytes is a signed 64-bit constant, so it is cast to compare with the unsigned size.
    if (size > (size_t)maxFileBytes)
    {
        setError(error, "Buffer too large to contain a wavetable.");
        return false;
    }
    return true;
}

std::unique_ptr<Wavetable> makeTable(std::vector<Wavetable::Frame>&& frames, const juce::String& name,
                                     const juce::String& source, const juce::String& constructionFailure,
                                     juce::String* error)
{
    if (!allUsable(frames))
    {
        // The limit is printed as a whole number, cut from Wavetable::maxSampleMagnitude.
        setError(error, source + " contains samples that are not finite or lie beyond +/-" +
                            juce::String((int)Wavetable::maxSampleMagnitude) + ".");
        return nullptr;
    }

    auto table = std::make_unique<Wavetable>();
    if (!table->setFrames(std::move(frames), name))
    {
        setError(error, constructionFailure);
        return nullptr;
    }
    return table;
}
} // namespace WavetableReading
} // namespace Qorv
