#include "foundation/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

namespace Qorv
{
namespace
{
bool isUsableFolder(const juce::File& f)
{
    const auto path = f.getFullPathName();
    return path.isNotEmpty() && f != juce::File("/") && f.getParentDirectory() != f;
}

// juce::File::isAbsolutePath also takes "~/...", which is expanded from $HOME again.
bool startsAtTheRoot(const juce::String& path)
{
    return path.startsWithChar('/');
}

juce::File homeFromEnvironment()
{
    const auto home = juce::SystemStats::getEnvironmentVariable("HOME", {});
    return startsAtTheRoot(home) && isUsableFolder(juce::File(home)) ? juce::File(home) : juce::File();
}

juce::File homeFromUserDatabase()
{
    if (const auto* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        if (const juce::File home(juce::String::fromUTF8(entry->pw_dir)); isUsableFolder(home))
            return home;
    return juce::File::getSpecialLocation(juce::File::tempDirectory);
}
} // namespace

juce::File getUserHomeFolder()
{
    const auto home = homeFromEnvironment();
    return home != juce::File() ? home : homeFromUserDatabase();
}

juce::File getUserConfigFolder()
{
    // The XDG base directory rules: an empty or relative $XDG_CONFIG_HOME is ignored.
    const auto configHome = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    if (startsAtTheRoot(configHome) && isUsableFolder(juce::File(configHome)))
        return juce::File(configHome);
    return getUserHomeFolder().getChildFile(".config");
}

juce::File getUserDocumentsFolder()
{
    // The platform's lookup expands "~" from $HOME; without a usable $HOME it would build "/Documents".
    if (homeFromEnvironment() == juce::File())
        return homeFromUserDatabase().getChildFile("Documents");

    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    return isUsableFolder(documents) ? documents : homeFromEnvironment();
}

juce::File getAssetsDirectory(const juce::File& loadedModule)
{
    // A VST3 bundle carries its own copy next to its module (Contents/<architecture>/QORV.so), so a bundle copied
    // into ~/.vst3 keeps its pictures after the build folder is gone.
    const auto moduleFolder = loadedModule.getParentDirectory();
    const auto contents = moduleFolder.getParentDirectory();
    if (contents.getFileName() == "Contents")
        if (const auto resources = contents.getChildFile("Resources"); resources.isDirectory())
            return resources;

    // An installed standalone (<prefix>/bin/QORV) finds them in <prefix>/share/qorv, wherever the prefix is.
    if (const auto installed = moduleFolder.getSiblingFile("share").getChildFile("qorv"); installed.isDirectory())
        return installed;

    return juce::File(QORV_ASSETS_DIR);
}

juce::File getAssetsDirectory()
{
    // For a plug-in the "executable" is the loaded module itself, not the host.
    return getAssetsDirectory(juce::File::getSpecialLocation(juce::File::currentExecutableFile));
}
} // namespace Qorv
