/*
 * Gives the tests platform-specific facilities: file modification times to the nanosecond, named
 * pipes and links to an endless device, a system font file's bytes, the C heap in use, a process
 * deadline, a cap on address space, per-thread wakeup counts, and a bare top-level system window
 * with queries on shown dialogs. The Windows branch uses Win32, and under Wine it reaches Linux's
 * /proc through drive Z:. The other branch uses POSIX, /proc and the framework's own X11
 * connection. Where a branch has no such facility, its function returns false, empty or nullptr,
 * or does nothing, so a test can tell and skip. threadWakeups and holdInside are shared by both
 * branches, and threadWakeups reads whichever task folder threadsFolder gives.
 */
#include "support/PlatformTestHelpers.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <type_traits>

#if JUCE_WINDOWS
#include <windows.h>

#include <malloc.h>

#include <thread>
#else
// The framework's X11 declarations, its display connection and the functions it loaded from libX11 among them; asked
// for before anything includes the framework's header, which reads the wish once.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#endif

#include <juce_gui_basics/juce_gui_basics.h>

#if defined(__SANITIZE_ADDRESS__)
// Set for AddressSanitizer under either GCC's macro or Clang's feature test; it selects the
// sanitizer's allocation count and turns the address-space cap off.
#define QORV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QORV_TEST_ASAN 1
#endif
#endif

#if defined(QORV_TEST_ASAN) || defined(__SANITIZE_THREAD__)
// The sanitizers replace the C library's allocator and keep the books themselves; the C library's stay empty.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define QORV_TEST_SANITIZER_HEAP 1
#endif

namespace QorvTest
{
// Writes a probe in lower case and asks for it in upper case: if the upper-case name is found, the
// folder's file system folds letter case. Throws when the folder cannot be written.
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
namespace
{
// FILETIME counts 100 ns ticks from 1601, beyond what nanoseconds hold: the times here count from 1970.
constexpr std::int64_t ticksFrom1601To1970 = 116444736000000000;
} // namespace

// Nanoseconds from 1970: the two 32-bit halves joined into 100 ns ticks, the 1601-to-1970 offset
// taken off, then times 100; a tick count one above the offset gives 100 ns.
std::chrono::nanoseconds modificationTime(const juce::File& file)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(file.getFullPathName().toWideCharPointer(), GetFileExInfoStandard, &data))
        throw std::runtime_error("cannot read the time of " + file.getFullPathName().toStdString());
    const auto ticks = ((std::uint64_t)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
    return std::chrono::nanoseconds(((std::int64_t)ticks - ticksFrom1601To1970) * 100);
}

void setModificationTime(const juce::File& file, std::chrono::nanoseconds time)
{
    // Only whole ticks can be stored: 1,500 ns becomes 15 ticks plus the offset, while 1,550 ns
    // throws rather than being rounded.
    if (time.count() % 100 != 0)
        throw std::invalid_argument("Windows keeps a file's time in 100 ns ticks");
    const auto ticks = (std::uint64_t)(time.count() / 100 + ticksFrom1601To1970);
    const FILETIME modified{(DWORD)ticks, (DWORD)(ticks >> 32)};
    // Asks only for the right to write attributes and shares every mode, so the file can be
    // stamped while others hold it open.
    const auto handle =
        CreateFileW(file.getFullPathName().toWideCharPointer(), FILE_WRITE_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    // True only when the file opened and SetFileTime succeeded; the handle is closed before any
    // throw.
    const bool set = handle != INVALID_HANDLE_VALUE && SetFileTime(handle, nullptr, nullptr, &modified) != 0;
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    if (!set)
        throw std::runtime_error("cannot set the time of " + file.getFullPathName().toStdString());
}

// The Windows branch makes no named pipes or device links; false tells the caller the case cannot
// be set up here.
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

// Returns the whole font file that GDI picks for the family and weight (table 0 asks for the
// entire file), or an empty block when GDI reports an error, a size of zero or a short read.
juce::MemoryBlock systemFontFileFor(const juce::String& family, bool bold)
{
    // Asked for as the framework asks GDI for a face of a family.
    LOGFONTW request{};
    // A negative height asks GDI for the character height rather than the cell height.
    request.lfHeight = -64;
    request.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    request.lfCharSet = DEFAULT_CHARSET;
    request.lfOutPrecision = OUT_OUTLINE_PRECIS;
    request.lfQuality = PROOF_QUALITY;
    // The size is in bytes, so a family name longer than the field is cut to fit.
    family.copyToUTF16(request.lfFaceName, sizeof(request.lfFaceName));
    const auto font = CreateFontIndirectW(&request);
    const auto dc = CreateCompatibleDC(nullptr);
    const auto previous = SelectObject(dc, font);
    juce::MemoryBlock bytes;
    // The first call, with no buffer, only returns the file's size.
    if (const auto size = GetFontData(dc, 0, 0, nullptr, 0); size != GDI_ERROR && size > 0)
    {
        bytes.setSize(size);
        if (GetFontData(dc, 0, 0, bytes.getData(), size) != size)
            bytes.reset();
    }
    // The previous object goes back into the DC before the DC is deleted, and the font is deleted
    // last, once nothing holds it selected.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(font);
    return bytes;
}

// Sums cbData of the busy entries only, so free blocks and the heap's own overhead are not
// counted.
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
    // Read before HeapUnlock, which could overwrite it; ERROR_NO_MORE_ITEMS is the only code that
    // means the walk reached the end.
    const auto walkEnded = GetLastError();
    HeapUnlock(heap);
    if (walkEnded != ERROR_NO_MORE_ITEMS)
        throw std::runtime_error("the walk of the C library's heap stopped half way");
    return used;
}

// A detached thread sleeps, then ends the process with status 124 through std::_Exit, which runs
// no destructors or atexit handlers.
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

namespace
{
// The Linux process that runs this program under Wine, as /proc names it through drive Z:, where Wine maps the root
// (Z:\proc\self would be Wine's server, which opens files for its programs): found by a thread of its own whose
// name, which Wine hands to Linux, is a mark nobody else uses. Empty on Windows itself.
juce::String linuxProcessId()
{
    // Static, so the search runs once per process; the thread is joined before found is read.
    static const juce::String id = []
    {
        juce::String found;
        std::thread(
            [&found]
            {
                using SetName = HRESULT(WINAPI*)(HANDLE, PCWSTR);
                const auto setName = reinterpret_cast<SetName>(
                    reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
                const juce::File proc("Z:\\proc");
                if (setName == nullptr || !proc.isDirectory())
                    return;
                // "qorv" plus 11 hex digits makes 15 characters, the most a Linux thread name
                // keeps, so the comm file shows the mark whole.
                const auto mark =
                    "qorv" + juce::String::toHexString(juce::Random().nextInt64()).paddedLeft('0', 16).substring(0, 11);
                setName(GetCurrentThread(), mark.toWideCharPointer());
                // Walks every process's task folder in /proc and reads each thread's comm; the
                // process holding the marked thread is this program.
                for (const auto& process : juce::RangedDirectoryIterator(proc, false, "*", juce::File::findDirectories))
                    for (const auto& thread : juce::RangedDirectoryIterator(process.getFile().getChildFile("task"),
                                                                            false, "*", juce::File::findDirectories))
                    {
                        std::ifstream comm(thread.getFile().getChildFile("comm").getFullPathName().toStdString());
                        if (std::string name; std::getline(comm, name) && juce::String(name) == mark)
                        {
                            found = process.getFile().getFileName();
                            return;
                        }
                    }
            })
            .join();
        // Stays empty when SetThreadDescription or Z:\proc is missing, or when no thread carries
        // the mark.
        return found;
    }();
    return id;
}

juce::File threadsFolder()
{
    const auto id = linuxProcessId();
    // An empty File is not a directory, so threadWakeups then returns an empty map.
    return id.isEmpty() ? juce::File() : juce::File("Z:\\proc\\" + id + "\\task");
}
} // namespace

// The Windows branch puts no cap on address space.
ScopedAddressSpaceCap::ScopedAddressSpaceCap(std::size_t) {}
ScopedAddressSpaceCap::~ScopedAddressSpaceCap() = default;

SystemTopWindow::SystemTopWindow(int width, int height)
{
    // Under Wine without DISPLAY the windows are Wine's null display driver's, on which the framework's own window
    // dies as it is made.
    const bool underWine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    // The window stays null, and every method below then does nothing.
    if (underWine && std::getenv("DISPLAY") == nullptr)
        return;
    RECT frame{0, 0, width, height};
    // Grows the rectangle by the frame and caption, so the client area comes out at width by
    // height.
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    // STATIC is a class the system registers itself, so nothing needs registering here.
    window = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, frame.right - frame.left,
                             frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr)
        throw std::runtime_error("cannot make a top-level window");
}

SystemTopWindow::~SystemTopWindow()
{
    if (window != nullptr)
        DestroyWindow(static_cast<HWND>(window));
}

void SystemTopWindow::minimise(bool minimised)
{
    if (window != nullptr)
        ShowWindow(static_cast<HWND>(window), minimised ? SW_MINIMIZE : SW_RESTORE);
}

void SystemTopWindow::setVisible(bool visible)
{
    if (window != nullptr)
        ShowWindow(static_cast<HWND>(window), visible ? SW_SHOW : SW_HIDE);
}

namespace SystemDialogs
{
// Visits the top-level windows and stops at the first visible one of this process whose title
// equals the given one exactly; a title is read to at most 255 characters.
void* findShown(const juce::String& title)
{
    struct Search
    {
        std::wstring title;
        HWND found = nullptr;
    } search{title.toWideCharPointer(), nullptr};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL
        {
            auto& s = *reinterpret_cast<Search*>(context);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process != GetCurrentProcessId() || !IsWindowVisible(window))
                return TRUE;
            wchar_t text[256] = {};
            GetWindowTextW(window, text, 256);
            if (s.title != text)
                return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void* rootOwnerOf(void* window)
{
    const auto root = GetAncestor(static_cast<HWND>(window), GA_ROOTOWNER);
    // GA_ROOTOWNER gives back the window itself when it has no owner; that case is reported as
    // nullptr.
    return root == static_cast<HWND>(window) ? nullptr : root;
}

// Walks the z-order from the top: whichever of the two is met first is above. When neither is
// found, the answer is false.
bool isAbove(void* window, void* other)
{
    for (auto w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
    {
        if (w == static_cast<HWND>(window))
            return true;
        if (w == static_cast<HWND>(other))
            return false;
    }
    return false;
}

bool takesInput(void* window)
{
    return IsWindowEnabled(static_cast<HWND>(window)) != 0;
}

void bringToTop(void* window)
{
    BringWindowToTop(static_cast<HWND>(window));
}

void cancel(void* dialog)
{
    // Posts a click of the Cancel button; it only takes effect once the dialog's thread handles
    // the message.
    PostMessageW(static_cast<HWND>(dialog), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}
} // namespace SystemDialogs
#else
namespace
{
std::filesystem::path pathOf(const juce::File& file)
{
    // u8path reads the name as UTF-8, so non-ASCII names keep their meaning.
    return std::filesystem::u8path(file.getFullPathName().toStdString());
}
} // namespace

std::chrono::nanoseconds modificationTime(const juce::File& file)
{
    // The getter and setter both use file_time_type's own epoch, so a time read and written back
    // is unchanged.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::filesystem::last_write_time(pathOf(file)).time_since_epoch());
}

void setModificationTime(const juce::File& file, std::chrono::nanoseconds time)
{
    using FileTime = std::filesystem::file_time_type;
    // Stops the build if file times were coarser than nanoseconds, since they would be rounded
    // silently.
    static_assert(std::is_same_v<FileTime::duration, std::chrono::nanoseconds>, "a time would be rounded");
    std::filesystem::last_write_time(pathOf(file), FileTime(time));
}

bool makeFifo(const juce::File& path)
{
    // Owner read and write only; throws on any failure, an existing path among them.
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
    // True only when the one byte went into the pipe.
    const bool written = ::write(fd, "x", 1) == 1;
    ::close(fd);
    return written;
}

bool makeLinkToEndlessDevice(const juce::File& path)
{
    // Reading through the link yields zeros without end.
    if (::symlink("/dev/zero", path.getFullPathName().toRawUTF8()) != 0)
        throw std::runtime_error("cannot link /dev/zero at " + path.getFullPathName().toStdString());
    return true;
}

// The other branch supplies no system font file: the block is empty.
juce::MemoryBlock systemFontFileFor(const juce::String&, bool)
{
    return {};
}

std::size_t heapBytesInUse()
{
#if QORV_TEST_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    // uordblks is glibc's count of bytes in allocated chunks.
    return mallinfo2().uordblks;
#endif
}

void endProcessAfterSeconds(int seconds)
{
    // SIGALRM arrives after the given seconds and, by default, ends the process; a later call
    // replaces the pending alarm, and 0 cancels it.
    alarm((unsigned)seconds);
}

namespace
{
juce::File threadsFolder()
{
    return juce::File("/proc/self/task");
}
} // namespace

// Caps the soft limit at what the process maps now plus the headroom, never above an existing soft
// limit. AddressSanitizer reserves vast address ranges, so under it nothing is capped.
ScopedAddressSpaceCap::ScopedAddressSpaceCap([[maybe_unused]] std::size_t headroomBytes)
{
#if !defined(QORV_TEST_ASAN)
    rlimit original{};
    if (getrlimit(RLIMIT_AS, &original) != 0)
        return;
    long pages = 0;
    // The first field of statm is the whole program size in pages: 50,000 pages of 4096 bytes plus
    // 64 MiB of headroom gives a cap of 271,908,864 bytes.
    std::ifstream("/proc/self/statm") >> pages;
    rlimit limit = original;
    limit.rlim_cur = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + (rlim_t)headroomBytes;
    if (original.rlim_cur != RLIM_INFINITY && original.rlim_cur < limit.rlim_cur)
        limit.rlim_cur = original.rlim_cur;
    // The destructor restores this soft limit, but only when setrlimit succeeded.
    originalLimit = original.rlim_cur;
    capped = setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

ScopedAddressSpaceCap::~ScopedAddressSpaceCap()
{
    if (!capped)
        return;
    rlimit limit{};
    // The hard limit is read back afresh, so only the soft limit changes.
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = (rlim_t)originalLimit;
    setrlimit(RLIMIT_AS, &limit);
}

SystemTopWindow::SystemTopWindow(int width, int height)
{
    // The tests run without a display unless DISPLAY names one.
    if (std::getenv("DISPLAY") == nullptr)
        return;
    // Uses the framework's own display connection; without one there is no window.
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return;
    auto* x = juce::X11Symbols::getInstance();
    // Holds the framework's X lock across the Xlib calls that follow.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // The framework's windows need a window manager's atoms (it dies of an X error on a bare server), as a host has.
    if (x->xInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True) == None)
        return;
    // No window manager in between: the window is mapped and unmapped as soon as asked.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const auto created =
        x->xCreateWindow(display, x->xDefaultRootWindow(display), 0, 0, (unsigned)width, (unsigned)height, 0,
                         CopyFromParent, InputOutput, nullptr, CWOverrideRedirect, &attributes);
    if (created == 0)
        throw std::runtime_error("cannot make a top-level window");
    x->xMapWindow(display, created);
    // Waits until the server has handled the map, so the window exists before the test goes on.
    x->xSync(display, False);
    // The X window ID is kept in the pointer-sized field that the Windows branch uses for its
    // HWND.
    window = reinterpret_cast<void*>(static_cast<std::uintptr_t>(created));
}

SystemTopWindow::~SystemTopWindow()
{
    if (window == nullptr)
        return;
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xDestroyWindow(display, (::Window) reinterpret_cast<std::uintptr_t>(window));
    juce::X11Symbols::getInstance()->xSync(display, False);
}

// A window manager minimises a window by unmapping it.
void SystemTopWindow::minimise(bool minimised)
{
    setVisible(!minimised);
}

void SystemTopWindow::setVisible(bool visible)
{
    if (window == nullptr)
        return;
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // When hidden, the window is unmapped, as a minimised one is.
    const auto w = (::Window) reinterpret_cast<std::uintptr_t>(window);
    if (visible)
        x->xMapWindow(display, w);
    else
        x->xUnmapWindow(display, w);
    x->xSync(display, False);
}

namespace SystemDialogs
{
void* findShown(const juce::String&)
{
    return nullptr;
}
void* rootOwnerOf(void*)
{
    return nullptr;
}
bool isAbove(void*, void*)
{
    return false;
}
bool takesInput(void*)
{
    return false;
}
void bringToTop(void*) {}
void cancel(void*) {}
} // namespace SystemDialogs
#endif

// Maps "thread-id name" to the thread's count of voluntary context switches, each one a time it
// blocked and later woke. For folder 1234 with "Name: audio", the key is "1234 audio". The map is
// empty when there is no task folder.
std::map<juce::String, long long> threadWakeups()
{
    std::map<juce::String, long long> wakeups;
    if (!threadsFolder().isDirectory())
        return wakeups;
    for (const auto& entry : juce::RangedDirectoryIterator(threadsFolder(), false, "*", juce::File::findDirectories))
    {
        // "Name:" comes first: the thread's name where it was given one.
        std::ifstream status(entry.getFile().getChildFile("status").getFullPathName().toStdString());
        juce::String thread = entry.getFile().getFileName();
        for (std::string line; std::getline(status, line);)
            if (line.rfind("Name:", 0) == 0)
                thread << " " << juce::String(line.substr(5)).trim();
            else if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                wakeups[thread] = std::stoll(line.substr(line.find(':') + 1));
    }
    return wakeups;
}

// Puts the component on the desktop with the system window as its native parent; with a null
// window, the component goes up as a window of its own.
void SystemTopWindow::holdInside(juce::Component& component) const
{
    component.setSize(40, 30);
    component.setVisible(true);
    component.addToDesktop(0, window);
}
} // namespace QorvTest
