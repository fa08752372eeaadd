#pragma once

#include <juce_core/juce_core.h>

// What a benchmark program needs of the system it runs on, in one place for Linux and Windows.
namespace QorvTest
{
// The memory of this process held in RAM now, in megabytes: the resident set on Linux, the working set on Windows.
double residentMegabytes();

// The user folders (home, documents) of a benchmark process, kept apart from the real user's for the life of the
// object, so that the user's own files stay out of the figures and untouched. On Linux a temporary home folder,
// set as $HOME before anything reads it and removed with everything in it at the end. On Windows the documents
// folder comes from the shell, which no variable of the process moves: the process keeps its user's folders, which
// under tests/support/wine-run.sh are those of the run's own Wine prefix.
class BenchUserFolders
{
public:
    BenchUserFolders();
    ~BenchUserFolders();
    BenchUserFolders(const BenchUserFolders&) = delete;
    BenchUserFolders& operator=(const BenchUserFolders&) = delete;

private:
    juce::File ownHome;
};
} // namespace QorvTest
