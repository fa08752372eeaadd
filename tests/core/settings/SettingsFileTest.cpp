#include "support/SettingsTestHelpers.h"

#include "core/settings/SettingsFile.h"

#include <gtest/gtest.h>

TEST(SettingsFile, OptionsNameTheSharedPerUserFile)
{
    const auto options = getSettingsFileOptions();
    EXPECT_EQ(options.applicationName, "QORV");
    EXPECT_EQ(options.filenameSuffix, "settings");
    EXPECT_EQ(options.folderName, "OBRELL Audio/QORV");
    EXPECT_EQ(options.osxLibrarySubFolder, "Application Support");
    EXPECT_FALSE(options.commonToAllUsers);
    EXPECT_FALSE(options.ignoreCaseOfKeyNames);
    EXPECT_FALSE(options.doNotSave);
    EXPECT_EQ(options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ(options.processLock, nullptr);
}

TEST(SettingsFile, AValueLandsInTheFileOfThatNameAndPlace)
{
    const auto file = QorvTest::expectedSettingsFile();
    file.deleteFile();
    {
        juce::ApplicationProperties properties;
        properties.setStorageParameters(getSettingsFileOptions());
        properties.getUserSettings()->setValue(SettingsKeys::showTooltips, false);
        properties.saveIfNeeded();
    }

    ASSERT_TRUE(file.existsAsFile());
    const auto xml = juce::XmlDocument::parse(file);
    ASSERT_NE(xml, nullptr);
    const auto* value = xml->getChildByAttribute("name", "show_tooltips");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getStringAttribute("val"), "0");
    file.deleteFile();
}
