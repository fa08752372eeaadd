// Draws the editor's pictures into a folder and checks them; exits non-zero when a rule breaks.
//   qorv_picturegen <assets folder> [--preview <folder>]
// The preview folder receives composites of each page with the widgets' rectangles, for looking at the layout.

#include "Preview.h"

#include "gui/art/ArtChecks.h"
#include "gui/art/PictureManifest.h"

#include <iostream>

namespace
{
int run(const juce::StringArray& args)
{
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "--preview"))
    {
        std::cerr << "usage: qorv_picturegen <assets folder> [--preview <folder>]\n";
        return 2;
    }
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(args[0]);
    const auto art = Qorv::Art::render();

    auto errors = Qorv::Art::checkMarks(art.marks);
    juce::String writeError;
    if (!Qorv::Art::writePictures(art.pictures, folder, writeError))
        errors.push_back(writeError);
    else
        for (const auto& e : Qorv::Art::checkFolder(folder))
            errors.push_back(e);

    if (args.size() == 3)
        writePreviews(art, juce::File::getCurrentWorkingDirectory().getChildFile(args[2]));

    for (const auto& e : errors)
        std::cerr << "qorv_picturegen: " << e << "\n";
    if (!errors.empty())
    {
        // A failed set must not look finished to the build.
        for (const auto* name : Qorv::Art::pictureFiles)
            folder.getChildFile(name).deleteFile();
        folder.getChildFile(Qorv::Art::pictureManifestFile).deleteFile();
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));
    const auto result = run(args);
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
