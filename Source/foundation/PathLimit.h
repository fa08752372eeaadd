#pragma once

#include <juce_core/juce_core.h>

namespace Qorv
{
// How long a whole path may be for this system's file functions, and how they count it. Windows takes at most
// MAX_PATH less its closing nul (259 UTF-16 units) unless long paths are enabled for this process, however short
// each name in it; Linux counts bytes, and its PATH_MAX lies far beyond any folder a user would pick (each name's
// own limit of 255 bytes is the one that matters there).
namespace PathLimit
{
// The longest path the file functions take, in the units of lengthOf.
int maxLength();

// The length of a path, or of a part of one, as the limit counts it: UTF-16 units on Windows, UTF-8 bytes elsewhere.
int lengthOf(const juce::String& path);
} // namespace PathLimit
} // namespace Qorv
