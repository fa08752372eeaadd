#pragma once

#include "engine/wavetable/Wavetable.h"

#include <memory>
#include <vector>

namespace Qorv
{
// The six wavetables that the synthesizer computes itself by additive synthesis. Their order and names are a
// compatibility contract: presets select them by index.
namespace GeneratedTables
{
constexpr int numTables = 6;
constexpr int numFrames = 32;
constexpr int frameSize = 2048;

// "Saw Sweep", "PWM Sweep", "Vocal", "Bell", "Glass Shimmer", "Reso Sweep".
juce::StringArray getNames();

// Amplitude of harmonic n (1 to frameSize / 2) in frame i (0 to numFrames - 1) of table `index`, before the
// frame is normalised; 0 outside the ranges.
float getHarmonicAmplitude(int index, int harmonic, int frame) noexcept;

// Builds one table (frames normalised to a peak of 0.95, mip levels built); nullptr for an index out of range.
std::unique_ptr<Wavetable> create(int index);

// All six, built once per process on first use and shared by every bank: they never change after construction.
const std::vector<std::shared_ptr<const Wavetable>>& getShared();
} // namespace GeneratedTables
} // namespace Qorv
