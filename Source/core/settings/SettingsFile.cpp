#include "core/settings/SettingsFile.h"

juce::PropertiesFile::Options getSettingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "QORV";
    options.filenameSuffix = "settings";
    options.folderName = "OBRELL Audio/QORV";
    options.osxLibrarySubFolder = "Application Support";
    return options;
}
