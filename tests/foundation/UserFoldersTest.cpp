#include "support/EnvironmentTestHelpers.h"
#include "support/PlatformTestHelpers.h"
#include "support/ScopedFolderAnswers.h"
#include "support/TempFolder.h"

#include "foundation/UserFolders.h"

#include <gtest/gtest.h>

TEST(UserFolders, ConfigFolderFollowsAnAbsoluteXdgConfigHomeOnly)
{
    if (QorvTest::onWindows)
    {
        // The shell's application data, whatever the environment says.
        const QorvTest::ScopedEnvironmentVariable xdg("XDG_CONFIG_HOME", "C:\\elsewhere");
        EXPECT_EQ(Qorv::getUserConfigFolder(),
                  juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory));
        return;
    }
    const auto absolute = juce::File("~/elsewhere/config").getFullPathName();
    const std::vector<std::pair<const char*, juce::File>> cases{
        {nullptr, juce::File("~/.config")},           {"", juce::File("~/.config")},
        {"relative/config", juce::File("~/.config")}, {"~/config", juce::File("~/.config")},
        {absolute.toRawUTF8(), juce::File(absolute)},
    };
    for (const auto& [value, expected] : cases)
    {
        const QorvTest::ScopedEnvironmentVariable xdg("XDG_CONFIG_HOME", value);
        EXPECT_EQ(Qorv::getUserConfigFolder(), expected) << (value == nullptr ? "unset" : value);
    }
}

TEST(UserFolders, ConfigAndHomeFoldersAreNeverTheRoot)
{
    QORV_LINUX_ONLY("the home and configuration folders come from $HOME there; on Windows from the shell");
    const QorvTest::ScopedEnvironmentVariable xdg("XDG_CONFIG_HOME", nullptr);
    for (const char* home : {"", "/", "relative/home"})
    {
        const QorvTest::ScopedEnvironmentVariable scopedHome("HOME", home);
        const auto homeFolder = Qorv::getUserHomeFolder();
        EXPECT_TRUE(homeFolder.getFullPathName().startsWithChar('/')) << home;
        EXPECT_NE(homeFolder, juce::File("/")) << home;
        EXPECT_EQ(Qorv::getUserConfigFolder(), homeFolder.getChildFile(".config")) << home;
    }
}

TEST(UserFolders, AnInstalledProgramFindsItsAssetsBesideItsOwnFolder)
{
    const QorvTest::TempFolder temp;
    const auto prefix = temp.file("prefix");
    const auto program = prefix.getChildFile("bin").getChildFile("QORV");
    const auto bundleModule = prefix.getChildFile("lib/vst3/QORV.vst3/Contents/x86_64-linux/QORV.so");
    const auto fixed = Qorv::getAssetsDirectory(juce::File("/nonexistent/qorv/QORV"));

    EXPECT_EQ(Qorv::getAssetsDirectory(program), fixed); // nothing installed yet: the build's folder
    ASSERT_TRUE(prefix.getChildFile("share/qorv").createDirectory());
    EXPECT_EQ(Qorv::getAssetsDirectory(program), prefix.getChildFile("share/qorv"));

    // A bundle reads its own Resources, never the standalone's share folder.
    const auto resources = prefix.getChildFile("lib/vst3/QORV.vst3/Contents/Resources");
    ASSERT_TRUE(resources.createDirectory());
    EXPECT_EQ(Qorv::getAssetsDirectory(bundleModule), resources);
}

// What the platform reports for a folder (the shell's answer on Windows) is taken only when a folder of the user's own
// could lie there: never nothing, a relative path or the root of a drive.
TEST(UserFolders, AReportedFolderThatIsEmptyRelativeOrARootGivesWayToTheStandIn)
{
    const QorvTest::TempFolder temp;
    const auto standIn = temp.file("profile");
    const auto reported = temp.file(juce::CharPointer_UTF8(u8"José")).getChildFile("Documents");
    auto root = temp.dir;
    while (root.getParentDirectory() != root)
        root = root.getParentDirectory();

    const std::vector<std::pair<juce::String, juce::File>> cases{
        {"", standIn},
        {root.getFullPathName(), standIn},
        {QorvTest::onWindows ? "C:\\" : "/", standIn},
        {QorvTest::onWindows ? "D:\\" : "//", standIn},
        {"Documents", standIn},
        {"~/Documents", standIn},
        {reported.getFullPathName(), reported},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(Qorv::reportedFolderOr(path, standIn).getFullPathName(), expected.getFullPathName())
            << "reported: \"" << path << "\"";
}

// The same decision for the folders the user's files go in, as the platform's answer reaches them: where the shell
// (Windows) or the framework's user folders (Linux) report nothing usable, the presets and wavetables go in the
// profile (the home folder), never beside the current folder or in a drive's root; a Documents folder the user moved
// is followed.
TEST(UserFolders, TheReportedDocumentsFolderIsFollowedOnlyWhereAFolderOfTheUsersCouldLie)
{
    const QorvTest::TempFolder temp;
    const auto profile = temp.file(juce::CharPointer_UTF8(u8"José"));
    const auto applicationData = profile.getChildFile("AppData");
    const auto moved = temp.file("D").getChildFile("Moved Documents");

    const std::vector<std::pair<juce::String, bool>> cases{
        {"", false},
        {"Documents", false},
        {"~", false},
        {"~/Documents", false},
        {QorvTest::onWindows ? "C:\\" : "/", false},
        {moved.getFullPathName(), true},
    };
    for (const auto& [documents, followed] : cases)
    {
        const QorvTest::ScopedFolderAnswers answers(
            {profile.getFullPathName(), applicationData.getFullPathName(), documents});
        const auto home = Qorv::getUserHomeFolder();
        if (QorvTest::onWindows) // on Linux the home and configuration folders are the environment's
        {
            EXPECT_EQ(home, profile);
            EXPECT_EQ(Qorv::getUserConfigFolder(), applicationData);
        }
        EXPECT_EQ(Qorv::getUserDocumentsFolder().getFullPathName(), (followed ? moved : home).getFullPathName())
            << "reported: \"" << documents << "\"";
    }
}
