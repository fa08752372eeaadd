#include "foundation/PathLimit.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <climits>
#endif

namespace Qorv::PathLimit
{
#if JUCE_WINDOWS
namespace
{
// A process may take longer paths only when both the system allows them and its program says it can handle them
// (a host's manifest, for a plug-in); Windows before 10 has no such function and never takes them.
bool longPathsEnabled()
{
    using Query = BOOLEAN(WINAPI*)();
    if (const auto ntdll = GetModuleHandleW(L"ntdll.dll"))
        if (const auto query =
                reinterpret_cast<Query>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlAreLongPathsEnabled"))))
            return query() != 0;
    return false;
}
} // namespace

int maxLength()
{
    // Without the "\\?\" prefix, which JUCE's files do not carry, even long paths stop short of 32767 units.
    static const int limit = longPathsEnabled() ? 32767 - 1 : MAX_PATH - 1;
    return limit;
}

int lengthOf(const juce::String& path)
{
    return (int)(juce::CharPointer_UTF16::getBytesRequiredFor(path.getCharPointer()) /
                 sizeof(juce::CharPointer_UTF16::CharType));
}
#else
int maxLength()
{
    return PATH_MAX - 1;
}

int lengthOf(const juce::String& path)
{
    return (int)path.getNumBytesAsUTF8();
}
#endif
} // namespace Qorv::PathLimit
