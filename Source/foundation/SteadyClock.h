#pragma once

#include <juce_core/juce_core.h>

namespace Qorv
{
// Milliseconds of a clock that never steps back, unlike the time of day, which the user or a time service may set.
// Takes no lock and allocates nothing, so the audio thread may stamp with it.
juce::int64 monotonicMs() noexcept;
} // namespace Qorv
