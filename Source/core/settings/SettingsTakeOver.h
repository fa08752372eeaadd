#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Brings a settings file from the place where earlier versions kept it to its present place, so nobody loses their
// MIDI-learn bindings on the way. It acts only while the present file does not exist and the earlier one reads as a
// settings file: its values are written to the present place and the earlier file is left as it is, for an older
// version that may still be installed. Returns whether it wrote the present file.
bool takeOverSettingsFile(const juce::File& earlier, const juce::File& present,
                          const juce::PropertiesFile::Options& options);
