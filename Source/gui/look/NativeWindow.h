#pragma once

// What the system knows of a window that the framework does not tell. An editor inside a host is a child window of
// the host's own: when the host minimises its window, the framework still finds ours shown, since it asks only
// about ours. Only the system knows the windows above it.
//
// Here rather than among the foundation's platform differences: on X11 it asks the framework's own connection to
// the display, which only the framework's window code holds.
namespace Qorv::NativeWindow
{
// Whether the window (a peer's native handle: an HWND, an X11 window id) and every window above it are shown: false
// when the top-level window that holds it is minimised or hidden. True for no window, or where the system cannot
// tell. One question to the system per call (on X11 a round trip to the display server): for an occasional look,
// not for every frame.
bool isShownWithItsTopWindow(void* nativeHandle);
} // namespace Qorv::NativeWindow
