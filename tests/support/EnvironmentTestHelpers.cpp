#include "support/EnvironmentTestHelpers.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace QorvTest
{
void setEnvironmentVariable(const char* name, const char* value)
{
#if JUCE_WINDOWS
    // The C runtime keeps a copy of its own; the framework asks the system's block. An empty value set through the
    // runtime removes the variable, so an empty one is set in the system's block alone.
    _putenv_s(name, value == nullptr ? "" : value);
    const auto wideValue = value == nullptr ? juce::String() : juce::String::fromUTF8(value);
    SetEnvironmentVariableW(juce::String::fromUTF8(name).toWideCharPointer(),
                            value == nullptr ? nullptr : wideValue.toWideCharPointer());
#else
    if (value == nullptr)
        unsetenv(name);
    else
        setenv(name, value, 1);
#endif
}
} // namespace QorvTest
