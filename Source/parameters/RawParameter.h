#pragma once

#include "foundation/SafeMath.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace Qorv
{
// Reads a parameter's raw value once; a missing or non-finite value reads as the given default.
inline float readRawParameter(const std::atomic<float>* raw, float defaultValue) noexcept
{
    if (raw == nullptr)
        return defaultValue;
    const float v = raw->load(std::memory_order_relaxed);
    return std::isfinite(v) ? v : defaultValue;
}

// A parameter's atomic plain value, looked up once by identifier so that the audio thread reads it without a
// string search. A non-finite value reads as the parameter's default.
struct RawParameter
{
    const std::atomic<float>* value = nullptr;
    float defaultValue = 0.0f;

    void bind(juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID)
    {
        value = tree.getRawParameterValue(parameterID);
        if (auto* p = tree.getParameter(parameterID))
            defaultValue = p->convertFrom0to1(p->getDefaultValue());
        jassert(value != nullptr);
    }

    float get() const noexcept { return readRawParameter(value, defaultValue); }
    bool isOn() const noexcept { return get() > 0.5f; }
};
} // namespace Qorv
