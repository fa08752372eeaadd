#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace QorvTest
{
// A folder of the test's own under the temp directory, created at once under a name no other process can take
// (tests run in parallel processes), and removed with everything in it at the end of the test.
class TempFolder
{
public:
    TempFolder() : dir(createOwn()) {}
    ~TempFolder() { dir.deleteRecursively(); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    juce::File file(const juce::String& relativePath) const { return dir.getChildFile(relativePath); }

    juce::File write(const juce::String& relativePath, const juce::String& text) const
    {
        auto f = file(relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText(text);
        return f;
    }

    juce::File write(const juce::String& relativePath, const juce::MemoryBlock& data) const
    {
        auto f = file(relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithData(data.getData(), data.getSize());
        return f;
    }

    const juce::File dir;

private:
    static juce::File createOwn()
    {
        const auto temp = juce::File::getSpecialLocation(juce::File::tempDirectory);
        juce::Random random;
        // create_directory says whether this call made the folder, so a name another process took is never shared.
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const auto candidate = temp.getChildFile("qorv-test-" + juce::String::toHexString(random.nextInt64()));
            std::error_code error;
            if (std::filesystem::create_directory(std::filesystem::u8path(candidate.getFullPathName().toStdString()),
                                                  error))
                return candidate;
        }
        // A test without its folder would write beside other tests' files: it fails instead.
        throw std::runtime_error("cannot create a temporary folder in " + temp.getFullPathName().toStdString());
    }
};
} // namespace QorvTest
