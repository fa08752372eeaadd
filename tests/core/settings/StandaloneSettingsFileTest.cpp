/*
 * Checks that the standalone settings file is named by an absolute per-user path and is written to
 * that exact place.
 */
#include "support/SettingsTestHelpers.h"

#include "core/settings/StandaloneSettingsFile.h"

#include <gtest/gtest.h>

TEST(StandaloneSettingsFile, LiesInTheUsersApplicationDataOrConfigurationFolder)
{
    const auto expected = QorvTest::expectedStandaloneSettingsFile();
    ASSERT_TRUE(juce::File::isAbsolutePath(expected.getFullPathName())) << expected.getFullPathName();

    const auto options = getStandaloneSettingsFileOptions();
    EXPECT_EQ(options.getDefaultFile().getFullPathName(), expected.getFullPathName());
    EXPECT_FALSE(options.commonToAllUsers);

    // Written where it was named, not beside the program or in the current folder.
    juce::PropertiesFile settings(options);
    settings.setValue("audioSetup", "x");
    ASSERT_TRUE(settings.save());
    EXPECT_TRUE(expected.existsAsFile());
    expected.deleteFile();
}
