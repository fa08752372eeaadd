#include "foundation/RunsUnderWine.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace Qorv
{
bool runsUnderWine()
{
#if JUCE_WINDOWS
    // Wine's own system library names its version; Windows' has no such entry.
    static const bool wine = []
    {
        const auto ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
#else
    return false;
#endif
}
} // namespace Qorv
