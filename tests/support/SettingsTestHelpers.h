#pragma once

#include <juce_core/juce_core.h>

namespace QorvTest
{
// The shared settings file, worked out here rather than asked of the code under test: a framework properties file
// named "QORV" with the suffix "settings" in the folder "OBRELL Audio/QORV" of the user's application data: the
// framework's place on macOS and Windows, the XDG configuration folder on Linux (the test main unsets
// $XDG_CONFIG_HOME, so its default).
inline juce::File expectedSettingsFile()
{
#if JUCE_WINDOWS
    const auto applicationData = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
#elif JUCE_MAC
    const auto applicationData = juce::File("~/Library/Application Support");
#else
    const auto applicationData = juce::File("~/.config");
#endif
    return applicationData.getChildFile("OBRELL Audio").getChildFile("QORV").getChildFile("QORV.settings");
}

// The standalone program's own settings file, worked out likewise: "QORV.settings" in the folder "QORV" of the user's
// application data on Windows (%APPDATA%, as the system's environment names it), in ~/.config on Linux.
inline juce::File expectedStandaloneSettingsFile()
{
#if JUCE_WINDOWS
    const auto folder = juce::File(juce::SystemStats::getEnvironmentVariable("APPDATA", {})).getChildFile("QORV");
#elif JUCE_MAC
    const auto folder = juce::File("~/Library/Application Support/QORV");
#else
    const auto folder = juce::File("~/.config");
#endif
    return folder.getChildFile("QORV.settings");
}
} // namespace QorvTest
