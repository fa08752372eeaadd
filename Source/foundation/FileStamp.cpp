#include "foundation/FileStamp.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <filesystem>
#endif

namespace Qorv
{
#if JUCE_WINDOWS
FileStamp fileStampOf(const juce::File& file)
{
    // By the wide name: a narrow one is read in the ANSI code page, and misses a file under a folder such as
    // C:\Users\José. Through a handle, which reaches the file behind a link as Linux's stat does (the attributes
    // of a name are a link's own); opened for its attributes only, even while another program holds it exclusively.
    const auto handle =
        CreateFileW(file.getFullPathName().toWideCharPointer(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!read || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {};
    const auto size = ((std::uint64_t)info.nFileSizeHigh << 32) | info.nFileSizeLow;
    const auto ticks = ((std::uint64_t)info.ftLastWriteTime.dwHighDateTime << 32) | info.ftLastWriteTime.dwLowDateTime;
    return {true, size, (std::int64_t)ticks};
}
#else
FileStamp fileStampOf(const juce::File& file)
{
    std::error_code sizeError, timeError;
    const auto path = std::filesystem::u8path(file.getFullPathName().toStdString());
    const auto size = std::filesystem::file_size(path, sizeError);
    const auto modified = std::filesystem::last_write_time(path, timeError);
    if (sizeError || timeError)
        return {};
    return {true, (std::uint64_t)size, (std::int64_t)modified.time_since_epoch().count()};
}
#endif
} // namespace Qorv
