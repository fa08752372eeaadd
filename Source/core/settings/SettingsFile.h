#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file shared by every instance and both deliverables. Each user opens it for one read or
// write and lets it go again, so every read sees what any other instance wrote last.
juce::PropertiesFile::Options getSettingsFileOptions();

namespace SettingsKeys
{
inline const juce::String midiLearnMappings{"midi_learn_mappings"};
inline const juce::String showTooltips{"show_tooltips"};
} // namespace SettingsKeys
