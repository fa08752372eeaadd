#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstddef>
#include <map>

// The test seams where Linux and Windows differ. A test that holds on Linux only starts with
// QORV_LINUX_ONLY("why"): on Windows it is skipped with that reason (GoogleTest's skip, from the test itself).
#if JUCE_WINDOWS
#define QORV_LINUX_ONLY(reason) GTEST_SKIP() << "Linux only: " << reason
#else
#define QORV_LINUX_ONLY(reason) static_cast<void>(0)
#endif

namespace juce
{
class Component;
}

namespace QorvTest
{
// For the few tests whose expectation itself is the platform's: the XDG folders and $HOME mean nothing to Windows.
#if JUCE_WINDOWS
inline constexpr bool onWindows = true;
#else
inline constexpr bool onWindows = false;
#endif

// Whether the file system that holds the folder takes two names differing only in letter case for one file
// (Windows), found by trying.
bool fileNamesIgnoreCase(const juce::File& folder);

// A named pipe at the path. False where the file system has none (Windows); throws where it has them but the pipe
// cannot be made, so a test never passes without the file it meant to try.
bool makeFifo(const juce::File& path);

// Writes one byte into the named pipe at the path, if a reader waits on it: what frees a reader stuck there. False
// when none was written (no reader yet; always on Windows).
bool writeByteToFifo(const juce::File& path);

// A link at the path to a device that reads endless zeros; false (Windows) and throws as makeFifo.
bool makeLinkToEndlessDevice(const juce::File& path);

// A file's modification time to the finest tick the platform keeps, from an epoch of the platform's own:
// nanoseconds on Linux, 100 ns on Windows (where MinGW's std::filesystem reads and sets whole seconds).
std::chrono::nanoseconds modificationTime(const juce::File& file);

// Throws where the time cannot be kept exactly (between two ticks on Windows), so that a test never tries a time
// other than the one it meant.
void setModificationTime(const juce::File& file, std::chrono::nanoseconds time);

// The bytes of the font file the system's text drawing serves for a family at a weight, as it resolves the name
// (Windows); empty where the program draws text from bytes of its own without asking the system for a face (Linux).
juce::MemoryBlock systemFontFileFor(const juce::String& family, bool bold);

// The bytes the C library's heap has handed out and not taken back.
std::size_t heapBytesInUse();

// How many times each thread of this process has waited (its voluntary context switches, by thread id and name), as
// Linux counts them in /proc; a Windows program under Wine is a Linux process and reads them through drive Z:. Empty
// where nothing counts them so (Windows itself).
std::map<juce::String, long long> threadWakeups();

// Ends this process with a failure after the given time, so that a child process that hangs fails instead of
// stalling the suite.
void endProcessAfterSeconds(int seconds);

// Caps the process's address space at what it uses now plus headroomBytes while it lives, so that a reader that
// believes a huge size in a file meets a failed allocation (as on a machine without that much memory) rather than
// succeeding slowly. Linux only: Windows has no such limit on a process of its own (a job's memory limit is for
// processes it starts), and under the address sanitizer the shadow memory needs far more.
class ScopedAddressSpaceCap
{
public:
    explicit ScopedAddressSpaceCap(std::size_t headroomBytes);
    ~ScopedAddressSpaceCap();
    ScopedAddressSpaceCap(const ScopedAddressSpaceCap&) = delete;
    ScopedAddressSpaceCap& operator=(const ScopedAddressSpaceCap&) = delete;

private:
    bool capped = false;
    unsigned long long originalLimit = 0;
};

// A top-level window of the system's own, shown, standing for a host's window that holds an editor's as a child. Only
// on a display (a null handle without): on Linux the X11 display that DISPLAY names, with a window manager running;
// under Wine too a display that DISPLAY names (tests/on-a-display.sh gives one).
class SystemTopWindow
{
public:
    // Its inside (the client area) is that large.
    explicit SystemTopWindow(int width = 300, int height = 200);
    ~SystemTopWindow();
    SystemTopWindow(const SystemTopWindow&) = delete;
    SystemTopWindow& operator=(const SystemTopWindow&) = delete;

    void* handle() const { return window; }
    // Puts a component inside the window, as a host puts an editor's window inside its own: shown, 40 x 30.
    void holdInside(juce::Component& component) const;
    // As the host's user does, from the window's title bar.
    void minimise(bool minimised);
    void setVisible(bool visible);

private:
    void* window = nullptr;
};

// The system's own top-level windows of this process, as a test of the system's file dialogs sees them: Windows'
// dialogs. Linux has none to find (QORV's dialogs there are JUCE's own): no window, never above, never enabled.
namespace SystemDialogs
{
// A shown top-level window of this process with that title; null when there is none.
void* findShown(const juce::String& title);
// The top-level window that owns the window, at the root of its owners; null for a window no other owns.
void* rootOwnerOf(void* window);
// Whether the window stands above the other in the system's stacking order.
bool isAbove(void* window, void* other);
// Whether the window takes the user's input: the owner of an open modal dialog does not.
bool takesInput(void* window);
// Brings the window to the top, as a click on it asks.
void bringToTop(void* window);
// Presses the dialog's Cancel.
void cancel(void* dialog);
} // namespace SystemDialogs
} // namespace QorvTest
