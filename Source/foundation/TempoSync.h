#pragma once

#include <juce_core/juce_core.h>

namespace Qorv
{
// The 25 tempo-sync divisions shared by the LFO rates, the delay times and the editor's labels:
// index = 3 * k + v with k the note value (1/64 .. 2 bars) and v straight / triplet / dotted; index 24 is 4 bars.
constexpr int numSyncDivisions = 25;

// Length of a division in beats. Out-of-range indexes are limited to 0..24.
double syncDivisionBeats(int index) noexcept;

// Milliseconds of a division at a tempo; 250 ms when the tempo is not a finite value above 0.
float syncIndexToMs(int index, float bpm) noexcept;

// Rate in hertz of one cycle per division at a tempo; 0 when the tempo is not a finite value above 0.
double syncIndexToHz(int index, double bpm) noexcept;

// The 25 labels in index order; the delay and LFO sync choices list them.
const juce::StringArray& syncDivisionLabels();

// Short label ("1/4", "1/8T", "2 barD", "4 bar") of a division, index limited to 0..24.
const juce::String& syncDivisionLabel(int index);

// The narrower form the editor's small displays fit: the same labels with " bar" written "B" ("1B", "2BT", "4B").
// Empty for an index outside 0..24, which names no division.
const juce::String& syncDivisionShortLabel(int index);

// Accepts a tempo reported by a host only when it is finite and above 0.
inline bool isUsableTempo(double bpm) noexcept
{
    return std::isfinite(bpm) && bpm > 0.0;
}
} // namespace Qorv
