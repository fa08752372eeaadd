#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/EnvironmentTestHelpers.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
// Every run gets a fresh home folder, empty but for the temporary folder: the settings file and the documents folder
// live under it, so no test sees the developer's own files or another run's leftovers.
class FreshHome
{
public:
    explicit FreshHome(bool isDeathTestChild)
    {
        // A death test's child is this program run again; it ends through _exit, so a folder of its own would never
        // be removed. It keeps the home it inherited from its parent, which removes it, and the temporary folder
        // inside that home (below), so the test folders a child makes go with it too.
        if (isDeathTestChild)
            return;

        folder = std::make_unique<QorvTest::TempFolder>();
        QorvTest::setEnvironmentVariable("HOME", folder->dir.getFullPathName().toRawUTF8());
        QorvTest::setEnvironmentVariable("XDG_CONFIG_HOME", nullptr);
        QorvTest::setEnvironmentVariable("XDG_DOCUMENTS_DIR", nullptr);
        // Whatever the process, or a library in it, leaves in the temporary folder (the sound libraries make a
        // runtime folder there when the session names none; death tests' children never reach their clean-up) is
        // removed with the home.
        if (const auto temp = folder->dir.getChildFile("tmp"); temp.createDirectory())
            QorvTest::setEnvironmentVariable("TMPDIR", temp.getFullPathName().toRawUTF8());
    }

private:
    std::unique_ptr<QorvTest::TempFolder> folder;
};

class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};
bool isDeathTestChild(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0)
            return true;
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    FreshHome home(isDeathTestChild(argc, argv));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JuceEnvironment());
    return RUN_ALL_TESTS();
}
