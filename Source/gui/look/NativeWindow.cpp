#if defined(_WIN32)
#include <windows.h>
#else
// The framework's X11 declarations, its display connection and the functions it loaded from libX11 among them; asked
// for before anything includes the framework's header, which reads the wish once.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#endif

#include "gui/look/NativeWindow.h"

#include <cstdint>

namespace Qorv::NativeWindow
{
bool isShownWithItsTopWindow(void* nativeHandle)
{
    if (nativeHandle == nullptr)
        return true;
#if defined(_WIN32)
    // A window is visible only while every window above it is; a minimised one stays visible.
    const auto window = static_cast<HWND>(nativeHandle);
    return IsWindowVisible(window) && !IsIconic(GetAncestor(window, GA_ROOT));
#elif JUCE_LINUX || JUCE_BSD
    // A window manager unmaps the windows it minimises; a window is viewable only while every window above it is
    // mapped. The framework's display is there as long as it has a window.
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* symbols = juce::X11Symbols::getInstanceWithoutCreating();
    if (system == nullptr || symbols == nullptr || system->getDisplay() == nullptr)
        return true;
    XWindowAttributes attributes{};
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (symbols->xGetWindowAttributes(system->getDisplay(), (::Window)(std::uintptr_t)nativeHandle, &attributes) == 0)
        return true;
    return attributes.map_state == IsViewable;
#else
    return true;
#endif
}
} // namespace Qorv::NativeWindow
