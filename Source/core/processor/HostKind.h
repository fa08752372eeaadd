#pragma once

#include <juce_core/juce_core.h>

namespace Steinberg
{
class FUnknown;
}

// What QORV needs to know of the VST3 host it runs in, told by the name the host gives itself (its
// IHostApplication, which the wrapper hands over), the way JUCE keys its own host workarounds: the process name
// would not do, as a host's tools run under other names (Ardour's Lua session tool runs as "luasession").
namespace HostKind
{
// The host's name as it gives it; empty when it gives none.
juce::String nameOf(Steinberg::FUnknown* hostApplication);

// Ardour and Mixbus, which is built on it, hold a plug-in lock of theirs while they load a preset or state into the
// plug-in and take the same lock when the plug-in asks them to restart: a restart inside such a call makes the host
// wait for itself for ever. Every other host wants its restarts on its own thread, inside its own call where it
// made one, as JUCE's wrapper makes them.
bool wantsRestartsAfterItsCalls(const juce::String& hostName);
} // namespace HostKind
