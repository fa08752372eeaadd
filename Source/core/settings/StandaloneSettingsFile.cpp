#include "core/settings/StandaloneSettingsFile.h"

juce::PropertiesFile::Options getStandaloneSettingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    // The framework would make it a hidden folder of its own in the home folder.
    options.folderName = "~/.config";
#endif
    return options;
}
