#include "presets/PresetFile.h"

#include "foundation/UntrustedXml.h"

#if !JUCE_WINDOWS
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Qorv
{
namespace PresetFile
{
namespace
{
#if !JUCE_WINDOWS
// Reads at most maxBytes from a regular file. The file is opened without blocking and checked on the open
// descriptor, so a FIFO, a device or a path swapped after a check can neither stall the caller nor feed it
// endless data.
bool readRegularFile(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out)
{
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;

    bool ok = false;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes)
    {
        out.setSize(0);
        char buffer[16384];
        ok = true;
        for (;;)
        {
            const auto got = ::read(fd, buffer, sizeof(buffer));
            if (got == 0)
                break;
            if (got < 0 || (juce::int64)out.getSize() + got > maxBytes)
            {
                ok = false; // unreadable, or grew past the limit while we read it
                break;
            }
            out.append(buffer, (size_t)got);
        }
    }
    ::close(fd);
    return ok;
}

bool isRegularFile(const juce::File& file)
{
    struct stat info;
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}
#else
bool readRegularFile(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out)
{
    if (!file.existsAsFile() || file.getSize() > maxBytes)
        return false;
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return false;
    out.setSize(0);
    return in.readIntoMemoryBlock(out, (ssize_t)maxBytes + 1) <= (size_t)maxBytes && in.isExhausted();
}

bool isRegularFile(const juce::File& file)
{
    return file.existsAsFile();
}
#endif
} // namespace

juce::File withPresetExtension(const juce::File& chosen)
{
    if (chosen.getFileName().endsWithIgnoreCase(extension))
        return chosen;
    // Appended, never replacing: a dot in a typed name ("Bass v1.2") is part of the name, and replacing from it
    // would send "Bass v1.2" and "Bass v1.3" to the same file.
    return chosen.getSiblingFile(chosen.getFileName() + extension);
}

bool nameFits(const juce::File& file)
{
    return (int)file.getFileNameWithoutExtension().getNumBytesAsUTF8() <= maxNameBytes;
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
