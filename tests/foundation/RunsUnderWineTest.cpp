#include "support/PlatformTestHelpers.h"

#include "foundation/RunsUnderWine.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(RunsUnderWine, TrueForTheWindowsBuildUnderWineFalseOnLinux)
{
    // Every Windows test runs through wine-run.sh, which names the run's prefix in the environment that Wine hands
    // the program; a Windows machine has no such variable.
    EXPECT_EQ(Qorv::runsUnderWine(), QorvTest::onWindows && std::getenv("WINEPREFIX") != nullptr);
}
