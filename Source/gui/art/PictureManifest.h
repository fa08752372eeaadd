#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <vector>

// The editor's pictures are the build's own products, and the PNG reader of JUCE 7.0.5 over Debian's libpng does not
// survive libpng's error path: a cut-short or damaged file crashes the process that decodes it, and a plug-in takes
// its host down with it. So the build records beside the pictures what each one must be (its size and the SHA-256 of
// its bytes), and a picture is decoded only from bytes that match that record. Anything else (a damaged, empty or
// foreign file, or a record that is itself unreadable) counts as missing.
namespace Qorv::Art
{
// The record's file name, in the pictures' folder.
inline constexpr const char* pictureManifestFile = "pictures.xml";

// Writes each file's bytes into the folder (created when missing), then the record of them; false with a reason on
// failure.
bool writeRecordedFiles(const std::map<juce::String, juce::MemoryBlock>& files, const juce::File& folder,
                        juce::String& error);

struct VerifiedPictures
{
    std::map<juce::String, juce::Image> pictures;  // by file name: those that matched their record and decoded
    std::map<juce::String, juce::String> problems; // by file name: why the picture was left out, naming the file
};

// Reads every picture the editor uses from the folder. Only bytes that match the record reach the decoder.
VerifiedPictures loadVerifiedPictures(const juce::File& folder);
} // namespace Qorv::Art
