#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The standalone program's own settings (its audio and MIDI devices), apart from the settings file it shares with the
// plug-in: the file JUCE's standalone application keeps, ~/.config/QORV.settings on Linux and QORV.settings in the
// folder QORV of the user's application data (%APPDATA%) on Windows.
juce::PropertiesFile::Options getStandaloneSettingsFileOptions();
