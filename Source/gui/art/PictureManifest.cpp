#include "gui/art/PictureManifest.h"

#include "foundation/UntrustedXml.h"
#include "gui/art/EditorArt.h"

#include <juce_cryptography/juce_cryptography.h>

#include <optional>

namespace Qorv::Art
{
namespace
{
// Far above any picture the editor uses (the backgrounds are a few hundred kilobytes) and far below what would strain
// the memory of the process that opens the editor.
constexpr juce::int64 maxPictureBytes = 16 * 1024 * 1024;
constexpr juce::int64 maxRecordBytes = 64 * 1024;

struct Entry
{
    juce::int64 bytes = 0;
    juce::String sha256;
};

juce::String digestOf(const juce::MemoryBlock& data)
{
    return juce::SHA256(data.getData(), data.getSize()).toHexString();
}

bool isDigest(const juce::String& text)
{
    return text.length() == 64 && text.containsOnly("0123456789abcdef");
}

// Reads at most `limit` bytes, plus one to see whether the file goes on; nothing for a file that is not a plain one.
std::optional<juce::MemoryBlock> readAtMost(const juce::File& file, juce::int64 limit)
{
    if (!file.existsAsFile() || file.getSize() > limit)
        return std::nullopt;
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return std::nullopt;
    juce::MemoryBlock data;
    in.readIntoMemoryBlock(data, (ssize_t)(limit + 1));
    if ((juce::int64)data.getSize() > limit)
        return std::nullopt;
    return data;
}

// The record by file name, or a reason why there is none. An entry for a name the editor does not use is ignored; a
// name recorded twice stands for nothing.
std::map<juce::String, Entry> readRecord(const juce::File& folder, juce::String& problem)
{
    std::map<juce::String, Entry> entries;
    const auto file = folder.getChildFile(pictureManifestFile);
    const auto data = readAtMost(file, maxRecordBytes);
    if (!data)
    {
        problem = juce::String(pictureManifestFile) + " is missing or unreadable in " + folder.getFullPathName();
        return entries;
    }
    const auto xml = parseUntrustedXmlBytes(data->getData(), data->getSize(), 4, (int)maxRecordBytes);
    if (xml == nullptr || !xml->hasTagName("QORV_PICTURES"))
    {
        problem = juce::String(pictureManifestFile) + " in " + folder.getFullPathName() + " is damaged";
        return entries;
    }
    juce::StringArray twice;
    for (const auto* picture : xml->getChildWithTagNameIterator("PICTURE"))
    {
        const auto name = picture->getStringAttribute("file");
        const auto bytes = picture->getStringAttribute("bytes");
        const auto sha256 = picture->getStringAttribute("sha256");
        // No PNG is shorter than its 8-byte signature; a size of 0 would also let a named pipe through to a read.
        if (bytes.isEmpty() || bytes.length() > 9 || !bytes.containsOnly("0123456789") ||
            bytes.getLargeIntValue() < 8 || !isDigest(sha256))
            continue;
        if (entries.count(name) != 0)
            twice.add(name);
        entries[name] = Entry{bytes.getLargeIntValue(), sha256};
    }
    for (const auto& name : twice)
        entries.erase(name);
    return entries;
}

juce::String bytesText(juce::int64 bytes)
{
    return juce::String(bytes) + (bytes == 1 ? " byte" : " bytes");
}
} // namespace

bool writeRecordedFiles(const std::map<juce::String, juce::MemoryBlock>& files, const juce::File& folder,
                        juce::String& error)
{
    if (!folder.createDirectory())
    {
        error = "cannot create " + folder.getFullPathName();
        return false;
    }
    // The old record goes first and the new one comes last: a build stopped half way leaves no record that vouches
    // for pictures it did not finish.
    const auto recordFile = folder.getChildFile(pictureManifestFile);
    if (!recordFile.deleteFile())
    {
        error = "cannot replace " + recordFile.getFullPathName();
        return false;
    }
    juce::XmlElement record("QORV_PICTURES");
    for (const auto& [name, data] : files)
    {
        const auto file = folder.getChildFile(name);
        // Where the file's folder is not a folder, JUCE's write cannot even begin, and says so by asserting in a
        // debug build: that case is told apart first.
        if (!file.getParentDirectory().isDirectory() || !file.replaceWithData(data.getData(), data.getSize()))
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }
        auto* entry = record.createNewChildElement("PICTURE");
        entry->setAttribute("file", name);
        entry->setAttribute("bytes", juce::String((juce::int64)data.getSize()));
        entry->setAttribute("sha256", digestOf(data));
    }
    if (!recordFile.replaceWithText(record.toString()))
    {
        error = "cannot write " + recordFile.getFullPathName();
        return false;
    }
    return true;
}

VerifiedPictures loadVerifiedPictures(const juce::File& folder)
{
    VerifiedPictures result;
    juce::String recordProblem;
    const auto record = readRecord(folder, recordProblem);
    for (const auto* name : pictureFiles)
    {
        const auto file = folder.getChildFile(name);
        const auto refuse = [&](const juce::String& why) { result.problems[name] = juce::String(name) + " " + why; };
        if (!file.existsAsFile())
        {
            refuse("is not in " + folder.getFullPathName());
            continue;
        }
        if (recordProblem.isNotEmpty())
        {
            refuse("is left out: " + recordProblem);
            continue;
        }
        const auto entry = record.find(name);
        if (entry == record.end())
        {
            refuse("is left out: " + juce::String(pictureManifestFile) + " has no entry for it");
            continue;
        }
        // The size first: a file far larger than its record is never read in.
        const auto expected = entry->second;
        if (expected.bytes > maxPictureBytes || file.getSize() != expected.bytes)
        {
            refuse("is damaged: " + bytesText(file.getSize()) + ", not " + bytesText(expected.bytes));
            continue;
        }
        const auto data = readAtMost(file, expected.bytes);
        if (!data || (juce::int64)data->getSize() != expected.bytes)
        {
            refuse("cannot be read whole");
            continue;
        }
        if (digestOf(*data) != expected.sha256)
        {
            refuse("is damaged: its bytes differ from those the build wrote");
            continue;
        }
        // The very bytes that were checked, never the file again, which may have changed meanwhile.
        juce::MemoryInputStream in(*data, false);
        auto image = juce::PNGImageFormat().decodeImage(in);
        if (!image.isValid())
        {
            refuse("cannot be decoded");
            continue;
        }
        result.pictures[name] = image;
    }
    return result;
}
} // namespace Qorv::Art
