#pragma once

// The VST3 interfaces the processor talks to its wrapper's controller, the host's component handler and the host's
// application object through. They are at hand only where the plug-in is built as a VST3; elsewhere (a build
// without that format) the processor has no controller to talk to and QORV_TALKS_TO_VST3 is 0. Only the interfaces'
// inline parts are used (their `_iid` constants, never the `iid` objects), so the code links without the wrapper, as
// the tests do.
#if JucePlugin_Build_VST3 && __has_include(<pluginterfaces/vst/ivsteditcontroller.h>)
#include <juce_core/juce_core.h>
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wshadow", "-Wunused-parameter", "-Wnon-virtual-dtor",
                                    "-Wzero-as-null-pointer-constant")
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
#define QORV_TALKS_TO_VST3 1
#else
#define QORV_TALKS_TO_VST3 0
#endif
