#include "support/PlatformTestHelpers.h"
#include "support/TempFolder.h"

#include "foundation/PathLimit.h"

#include <gtest/gtest.h>

namespace
{
// Writes straight to the file (JUCE's replaceWithText goes through a temporary file of a longer name).
bool writeDirectly(const juce::File& file)
{
    juce::FileOutputStream out(file);
    return out.openedOk() && out.writeText("x", false, false, nullptr) && (out.flush(), out.getStatus().wasOk());
}

// A file below the folder whose whole path is exactly `length` long, through folders of at most 200 plain letters.
juce::File fileWithPathLength(const juce::File& folder, int length)
{
    auto file = folder;
    for (;;)
    {
        const int left = length - Qorv::PathLimit::lengthOf(file.getFullPathName() + juce::File::getSeparatorString());
        if (left <= 200)
            return file.getChildFile(juce::String::repeatedString("f", left));
        file = file.getChildFile(juce::String::repeatedString("d", juce::jmin(200, left - 20)));
    }
}
} // namespace

// A file of the longest path is written, so the limit refuses nothing the system takes. On Linux one a byte longer
// is not; Wine writes it (it does not keep Windows' limit), so there the limit is Windows' documented one.
TEST(PathLimit, TheLongestPathIsWrittenAndOneBeyondIsNotOnLinux)
{
    QorvTest::TempFolder temp;
    const int limit = Qorv::PathLimit::maxLength();
    if (QorvTest::onWindows)
    {
        EXPECT_EQ(limit, 259) << "long paths are not enabled for the test program";
    }

    const auto longest = fileWithPathLength(temp.dir, limit);
    ASSERT_EQ(Qorv::PathLimit::lengthOf(longest.getFullPathName()), limit);
    ASSERT_TRUE(longest.getParentDirectory().createDirectory());
    EXPECT_TRUE(writeDirectly(longest));
    EXPECT_TRUE(longest.existsAsFile());

    if (!QorvTest::onWindows)
    {
        const auto beyond = longest.getSiblingFile(longest.getFileName() + "f");
        EXPECT_FALSE(writeDirectly(beyond));
        EXPECT_FALSE(beyond.exists());
    }
}

// Windows counts UTF-16 units (a letter beyond the basic plane takes two), Linux bytes.
TEST(PathLimit, LengthsAreCountedInTheSystemsUnits)
{
    const std::vector<std::tuple<const char*, int, int>> cases{
        {"abc", 3, 3},
        {"\xc3\xa9", 1, 2},
        {"\xe2\x82\xac", 1, 3},
        {"\xf0\x9f\x8e\xb9", 2, 4},
    };
    for (const auto& [utf8, windowsUnits, linuxBytes] : cases)
        EXPECT_EQ(Qorv::PathLimit::lengthOf(juce::String::fromUTF8(utf8)),
                  QorvTest::onWindows ? windowsUnits : linuxBytes)
            << utf8;
}
