#include "core/settings/SettingsFile.h"

#include "core/settings/SettingsTakeOver.h"
#include "foundation/UserFolders.h"

#include <mutex>

namespace
{
const juce::String subFolder{"OBRELL Audio/QORV"};

juce::PropertiesFile::Options settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "QORV";
    options.filenameSuffix = "settings";
    options.folderName = subFolder;
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    // The framework would put the folder straight into the home folder, where earlier versions kept it; an absolute
    // folder name puts it with the user's other configuration files instead.
    options.folderName = Qorv::getUserConfigFolder().getChildFile(subFolder).getFullPathName();
#endif
    return options;
}
} // namespace

juce::PropertiesFile::Options getSettingsFileOptions()
{
    // MIDI learn and the tooltip switch ask for the options at every read and write of a setting; only the first
    // of them in a process looks for an earlier file.
    static std::once_flag earlierFileChecked;
    std::call_once(earlierFileChecked, [] { takeOverEarlierSettingsFile(); });
    return settingsFileOptions();
}

bool takeOverEarlierSettingsFile()
{
#if JUCE_LINUX || JUCE_BSD
    const auto options = settingsFileOptions();
    const auto present = options.getDefaultFile();
    return takeOverSettingsFile(Qorv::getUserHomeFolder().getChildFile(subFolder).getChildFile(present.getFileName()),
                                present, options);
#else
    return false;
#endif
}
