#pragma once

#include <juce_core/juce_core.h>

namespace Qorv
{
// The user's documents folder, the base of the user wavetable and preset folders. Never the filesystem root:
// when the platform reports no usable folder, the home folder stands in for it.
juce::File getUserDocumentsFolder();

// The fixed folder of the editor pictures and the factory presets, chosen when the program is built.
juce::File getAssetsDirectory();
} // namespace Qorv
