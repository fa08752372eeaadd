#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>

namespace Qorv
{
// A preset file is the parameter tree as XML: a root element with one empty "PARAM" element per parameter that
// carries "id" and "value" (the plain value). Files come from anywhere, so reading trusts nothing about them.
namespace PresetFile
{
inline constexpr const char* extension = ".qrvpreset";
inline constexpr const char* wildcard = "*.qrvpreset";

// A written preset is about 8 KB; anything far larger is not one of ours and is refused unread.
inline constexpr juce::int64 maxFileBytes = 1024 * 1024;
// Root, parameter and one stray level of wrapping; deeper documents are refused before parsing.
inline constexpr int maxNestingDepth = 8;
// The root element of a preset (compared without regard to case); a document with any other root is not one.
inline constexpr const char* rootType = "QORV";

// The longest preset name, in UTF-8 bytes, that can be saved. A save first writes a temporary file beside the
// destination, named after the preset plus "_temp", up to eight hex digits and the extension, and most file
// systems allow 255 bytes for a file name.
inline constexpr int maxFileNameBytes = 255;
inline constexpr int maxNameBytes = maxFileNameBytes - (int)std::char_traits<char>::length("_temp") - 8 -
                                    (int)std::char_traits<char>::length(extension);

// The longest preset name that a save into the folder can write as far as the system's limit on a whole path goes
// (the temporary file, the longer of the two, must stay within it), in the units that limit counts
// (PathLimit::lengthOf). Never below 0.
int maxNameLengthForPath(const juce::File& folder);

// Whether the preset name of a file a save goes to (its name without the extension) fits the byte limit.
bool nameFitsBytes(const juce::File& file);
// Whether it fits the system's path limit in the file's folder.
bool nameFitsPath(const juce::File& file);
// Both: a save can write it.
bool nameFits(const juce::File& file);

// The file a save goes to: its name unchanged when it already ends in the extension (any letter case), else the
// name with the extension appended.
juce::File withPresetExtension(const juce::File& chosen);

// Writes the tree as a preset file (XML declaration, CR LF line ends) through a temporary file, so that a failed
// write leaves an existing file as it was.
bool write(const juce::ValueTree& state, const juce::File& file);

// The document's root as a tree, or an invalid tree when the path is not a regular file, the file is larger than
// maxFileBytes, nested deeper than maxNestingDepth, not well-formed XML or its root is not rootType.
juce::ValueTree read(const juce::File& file);

// The preset files directly inside a folder (no sub-folders, nothing but regular files), sorted by name without
// regard to case, ties broken by exact name, so that every machine lists them in the same order.
juce::Array<juce::File> findInFolder(const juce::File& folder);
} // namespace PresetFile
} // namespace Qorv
