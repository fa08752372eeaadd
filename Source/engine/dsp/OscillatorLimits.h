#pragma once

namespace Qorv
{
// Highest frequency an oscillator accepts; far past any note, low enough that phase steps stay finite.
constexpr float maximumOscillatorFrequency = 1.0e6f;
} // namespace Qorv
