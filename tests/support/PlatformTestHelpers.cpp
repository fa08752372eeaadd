#include "support/PlatformTestHelpers.h"

#include <stdexcept>

#if JUCE_WINDOWS
#include <windows.h>

#include <malloc.h>

#include <thread>
#else
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QORV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QORV_TEST_ASAN 1
#endif
#endif

namespace QorvTest
{
bool fileNamesIgnoreCase(const juce::File& folder)
{
    const auto probe = folder.getChildFile("letter-case-probe");
    if (!probe.replaceWithText("x"))
        throw std::runtime_error("cannot write in " + folder.getFullPathName().toStdString());
    const bool ignored = folder.getChildFile("LETTER-CASE-PROBE").existsAsFile();
    probe.deleteFile();
    return ignored;
}

#if JUCE_WINDOWS
bool makeFifo(const juce::File&)
{
    return false;
}

bool writeByteToFifo(const juce::File&)
{
    return false;
}

bool makeLinkToEndlessDevice(const juce::File&)
{
    return false;
}

std::size_t heapBytesInUse()
{
    // The C library's own heap, walked with it locked: other threads allocate meanwhile. A walk cut short would
    // count too little and let a leak pass, so it fails the test instead.
    const auto heap = reinterpret_cast<HANDLE>(_get_heap_handle());
    std::size_t used = 0;
    PROCESS_HEAP_ENTRY entry{};
    if (!HeapLock(heap))
        throw std::runtime_error("cannot lock the C library's heap");
    while (HeapWalk(heap, &entry))
        if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0)
            used += entry.cbData;
    const auto walkEnded = GetLastError();
    HeapUnlock(heap);
    if (walkEnded != ERROR_NO_MORE_ITEMS)
        throw std::runtime_error("the walk of the C library's heap stopped half way");
    return used;
}

void endProcessAfterSeconds(int seconds)
{
    std::thread(
        [seconds]
        {
            Sleep((DWORD)seconds * 1000u);
            std::_Exit(124);
        })
        .detach();
}

ScopedAddressSpaceCap::ScopedAddressSpaceCap(std::size_t) {}
ScopedAddressSpaceCap::~ScopedAddressSpaceCap() = default;
#else
bool makeFifo(const juce::File& path)
{
    if (::mkfifo(path.getFullPathName().toRawUTF8(), 0600) != 0)
        throw std::runtime_error("cannot make a named pipe at " + path.getFullPathName().toStdString());
    return true;
}

bool writeByteToFifo(const juce::File& path)
{
    // Without a reader, opening for writing without blocking fails at once rather than waiting for one.
    const int fd = ::open(path.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, "x", 1) == 1;
    ::close(fd);
    return written;
}

bool makeLinkToEndlessDevice(const juce::File& path)
{
    if (::symlink("/dev/zero", path.getFullPathName().toRawUTF8()) != 0)
        throw std::runtime_error("cannot link /dev/zero at " + path.getFullPathName().toStdString());
    return true;
}

std::size_t heapBytesInUse()
{
    return mallinfo2().uordblks;
}

void endProcessAfterSeconds(int seconds)
{
    alarm((unsigned)seconds);
}

ScopedAddressSpaceCap::ScopedAddressSpaceCap([[maybe_unused]] std::size_t headroomBytes)
{
#if !defined(QORV_TEST_ASAN)
    rlimit original{};
    if (getrlimit(RLIMIT_AS, &original) != 0)
        return;
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit limit = original;
    limit.rlim_cur = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + (rlim_t)headroomBytes;
    if (original.rlim_cur != RLIM_INFINITY && original.rlim_cur < limit.rlim_cur)
        limit.rlim_cur = original.rlim_cur;
    originalLimit = original.rlim_cur;
    capped = setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

ScopedAddressSpaceCap::~ScopedAddressSpaceCap()
{
    if (!capped)
        return;
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = (rlim_t)originalLimit;
    setrlimit(RLIMIT_AS, &limit);
}
#endif
} // namespace QorvTest
