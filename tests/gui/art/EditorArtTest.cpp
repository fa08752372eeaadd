/*
 * Tests for the editor's generated artwork. One rendering is made once and shared, and it must
 * pass the mark and picture checks. A second rendering must match it pixel for pixel. Copies
 * broken one rule at a time show that each check reports its fault. The pictures are also written
 * to a temporary folder to test checks by exact file name, and the assets directory is resolved
 * for a plugin bundle with and without a Resources folder.
 */
#include "foundation/UserFolders.h"
#include "gui/art/ArtChecks.h"
#include "support/TempFolder.h"
#include "support/WidgetTestHelpers.h"

#include <gtest/gtest.h>

using namespace Qorv::Art;

using QorvTest::samePixels;

namespace
{
// The static local renders once, on first call, and every test shares it, so a test that changes
// pictures must work on deep copies.
const Artwork& artwork()
{
    static const Artwork art = render();
    return art;
}

// Each line gets a trailing newline, so an empty list joins to "", and that is how the tests
// assert that a check reported nothing.
juce::String joined(const std::vector<juce::String>& lines)
{
    juce::String all;
    for (const auto& line : lines)
        all << line << "\n";
    return all;
}

// Copies of a juce::Image share their pixel data, so without a deep copy, breaking a picture in
// one case would also alter the shared artwork.
juce::Image copyOf(const juce::Image& image)
{
    return image.createCopy();
}

} // namespace

TEST(EditorArt, PicturesKeepEveryRule)
{
    EXPECT_EQ(joined(checkMarks(artwork().marks)), "");
    EXPECT_EQ(joined(checkPictures(artwork().pictures)), "");
    // Equal counts, with every check passing, mean the rendering makes exactly one picture per
    // listed file name.
    EXPECT_EQ(artwork().pictures.size(), pictureFiles.size());
}

TEST(EditorArt, SameInputGivesTheSamePixels)
{
    const auto again = render();
    for (const auto* name : pictureFiles)
        EXPECT_TRUE(samePixels(artwork().pictures.at(name), again.pictures.at(name))) << name;
}

TEST(EditorArt, ChecksCatchEachBrokenRule)
{
    struct Case
    {
        const char* what;
        std::function<void(std::map<juce::String, juce::Image>&)> breakIt;
        const char* expected;
    };
    // Each case breaks a single rule through a lambda on the picture map and gives a fragment the
    // checker's report must contain.
    const std::vector<Case> cases{
        {"key colour on the effects page",
         [](auto& p) { p["background_fx.png"].setPixelAt(600, 400, juce::Colour(keyColour)); },
         "background_fx.png has 1 pixels near the key colour"},
        {"near-key colour off the tracks",
         [](auto& p) { p["background_main.png"].setPixelAt(5, 300, juce::Colour(0xff20f010)); },
         "background_main.png has 1 pixels near the key colour"},
        {"a track pixel that is not the key",
         [](auto& p) { p["background_main.png"].setPixelAt(50, 754, juce::Colour(0xff202020)); },
         "is not exactly the key colour"},
        {"header differs", [](auto& p) { p["background_fx.png"].setPixelAt(640, 10, juce::Colours::white); },
         "header band"},
        {"bottom bar differs", [](auto& p) { p["background_main.png"].setPixelAt(640, 850, juce::Colours::white); },
         "bottom bar"},
        {"tile size", [](auto& p) { p["square_wav.png"] = juce::Image(juce::Image::RGB, 72, 21, true); },
         "square_wav.png is 72x21"},
        {"panel size", [](auto& p) { p["osc2WtBG.png"] = juce::Image(juce::Image::RGB, 454, 257, true); },
         "osc2WtBG.png is 454x257"},
        {"transparent panel",
         [](auto& p)
         {
             // The copy is converted to ARGB because an RGB image has no alpha channel to hold a
             // transparent pixel.
             p["osc1WtBG.png"] = copyOf(p["osc1WtBG.png"]).convertedToFormat(juce::Image::ARGB);
             p["osc1WtBG.png"].setPixelAt(3, 3, juce::Colours::transparentBlack);
         },
         "osc1WtBG.png is not opaque"},
        {"pointer too tall", [](auto& p) { p["knob_indicator.png"] = juce::Image(juce::Image::ARGB, 6, 15, true); },
         "knob_indicator.png is 6x15"},
        {"levers of two sizes", [](auto& p) { p["lever_12oclock.png"] = juce::Image(juce::Image::ARGB, 30, 30, true); },
         "lever_12oclock.png differs in size"},
        {"missing picture", [](auto& p) { p.erase("snh_wav.png"); }, "snh_wav.png is missing"},
    };
    for (const auto& c : cases)
    {
        // The map copy still shares pixels with the artwork until the loop below replaces each
        // image with a deep copy.
        auto pictures = artwork().pictures;
        for (auto& [name, image] : pictures)
            image = copyOf(image);
        c.breakIt(pictures);
        // Only the expected fragment is required, and the full report is printed on failure to
        // show what was found instead.
        EXPECT_TRUE(joined(checkPictures(pictures)).contains(c.expected))
            << c.what << ": " << joined(checkPictures(pictures));
    }
}

TEST(EditorArt, TextOverAnotherWidgetIsReported)
{
    const auto cutoff = Qorv::Layout::findRow("filter_cutoff");
    const auto& bounds = Qorv::Layout::rows[(size_t)cutoff].bounds;
    // The 20 by 10 rectangle sits 10 pixels inside the cutoff knob's bounds, so it overlaps that
    // widget.
    const juce::Rectangle<int> onKnob{bounds.x + 10, bounds.y + 10, 20, 10};
    // An owner of -1 ties the mark to no widget, so the overlap is reported, while naming the
    // cutoff row as owner clears it.
    EXPECT_NE(joined(checkMarks({{Sheet::main, onKnob, -1, "X"}})), "");
    EXPECT_EQ(joined(checkMarks({{Sheet::main, onKnob, cutoff, "X"}})), "");
    // The same place on the effects page is free, and a panel's print must stay inside the panel.
    EXPECT_EQ(joined(checkMarks({{Sheet::effects, onKnob, -1, "X"}})), "");
    EXPECT_NE(joined(checkMarks({{Sheet::osc2Panel, {460, 100, 20, 10}, -1, "X"}})), "");
}

TEST(EditorArt, FolderIsCheckedByExactFileNames)
{
    QorvTest::TempFolder temp;
    juce::String error;
    ASSERT_TRUE(writePictures(artwork().pictures, temp.dir, error)) << error;
    EXPECT_EQ(joined(checkFolder(temp.dir)), "");

    // By way of another name: where names ignore case (Windows) the target would be the file itself.
    ASSERT_TRUE(temp.dir.getChildFile("osc1WtBG.png").moveFileTo(temp.dir.getChildFile("renamed")));
    ASSERT_TRUE(temp.dir.getChildFile("renamed").moveFileTo(temp.dir.getChildFile("osc1wtbg.png")));
    // The report names both the expected file name and the differently cased one actually on disk.
    const auto errors = joined(checkFolder(temp.dir));
    EXPECT_TRUE(errors.contains("osc1WtBG.png is not in")) << errors;
    EXPECT_TRUE(errors.contains("osc1wtbg.png")) << errors;
}

TEST(EditorArt, TheBuildShipsCheckedPicturesAndTheFactoryPresets)
{
    const auto assets = Qorv::getAssetsDirectory();
    EXPECT_EQ(joined(checkFolder(assets)), "") << assets.getFullPathName();
    EXPECT_TRUE(assets.getChildFile("FactoryPresets").isDirectory());
}

TEST(EditorArt, APluginBundleReadsItsOwnResources)
{
    QorvTest::TempFolder temp;
    const auto contents = temp.dir.getChildFile("QORV.vst3").getChildFile("Contents");
    const auto module = contents.getChildFile("x86_64-linux").getChildFile("QORV.so");
    const auto fixed = Qorv::getAssetsDirectory(juce::File("/nonexistent/qorv/QORV"));
    EXPECT_EQ(Qorv::getAssetsDirectory(module), fixed); // no Resources folder yet: the fixed folder

    ASSERT_TRUE(contents.getChildFile("Resources").createDirectory());
    // Once Contents/Resources exists, a module two levels below Contents resolves to it.
    EXPECT_EQ(Qorv::getAssetsDirectory(module), contents.getChildFile("Resources"));
    // A module outside any bundle layout falls back to the same folder as a nonexistent path.
    EXPECT_EQ(Qorv::getAssetsDirectory(temp.dir.getChildFile("bin").getChildFile("QORV")), fixed);
}
