#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <vector>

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
#if JUCE_WINDOWS
        // No mkdtemp here: a random name, which only the process whose creation of it succeeds can take.
        const auto temp = juce::File::getSpecialLocation(juce::File::tempDirectory);
        juce::Random random;
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const auto dir = temp.getChildFile("qorv-test-" + juce::String::toHexString(random.nextInt64()));
            std::error_code error;
            if (std::filesystem::create_directory(std::filesystem::path(dir.getFullPathName().toWideCharPointer()),
                                                  error))
                return dir;
        }
        throw std::runtime_error("cannot create a temporary folder in " + temp.getFullPathName().toStdString());
#else
        const auto pattern = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                 .getChildFile("qorv-test-XXXXXX")
                                 .getFullPathName()
                                 .toStdString();
        std::vector<char> path(pattern.begin(), pattern.end());
        path.push_back('\0');
        // A test without its folder would write beside other tests' files: it fails instead.
        if (mkdtemp(path.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder from " + pattern);
        return juce::File(juce::String::fromUTF8(path.data()));
#endif
    }
};
} // namespace QorvTest
