/*
 * Reads the steady clock since its epoch and truncates it to whole milliseconds.
 */
#include "foundation/SteadyClock.h"

#include <chrono>

namespace Qorv
{
juce::int64 monotonicMs() noexcept
{
    using namespace std::chrono;
    return (juce::int64)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace Qorv
