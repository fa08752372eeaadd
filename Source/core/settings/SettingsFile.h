#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file shared by every instance and both deliverables: on Linux
// $XDG_CONFIG_HOME/OBRELL Audio/QORV/QORV.settings (~/.config when the variable is unset). Each user opens it for one
// read or write and lets it go again, so every read sees what any other instance wrote last. The first call in a
// process takes over the file an earlier version left in the home folder (takeOverEarlierSettingsFile); later calls
// only hand out the options. Call it on the message thread, never the audio thread.
juce::PropertiesFile::Options getSettingsFileOptions();

// Copies the settings file an earlier version left in the home folder ("~/OBRELL Audio/QORV") to the present place
// while there is none there yet (takeOverSettingsFile); returns whether it wrote the present file. Does nothing on
// systems where the file never moved.
bool takeOverEarlierSettingsFile();

namespace SettingsKeys
{
inline const juce::String midiLearnMappings{"midi_learn_mappings"};
inline const juce::String showTooltips{"show_tooltips"};
} // namespace SettingsKeys
