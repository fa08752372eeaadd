#pragma once

#include <juce_core/juce_core.h>

namespace Qorv
{
// The user's home folder: $HOME when it names a folder, otherwise the one the user database gives; on Windows the
// user's profile. Never the filesystem root.
juce::File getUserHomeFolder();

// The folder of the user's configuration files: $XDG_CONFIG_HOME when it is an absolute path, otherwise
// .config in the home folder; on Windows the user's application data.
juce::File getUserConfigFolder();

// The user's documents folder, the base of the user wavetable and preset folders: on Windows the one the shell
// reports. Never the filesystem root: when the platform reports no usable folder, the home folder stands in for it.
juce::File getUserDocumentsFolder();

// The folders the platform is asked for. What it answers (the shell's answers on Windows, as it gives them; the
// framework's documents folder on Linux, whose home and configuration folders come from the environment) reaches the
// functions above only through the answerer in use: the system's own, or one a test puts in its place.
enum class ReportedFolder
{
    profile,
    applicationData,
    documents
};
using FolderAnswerer = juce::String (*)(ReportedFolder);

// Puts an answerer in the system's place (tests only), or the system's own back given nullptr.
void answerFolderQuestionsWith(FolderAnswerer answerer);

// The folder the platform reported (the shell's answer on Windows, the framework's on Linux) when it is usable, else
// the stand-in: an empty, relative or root path would put the user's folders in a stranger's place.
juce::File reportedFolderOr(const juce::String& reported, const juce::File& standIn);

// The folder of the editor pictures and the factory presets: the Resources folder of the plug-in bundle that holds
// this module when there is one, then share/qorv beside the folder of an installed program (on Windows also a
// Resources folder beside the program itself), and last the fixed folder chosen when the program is built.
juce::File getAssetsDirectory();
juce::File getAssetsDirectory(const juce::File& loadedModule);
} // namespace Qorv
