#include "foundation/RegularFile.h"

#if !JUCE_WINDOWS
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Qorv
{
#if !JUCE_WINDOWS
// Reads at most maxBytes from a regular file. The file is opened without blocking and checked on the open
// descriptor, so a FIFO, a device or a path swapped after a check can neither stall the caller nor feed it
// endless data.
bool readRegularFile(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out)
{
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;

    bool ok = false;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes)
    {
        out.setSize(0);
        char buffer[16384];
        ok = true;
        for (;;)
        {
            const auto got = ::read(fd, buffer, sizeof(buffer));
            if (got == 0)
                break;
            if (got < 0 || (juce::int64)out.getSize() + got > maxBytes)
            {
                ok = false; // unreadable, or grew past the limit while we read it
                break;
            }
            out.append(buffer, (size_t)got);
        }
    }
    ::close(fd);
    return ok;
}

bool isRegularFile(const juce::File& file)
{
    struct stat info;
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}
#else
bool readRegularFile(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out)
{
    if (!file.existsAsFile() || file.getSize() > maxBytes)
        return false;
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return false;
    out.setSize(0);
    return in.readIntoMemoryBlock(out, (ssize_t)maxBytes + 1) <= (size_t)maxBytes && in.isExhausted();
}

bool isRegularFile(const juce::File& file)
{
    return file.existsAsFile();
}
#endif
} // namespace Qorv
