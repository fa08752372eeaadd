/*
 * Checks that pictures are decoded only when a record file in their folder vouches for their exact
 * bytes. Each test builds a fresh CopiedAssets folder holding the build's pictures and their
 * record. It then damages a picture, edits or removes the record, or blocks a write, and calls
 * loadVerifiedPictures or writeRecordedFiles. The result is judged by two maps keyed by file name:
 * the decoded pictures, and a problem text for each picture that was left out. The four load tests
 * expect every name in pictureFiles to land in exactly one of the two maps.
 */
#include "support/PlatformTestHelpers.h"
#include "support/TempFolder.h"
#include "support/WidgetTestHelpers.h"

#include "foundation/UserFolders.h"
#include "gui/art/EditorArt.h"
#include "gui/art/PictureManifest.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qorv::Art;

using QorvTest::samePixels;

namespace
{
// The build's own pictures and their record, copied into a folder of the test's own.
struct CopiedAssets
{
    // Copies every name in pictureFiles and then the record into the temp folder. A failed copy is
    // reported with its name, but construction goes on, so the test that follows still runs
    // against an incomplete folder.
    CopiedAssets()
    {
        const auto assets = Qorv::getAssetsDirectory();
        for (const auto* name : pictureFiles)
            EXPECT_TRUE(assets.getChildFile(name).copyFileTo(temp.file(name))) << name;
        EXPECT_TRUE(assets.getChildFile(pictureManifestFile).copyFileTo(temp.file(pictureManifestFile)));
    }

    // Reads from the test's own copy rather than the build's folder, so bytes read after a
    // replaceWithData show the damaged contents.
    juce::MemoryBlock bytesOf(const char* name) const
    {
        juce::MemoryBlock data;
        temp.file(name).loadFileAsData(data);
        return data;
    }

    // Lives exactly as long as the CopiedAssets object, so each case that builds a new
    // CopiedAssets starts from an untouched copy.
    QorvTest::TempFolder temp;
};

// Clamps count to the block's size, so asking for 500 bytes of a 300-byte block gives all 300 and
// never reads past the end.
juce::MemoryBlock firstBytes(const juce::MemoryBlock& data, size_t count)
{
    return juce::MemoryBlock(data.getData(), std::min(count, data.getSize()));
}

using Damage = std::function<juce::MemoryBlock(const CopiedAssets&, const char* name)>;

// what labels the case in SCOPED_TRACE; damage returns the full new contents that replace the
// target file.
struct DamageCase
{
    const char* what;
    Damage damage;
};

// The ways a picture file goes wrong outside the build: a copy cut short, a bit flipped by a disk, nothing at all, and
// a file that is not ours (another picture, or no picture).
const std::vector<DamageCase>& damages()
{
    // Built once on first call and shared by every caller. The "another of the pictures" case
    // returns osc2WtBG.png's bytes, a valid picture that is still the wrong file for either
    // target.
    static const std::vector<DamageCase> cases{
        {"truncated",
         [](const CopiedAssets& a, const char* n) { return firstBytes(a.bytesOf(n), a.bytesOf(n).getSize() / 2); }},
        {"bit-flipped",
         [](const CopiedAssets& a, const char* n)
         {
             // Works on a copy of the file's bytes; the file itself changes only when the test
             // writes the result back.
             auto data = a.bytesOf(n);
             // XORs bit 0x10 of the middle byte, index size / 2, so a 1000-byte file changes at
             // byte 500 while keeping its length.
             static_cast<char*>(data.getData())[data.getSize() / 2] ^= 0x10;
             return data;
         }},
        {"empty", [](const CopiedAssets&, const char*) { return juce::MemoryBlock(); }},
        {"another of the pictures", [](const CopiedAssets& a, const char*) { return a.bytesOf("osc2WtBG.png"); }},
        {"not a picture",
         [](const CopiedAssets&, const char*)
         {
             const juce::String text("<html>not a picture</html>");
             // Takes the UTF-8 bytes without a terminating zero, so the file holds exactly the
             // text.
             return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
         }},
    };
    return cases;
}
} // namespace

TEST(PictureManifest, AnIntactSetLoadsWholeWithThePixelsOfAPlainRead)
{
    const CopiedAssets assets;
    // Loads straight from the folder the constructor filled; nothing has been altered.
    const auto loaded = loadVerifiedPictures(assets.temp.dir);
    // gtest evaluates the streamed message only when the check fails, which is exactly when
    // problems is non-empty, so begin() is never dereferenced on an empty map.
    EXPECT_TRUE(loaded.problems.empty()) << loaded.problems.begin()->second;
    for (const auto* name : pictureFiles)
    {
        // ASSERT stops the test here, so the at() below never runs for a missing name.
        ASSERT_EQ(loaded.pictures.count(name), 1u) << name;
        // The intact files are safe for the plain reader, which the editor used before it checked them.
        const auto plain = juce::ImageFileFormat::loadFrom(assets.temp.file(name));
        // A plain read that fails would make samePixels compare against an invalid image, so the
        // test stops first.
        ASSERT_TRUE(plain.isValid()) << name;
        EXPECT_TRUE(samePixels(loaded.pictures.at(name), plain)) << name;
    }
}

// Two targets times five damages gives ten cases, each on its own fresh copy.
TEST(PictureManifest, ADamagedOrForeignPictureIsLeftOutAndNamed)
{
    for (const auto* target : {"background_main.png", "knob_indicator.png"})
        for (const auto& c : damages())
        {
            // Names the target and the damage in every failure message inside this iteration.
            SCOPED_TRACE(juce::String(target) + ", " + c.what);
            const CopiedAssets assets;
            // Computes the damaged bytes from the intact copy before anything is written.
            const auto damaged = c.damage(assets, target);
            ASSERT_TRUE(assets.temp.file(target).replaceWithData(damaged.getData(), damaged.getSize()));

            const auto loaded = loadVerifiedPictures(assets.temp.dir);
            EXPECT_EQ(loaded.pictures.count(target), 0u);
            // Exactly one picture is lost; every other picture in the set still loads.
            EXPECT_EQ(loaded.pictures.size(), pictureFiles.size() - 1);
            ASSERT_EQ(loaded.problems.size(), 1u);
            // The target must be the only problem, and its text must begin with the file's name.
            EXPECT_TRUE(loaded.problems.count(target) == 1 && loaded.problems.at(target).startsWith(target));
        }
}

TEST(PictureManifest, WithoutAnIntactRecordNoPictureIsDecoded)
{
    // edit receives the record's current text and returns the text to write back. leftOut names
    // the pictures that must be rejected.
    struct Case
    {
        const char* what;
        std::function<juce::String(const juce::String& record)> edit; // the record's new text; empty removes it
        std::vector<const char*> leftOut;                             // empty: every picture
    };
    // Replaces only the first occurrence; when from is absent the text comes back unchanged. For
    // example, replaceFirst("a b a", "a", "c") gives "c b a".
    const auto replaceFirst = [](const juce::String& text, const juce::String& from, const juce::String& to)
    {
        const auto at = text.indexOf(from);
        return at < 0 ? text : text.substring(0, at) + to + text.substring(at + from.length());
    };
    // Cuts from the entry's opening `<PICTURE file="name"` through the first "/>" after it; the +
    // 2 keeps the "/>" itself.
    const auto entryOf = [](const juce::String& record, const juce::String& name)
    {
        const auto start = record.indexOf("<PICTURE file=\"" + name + "\"");
        return record.substring(start, record.indexOf(start, "/>") + 2);
    };
    // The first three cases spoil the whole record, so every picture is expected out. The rest
    // spoil one entry, so only that picture is.
    const std::vector<Case> cases{
        {"missing", [](const juce::String&) { return juce::String(); }, {}},
        {"cut short", [](const juce::String& r) { return r.substring(0, r.length() / 2); }, {}},
        {"not a record of pictures", [](const juce::String&) { return juce::String("<PRESET/>"); }, {}},
        {"one entry's digest changed",
         [&](const juce::String& r)
         {
             const auto entry = entryOf(r, "slider_thumb.png");
             // Takes the 64 characters that follow sha256=".
             const auto digest = entry.fromFirstOccurrenceOf("sha256=\"", false, false).substring(0, 64);
             // Drops the first character and appends a new last one, keeping 64 characters. The
             // result always differs from the original. Equality would need all 64 characters to
             // be the same and the appended one to match them. Yet "0" is appended only when the
             // last character is not '0', and "1" when it is.
             const auto other = digest.substring(1) + (digest.endsWithChar('0') ? "1" : "0");
             return replaceFirst(r, entry, entry.replace(digest, other));
         },
         {"slider_thumb.png"}},
        {"one entry's size made huge",
         [&](const juce::String& r)
         {
             const auto entry = entryOf(r, "osc1WtBG.png");
             const auto size =
                 entry.fromFirstOccurrenceOf("bytes=\"", false, false).upToFirstOccurrenceOf("\"", false, false);
             // Swaps the entry's own byte count for 999999999 and leaves its digest alone.
             return replaceFirst(r, entry, entry.replace("bytes=\"" + size + "\"", "bytes=\"999999999\""));
         },
         {"osc1WtBG.png"}},
        {"one entry without its digest",
         [&](const juce::String& r)
         {
             const auto entry = entryOf(r, "snh_wav.png");
             // Keeps the entry up to sha256= and closes it straight away, so the entry has a name
             // but no digest.
             return replaceFirst(r, entry, entry.upToFirstOccurrenceOf("sha256=", false, false) + "/>");
         },
         {"snh_wav.png"}},
        // Whichever of the two came first or last, the record does not say what the file must be.
        {"one picture recorded twice, once for other bytes",
         [&](const juce::String& r)
         {
             const auto entry = entryOf(r, "lever_3oclock.png");
             // Copies the lever_9oclock entry, with its digest and size, under the lever_3oclock
             // name.
             const auto other = entryOf(r, "lever_9oclock.png").replace("lever_9", "lever_3");
             // Puts the copy before the real entry, so the name is recorded twice with different
             // digests.
             return replaceFirst(r, entry, other + entry);
         },
         {"lever_3oclock.png"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CopiedAssets assets;
        const auto recordFile = assets.temp.file(pictureManifestFile);
        const auto edited = c.edit(recordFile.loadFileAsString());
        // An empty edit stands for "no record": the file is deleted rather than written empty.
        if (edited.isEmpty())
            ASSERT_TRUE(recordFile.deleteFile());
        else
            ASSERT_TRUE(recordFile.replaceWithText(edited));

        const auto loaded = loadVerifiedPictures(assets.temp.dir);
        // An empty leftOut means every name in pictureFiles must be rejected.
        const auto expectedOut =
            c.leftOut.empty() ? std::vector<const char*>(pictureFiles.begin(), pictureFiles.end()) : c.leftOut;
        // Each rejected picture is counted once in problems and is absent from pictures; all the
        // others still load.
        EXPECT_EQ(loaded.pictures.size(), pictureFiles.size() - expectedOut.size());
        EXPECT_EQ(loaded.problems.size(), expectedOut.size());
        for (const auto* name : expectedOut)
            EXPECT_EQ(loaded.pictures.count(name), 0u) << name;
    }
}

TEST(PictureManifest, AMissingFolderOrPictureIsNamedAsMissing)
{
    const CopiedAssets assets;
    // A picture that is gone while its record entry remains must be reported, with a text
    // containing "is not in".
    ASSERT_TRUE(assets.temp.file("noise_wav.png").deleteFile());
    const auto loaded = loadVerifiedPictures(assets.temp.dir);
    ASSERT_EQ(loaded.problems.count("noise_wav.png"), 1u);
    EXPECT_TRUE(loaded.problems.at("noise_wav.png").contains("is not in"));
    EXPECT_EQ(loaded.pictures.size(), pictureFiles.size() - 1);

    // A folder that does not exist gives no pictures and one problem for every name in
    // pictureFiles.
    const auto none = loadVerifiedPictures(assets.temp.file("nowhere"));
    EXPECT_TRUE(none.pictures.empty());
    EXPECT_EQ(none.problems.size(), pictureFiles.size());
}

// A build that stops half way through writing the pictures leaves no record behind, not even the last build's, which
// would still vouch for pictures it did not write.
TEST(PictureManifest, AWriteStoppedHalfWayLeavesNoRecord)
{
    // writtenAs is the key the second file goes under in the map passed to writeRecordedFiles.
    // blocker is created on disk before the write starts.
    struct Obstacle
    {
        const char* what;
        const char* writtenAs; // the name the second picture is written under
        const char* blocker;   // a file written first, that the write cannot pass
        bool linuxOnly;
    };
    // Wine's ReplaceFile moves a folder that stands where the file goes aside and succeeds; Windows refuses, as Linux.
    for (const auto& obstacle :
         {Obstacle{"a folder with something in it where the picture goes", "slider_thumb.png",
                   "slider_thumb.png/in the way", QorvTest::onWindows},
          Obstacle{"a file where the picture's folder goes", "in the way/slider_thumb.png", "in the way", false}})
    {
        // Skips the first obstacle whenever QorvTest::onWindows is true.
        if (obstacle.linuxOnly)
            continue;
        SCOPED_TRACE(obstacle.what);
        const CopiedAssets assets;
        // std::map keeps its keys sorted, so background_fx.png sorts before both "in the
        // way/slider_thumb.png" and "slider_thumb.png".
        const std::map<juce::String, juce::MemoryBlock> files{
            {"background_fx.png", assets.bytesOf("background_fx.png")},
            {obstacle.writtenAs, assets.bytesOf("slider_thumb.png")}};
        // Removes the copied slider_thumb.png so the blocker can take its place.
        ASSERT_TRUE(assets.temp.file("slider_thumb.png").deleteFile());
        // "slider_thumb.png/in the way" creates a folder with a file inside it under the picture's
        // name. "in the way" creates a file where the picture's parent folder would have to be.
        assets.temp.write(obstacle.blocker, juce::String("x"));

        juce::String error;
        // The write must fail, and its error text must name the blocked picture.
        EXPECT_FALSE(writeRecordedFiles(files, assets.temp.dir, error));
        EXPECT_TRUE(error.contains("slider_thumb.png")) << error;
        // The copied record from CopiedAssets must be gone too, not just left unrewritten.
        EXPECT_FALSE(assets.temp.file(pictureManifestFile).exists());
        // With no record left, nothing in the folder may decode, not even background_fx.png, which
        // may have been written intact.
        EXPECT_TRUE(loadVerifiedPictures(assets.temp.dir).pictures.empty());
    }
}
