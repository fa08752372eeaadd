#include "core/settings/SettingsFile.h"

#include "core/settings/SettingsTakeOver.h"
#include "foundation/UserFolders.h"

juce::PropertiesFile::Options getSettingsFileOptions()
{
    const juce::String subFolder{"OBRELL Audio/QORV"};

    juce::PropertiesFile::Options options;
    options.applicationName = "QORV";
    options.filenameSuffix = "settings";
    options.folderName = subFolder;
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    // The framework would put the folder straight into the home folder, where earlier versions kept it; an absolute
    // folder name puts it with the user's other configuration files instead.
    options.folderName = Qorv::getUserConfigFolder().getChildFile(subFolder).getFullPathName();
    const auto present = options.getDefaultFile();
    takeOverSettingsFile(Qorv::getUserHomeFolder().getChildFile(subFolder).getChildFile(present.getFileName()), present,
                         options);
#endif
    return options;
}
