/*
 * Tests where the per-user settings file lives and how a file at an earlier place is taken over.
 * The helpers write and read settings through the framework's PropertiesFile directly, not through
 * the code under test. They compare raw bytes and modification times to show the earlier file is
 * never altered. The cases cover the options themselves, XDG_CONFIG_HOME, takeover with the
 * present file absent, present, or the earlier one unreadable, and the rule that only a process's
 * first use looks at the earlier place.
 */
#include "support/EnvironmentTestHelpers.h"
#include "support/PlatformTestHelpers.h"
#include "support/SettingsTestHelpers.h"
#include "support/TempFolder.h"

#include "core/settings/SettingsFile.h"
#include "core/settings/SettingsTakeOver.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
void writeSettings(const juce::File& file, const juce::String& mappings, bool tooltips)
{
    juce::PropertiesFile::Options options;
    // A negative delay turns off timed saving, so only the explicit save below writes the file.
    options.millisecondsBeforeSaving = -1;
    juce::PropertiesFile settings(file, options);
    settings.setValue(SettingsKeys::midiLearnMappings, mappings);
    settings.setValue(SettingsKeys::showTooltips, tooltips);
    ASSERT_TRUE(settings.save());
}

// Reads a file on its own, not through the code under test.
std::pair<juce::String, juce::String> readSettings(const juce::File& file)
{
    juce::PropertiesFile::Options options;
    // doNotSave keeps the read from ever writing the file back.
    options.doNotSave = true;
    const juce::PropertiesFile settings(file, options);
    // The tooltip flag comes back as a string, "1" for true and "0" for false.
    return {settings.getValue(SettingsKeys::midiLearnMappings), settings.getValue(SettingsKeys::showTooltips)};
}

juce::String binding(int controller, const char* parameter)
{
    // For example, binding(74, "filter_cutoff") gives <MIDI_LEARN><Map param="filter_cutoff"
    // cc="74"/></MIDI_LEARN>.
    return "<MIDI_LEARN><Map param=\"" + juce::String(parameter) + "\" cc=\"" + juce::String(controller) +
           "\"/></MIDI_LEARN>";
}

// As a string: two empty memory blocks compare through a null pointer, which the sanitizers report.
std::string bytesOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    // A missing file loads as an empty block and becomes an empty string.
    return bytes.isEmpty() ? std::string() : std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
}
} // namespace

TEST(SettingsFile, OptionsNameTheSharedPerUserFile)
{
    const auto options = getSettingsFileOptions();
    EXPECT_EQ(options.applicationName, "QORV");
    EXPECT_EQ(options.filenameSuffix, "settings");
    // The default file must match the place the test helpers compute on their own.
    EXPECT_EQ(options.getDefaultFile(), QorvTest::expectedSettingsFile());
    EXPECT_EQ(options.osxLibrarySubFolder, "Application Support");
    EXPECT_FALSE(options.commonToAllUsers);
    EXPECT_FALSE(options.ignoreCaseOfKeyNames);
    EXPECT_FALSE(options.doNotSave);
    EXPECT_EQ(options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ(options.processLock, nullptr);
}

TEST(SettingsFile, AValueLandsInTheFileOfThatNameAndPlace)
{
    // The framework expands "~", so this is an absolute path inside the home folder.
    const auto absolute = juce::File("~/elsewhere/config").getFullPathName();
    const std::vector<std::pair<const char*, juce::File>> cases{
        {nullptr, QorvTest::expectedSettingsFile()},
        // XDG's folders mean nothing to Windows.
        {absolute.toRawUTF8(), QorvTest::onWindows
                                   ? QorvTest::expectedSettingsFile()
                                   : juce::File(absolute).getChildFile("OBRELL Audio/QORV/QORV.settings")},
    };
    for (const auto& [configHome, file] : cases)
    {
        const QorvTest::ScopedEnvironmentVariable xdg("XDG_CONFIG_HOME", configHome);
        // The file is deleted first, so its existence afterwards proves this save wrote it.
        file.deleteFile();
        {
            juce::ApplicationProperties properties;
            properties.setStorageParameters(getSettingsFileOptions());
            properties.getUserSettings()->setValue(SettingsKeys::showTooltips, false);
            // The save is made explicitly before the properties object is destroyed at the end of
            // the block.
            properties.saveIfNeeded();
        }

        ASSERT_TRUE(file.existsAsFile()) << file.getFullPathName();
        const auto xml = juce::XmlDocument::parse(file);
        ASSERT_NE(xml, nullptr);
        // Values are stored as elements with name and val attributes. False is written as "0".
        const auto* value = xml->getChildByAttribute("name", "show_tooltips");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getStringAttribute("val"), "0");
        file.deleteFile();
    }
}

TEST(SettingsFile, AFileAtTheEarlierPlaceIsTakenOverOnlyWhileThereIsNone)
{
    enum class Earlier
    {
        none,
        settings,
        unreadable
    };
    struct Case
    {
        const char* name;
        Earlier earlier;
        bool presentExists;
        bool takenOver;
        juce::String mappingsAfter; // in the present file; empty: no present file
    };
    const auto earlierMappings = binding(74, "filter_cutoff");
    const auto presentMappings = binding(20, "filter_type");
    const std::vector<Case> cases{
        {"only the earlier file", Earlier::settings, false, true, earlierMappings},
        {"both files", Earlier::settings, true, false, presentMappings},
        {"an unreadable earlier file", Earlier::unreadable, false, false, {}},
        {"no file at all", Earlier::none, false, false, {}},
    };

    // A temporary folder keeps these files away from the user's real settings.
    const QorvTest::TempFolder temp;
    const auto earlier = temp.file("earlier/QORV.settings");
    const auto present = temp.file("present/QORV.settings");
    for (const auto& c : cases)
    {
        // Both folders are cleared at the start of each case, so no case sees files from the one
        // before.
        earlier.getParentDirectory().deleteRecursively();
        present.getParentDirectory().deleteRecursively();
        if (c.earlier == Earlier::settings)
            writeSettings(earlier, earlierMappings, false);
        if (c.earlier == Earlier::unreadable)
        {
            ASSERT_TRUE(earlier.getParentDirectory().createDirectory());
            ASSERT_TRUE(earlier.replaceWithText("not settings <<<"));
        }
        if (c.presentExists)
            writeSettings(present, presentMappings, true);
        // The earlier file's bytes and time are taken before the call, to show afterwards that it
        // was left as it was.
        const auto earlierBytes = bytesOf(earlier);
        const auto earlierModified = earlier.getLastModificationTime();

        EXPECT_EQ(takeOverSettingsFile(earlier, present, getSettingsFileOptions()), c.takenOver) << c.name;

        EXPECT_EQ(present.existsAsFile(), c.mappingsAfter.isNotEmpty()) << c.name;
        if (c.mappingsAfter.isNotEmpty())
        {
            const auto [mappings, tooltips] = readSettings(present);
            EXPECT_EQ(mappings, c.mappingsAfter) << c.name;
            // The tooltip value tells which file's contents landed: "1" from the present file, "0"
            // from the earlier one.
            EXPECT_EQ(tooltips, c.presentExists ? "1" : "0") << c.name;
        }
        // In every case the earlier file keeps its existence, its bytes and its modification time.
        EXPECT_EQ(earlier.existsAsFile(), c.earlier != Earlier::none) << c.name;
        EXPECT_EQ(bytesOf(earlier), earlierBytes) << c.name;
        EXPECT_EQ(earlier.getLastModificationTime(), earlierModified) << c.name;
    }
    earlier.getParentDirectory().deleteRecursively();
    present.getParentDirectory().deleteRecursively();
}

// MIDI learn and the tooltip switch ask for the options at every read and write; the earlier place is looked at by
// the first of them only: the call at the top of this test, or one in a test that ran before it in this process.
TEST(SettingsFile, OnlyTheFirstUseInAProcessTakesTheEarlierFileOver)
{
    QORV_LINUX_ONLY("earlier versions kept the file in the home folder there; on Windows always where it is now");
    // This makes sure the process's first use has already happened, before the earlier file
    // exists.
    getSettingsFileOptions();
    const auto earlier = juce::File("~/OBRELL Audio/QORV/QORV.settings");
    const auto present = QorvTest::expectedSettingsFile();
    const auto mappings = binding(74, "filter_cutoff");
    present.deleteFile();
    writeSettings(earlier, mappings, false);

    // A later use must not look at the earlier place, even though a file is there now.
    getSettingsFileOptions();
    EXPECT_FALSE(present.exists()) << "a later use took the earlier file over";

    // Asked for explicitly, it is taken over all the same.
    EXPECT_TRUE(takeOverEarlierSettingsFile());
    EXPECT_EQ(readSettings(present).first, mappings);
    // The second request finds a present file and takes nothing over.
    EXPECT_FALSE(takeOverEarlierSettingsFile()) << "the present file exists now";

    present.deleteFile();
    juce::File("~/OBRELL Audio").deleteRecursively();
}
