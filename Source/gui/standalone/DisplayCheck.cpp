#include "gui/standalone/DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace QorvStandalone
{
std::string whyNoDisplay()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return "no display: the DISPLAY environment variable is not set";

    // A set variable can still name a server that is gone or refuses us; only a real connection tells.
    if (Display* display = XOpenDisplay(nullptr))
    {
        XCloseDisplay(display);
        return {};
    }
    return "cannot open the display \"" + std::string(name) + "\"";
}
} // namespace QorvStandalone
