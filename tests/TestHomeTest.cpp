// What tests/TestMain.cpp promises every test: a run leaves nothing in the temporary folder, not even the folders a
// death test's child makes before it ends through _exit, past every destructor that would remove them.
#include "support/TempFolder.h"

#include "foundation/UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(TestHome, ADeathTestsChildMakesItsFoldersInsideTheHomeItsParentRemoves)
{
    const auto temp = juce::File::getSpecialLocation(juce::File::tempDirectory);
    ASSERT_TRUE(temp.isAChildOf(Qorv::getUserHomeFolder())) << temp.getFullPathName();

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const QorvTest::TempFolder folder;
            std::_Exit(folder.dir.isAChildOf(temp) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
