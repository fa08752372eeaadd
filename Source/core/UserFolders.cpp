/*
 * Picks a base folder for user files, falling back from documents to home to the temp folder. A
 * candidate is refused when its path is empty, it is "/", or it is its own parent.
 */
#include "core/UserFolders.h"

namespace Qorv
{
namespace
{
bool isUsableFolder(const juce::File& f)
{
    const auto path = f.getFullPathName();
    return path.isNotEmpty() && f != juce::File("/") && f.getParentDirectory() != f;
}
} // namespace

juce::File getUserDocumentsFolder()
{
    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    if (isUsableFolder(documents))
        return documents;

    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    if (isUsableFolder(home))
        return home;

    return juce::File::getSpecialLocation(juce::File::tempDirectory);
}

juce::File getAssetsDirectory()
{
    return juce::File(QORV_ASSETS_DIR);
}
} // namespace Qorv
