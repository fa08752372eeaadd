#include "foundation/UserFolders.h"

#include <atomic>

#if JUCE_WINDOWS
#include <shlobj.h>
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace Qorv
{
namespace
{
// Neither empty nor a root (a drive's root on Windows): a child of it would be a stranger's folder.
bool isUsableFolder(const juce::File& f)
{
    const auto path = f.getFullPathName();
    return path.isNotEmpty() && f.getParentDirectory() != f;
}
} // namespace

juce::File reportedFolderOr(const juce::String& reported, const juce::File& standIn)
{
    // juce::File takes a relative path as relative to the current folder, and "~/..." as the home folder again.
    if (!juce::File::isAbsolutePath(reported) || reported.startsWithChar('~'))
        return standIn;
    const juce::File folder(reported);
    return isUsableFolder(folder) ? folder : standIn;
}

namespace
{
juce::String systemAnswer(ReportedFolder folder);

std::atomic<FolderAnswerer> answerer{&systemAnswer};

// What the platform reports, as it reported it.
juce::String reported(ReportedFolder folder)
{
    return answerer.load()(folder);
}
} // namespace

void answerFolderQuestionsWith(FolderAnswerer replacement)
{
    answerer = replacement != nullptr ? replacement : &systemAnswer;
}

#if JUCE_WINDOWS
namespace
{
// The shell's answer as it gave it: empty when it has none.
juce::String systemAnswer(ReportedFolder folder)
{
    const int csidl = folder == ReportedFolder::profile           ? CSIDL_PROFILE
                      : folder == ReportedFolder::applicationData ? CSIDL_APPDATA
                                                                  : CSIDL_PERSONAL;
    WCHAR path[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE))
        return {};
    return juce::String(path);
}
} // namespace

juce::File getUserHomeFolder()
{
    return reportedFolderOr(reported(ReportedFolder::profile),
                            juce::File::getSpecialLocation(juce::File::tempDirectory));
}

juce::File getUserConfigFolder()
{
    return reportedFolderOr(reported(ReportedFolder::applicationData), getUserHomeFolder());
}

juce::File getUserDocumentsFolder()
{
    // The shell's own answer, as Explorer shows it (it may be redirected); without one, the profile stands in rather
    // than a folder relative to whatever the current directory happens to be.
    return reportedFolderOr(reported(ReportedFolder::documents), getUserHomeFolder());
}
#else
namespace
{
// Only the documents folder is asked of the framework (it reads the XDG user folders); the others come from the
// environment below.
juce::String systemAnswer(ReportedFolder folder)
{
    return folder == ReportedFolder::documents
               ? juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName()
               : juce::String();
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

    return reportedFolderOr(reported(ReportedFolder::documents), homeFromEnvironment());
}
#endif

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

#if JUCE_WINDOWS
    // A Windows program travels as its folder: QORV.exe with its Resources beside it.
    if (const auto resources = moduleFolder.getChildFile("Resources"); resources.isDirectory())
        return resources;
#endif

    return juce::File(QORV_ASSETS_DIR);
}

juce::File getAssetsDirectory()
{
    // For a plug-in the "executable" is the loaded module itself, not the host.
    return getAssetsDirectory(juce::File::getSpecialLocation(juce::File::currentExecutableFile));
}
} // namespace Qorv
