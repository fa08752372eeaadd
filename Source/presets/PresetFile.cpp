#include "presets/PresetFile.h"

#include "foundation/PathLimit.h"
#include "foundation/RegularFile.h"
#include "foundation/UntrustedXml.h"

namespace Qorv
{
namespace PresetFile
{
juce::File withPresetExtension(const juce::File& chosen)
{
    if (chosen.getFileName().endsWithIgnoreCase(extension))
        return chosen;
    // Appended, never replacing: a dot in a typed name ("Bass v1.2") is part of the name, and replacing from it
    // would send "Bass v1.2" and "Bass v1.3" to the same file.
    return chosen.getSiblingFile(chosen.getFileName() + extension);
}

int maxNameLengthForPath(const juce::File& folder)
{
    const auto temporarySuffix = juce::String("_temp") + juce::String::repeatedString("f", 8) + extension;
    const auto around =
        PathLimit::lengthOf(folder.getFullPathName() + juce::File::getSeparatorString() + temporarySuffix);
    return juce::jmax(0, PathLimit::maxLength() - around);
}

bool nameFitsBytes(const juce::File& file)
{
    return (int)file.getFileNameWithoutExtension().getNumBytesAsUTF8() <= maxNameBytes;
}

bool nameFitsPath(const juce::File& file)
{
    return PathLimit::lengthOf(file.getFileNameWithoutExtension()) <= maxNameLengthForPath(file.getParentDirectory());
}

bool nameFits(const juce::File& file)
{
    return nameFitsBytes(file) && nameFitsPath(file);
}

bool write(const juce::ValueTree& state, const juce::File& file)
{
    if (!state.isValid())
        return false;
    const auto xml = state.createXml();
    return xml != nullptr && xml->writeTo(file, juce::XmlElement::TextFormat());
}

juce::ValueTree read(const juce::File& file)
{
    if (file == juce::File())
        return {};

    juce::MemoryBlock bytes;
    if (!readRegularFile(file, maxFileBytes, bytes))
        return {};

    // JUCE's decoder reads one byte beyond data that is nothing but a byte-order mark; a NUL after the data keeps that
    // read inside the buffer.
    const auto size = (int)bytes.getSize();
    bytes.append("", 1);
    const auto text = juce::String::createStringFromData(bytes.getData(), size);
    const auto xml = parseUntrustedXml(text, maxNestingDepth, (int)maxFileBytes);
    // Any other document (a web page saved under the extension, say) is not a preset, whatever it holds.
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(rootType))
        return {};
    return juce::ValueTree::fromXml(*xml);
}

juce::Array<juce::File> findInFolder(const juce::File& folder)
{
    juce::Array<juce::File> files;
    if (!folder.isDirectory())
        return files;

    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, wildcard))
        if (isRegularFile(f))
            files.add(f);

    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b)
              {
                  const auto nameA = a.getFileNameWithoutExtension(), nameB = b.getFileNameWithoutExtension();
                  const int order = nameA.compareIgnoreCase(nameB);
                  return order != 0 ? order < 0 : nameA.compare(nameB) < 0;
              });
    return files;
}
} // namespace PresetFile
} // namespace Qorv
