/*
 * Reports how much of this process sits in RAM and, on Linux, points HOME at a fresh temporary
 * folder for the life of a BenchUserFolders.
 */
#include "support/BenchProcess.h"

#if JUCE_WINDOWS
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#endif

namespace QorvTest
{
#if JUCE_WINDOWS
double residentMegabytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        return 0.0;
    return (double)counters.WorkingSetSize / (1024.0 * 1024.0);
}

BenchUserFolders::BenchUserFolders() = default;
BenchUserFolders::~BenchUserFolders() = default;
#else
double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        // A short read leaves the resident figure at zero, as a missing file does, so the result
        // is 0.0 and not a guess.
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return (double)resident * (double)sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

BenchUserFolders::BenchUserFolders() : ownHome(juce::File::createTempFile("qorv-bench-home"))
{
    ownHome.createDirectory();
    // The final 1 overwrites any HOME already set.
    setenv("HOME", ownHome.getFullPathName().toRawUTF8(), 1);
}

BenchUserFolders::~BenchUserFolders()
{
    ownHome.deleteRecursively();
}
#endif
} // namespace QorvTest
