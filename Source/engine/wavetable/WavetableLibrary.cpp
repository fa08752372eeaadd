#include "engine/wavetable/WavetableLibrary.h"

#include "engine/wavetable/WavetableLoader.h"
#include "foundation/FileStamp.h"
#include "foundation/ParallelJobs.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Qorv
{
namespace WavetableLibrary
{
namespace
{
// What the library knows of one file, valid while its stamp matches the file.
struct FileRecord
{
    FileStamp stamp;
    bool loads = false;
    size_t bytes = 0; // of its table with the mip levels built
    std::weak_ptr<const Wavetable> table;
};

struct Records
{
    std::mutex mutex;
    std::map<juce::String, FileRecord> byPath;
};

Records& records()
{
    static Records instance;
    return instance;
}

// Reads a file to learn whether it loads and what its table would take, without building the mip levels.
void examine(const juce::File& file, FileRecord& record)
{
    record = {};
    record.stamp = fileStampOf(file);
    try
    {
        if (const auto table = WavetableLoader::readFile(file))
        {
            record.loads = true;
            record.bytes = table->getBuiltMemoryBytes();
        }
    }
    catch (...)
    {
        record.loads = false;
    }
    // The system may let us read it later without the file changing: read it again next time.
    if (!record.loads && !file.hasReadAccess())
        record.stamp = {};
}

// The table of a file examined before; nullptr when the file no longer gives what was examined (it changed since),
// which then is examined again by the next caller.
std::shared_ptr<const Wavetable> build(const juce::File& file, FileRecord& record)
{
    try
    {
        auto table = WavetableLoader::readFile(file);
        if (table != nullptr && table->getBuiltMemoryBytes() <= record.bytes)
            if (std::shared_ptr<const Wavetable> built = WavetableLoader::build(std::move(table)))
            {
                record.table = built;
                return built;
            }
    }
    catch (...)
    {
    }
    record.stamp = {};
    return nullptr;
}

// The files' contents and frames were freed in the worker threads' own allocator arenas, which keep free memory
// between their allocations resident: tens of megabytes after a large folder. Hand it back to the system.
void releaseReadersMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
} // namespace

std::vector<std::shared_ptr<const Wavetable>> takeTables(const juce::Array<juce::File>& files, int maxCount,
                                                         size_t byteBudget)
{
    auto& library = records();
    const std::lock_guard<std::mutex> lock(library.mutex);

    const int numFiles = files.size();
    std::vector<FileRecord*> record((size_t)numFiles);
    std::vector<bool> known((size_t)numFiles);
    for (int i = 0; i < numFiles; ++i)
    {
        record[(size_t)i] = &library.byPath[files[i].getFullPathName()];
        known[(size_t)i] = record[(size_t)i]->stamp.matches(fileStampOf(files[i]));
    }

    // The same choice, file by file, as if every file were loaded in turn.
    std::vector<int> taken;
    size_t bytesTaken = 0;
    bool readAnything = false;
    for (int i = 0; i < numFiles && (int)taken.size() < maxCount; ++i)
    {
        if (!known[(size_t)i])
        {
            // The unknown files from here on that the bank may still take, all at once: at most as many as it has
            // room for, so a folder far beyond the limit is not read to its end.
            std::vector<int> batch;
            for (int j = i; j < numFiles && (int)batch.size() < maxCount - (int)taken.size(); ++j)
                if (!known[(size_t)j])
                    batch.push_back(j);
            readAnything = true;
            runJobsInParallel((int)batch.size(),
                              [&](int b) { examine(files[batch[(size_t)b]], *record[(size_t)batch[(size_t)b]]); });
            for (const int j : batch)
                known[(size_t)j] = true;
        }

        const auto& file = *record[(size_t)i];
        if (!file.loads || file.bytes > byteBudget - bytesTaken)
            continue;
        bytesTaken += file.bytes;
        taken.push_back(i);
    }

    std::vector<std::shared_ptr<const Wavetable>> tables(taken.size());
    std::vector<size_t> missing;
    for (size_t t = 0; t < taken.size(); ++t)
        if ((tables[t] = record[(size_t)taken[t]]->table.lock()) == nullptr)
            missing.push_back(t);
    runJobsInParallel((int)missing.size(),
                      [&](int m)
                      {
                          const auto t = missing[(size_t)m];
                          tables[t] = build(files[taken[t]], *record[(size_t)taken[t]]);
                      });

    // Forget the files that are gone, unless some bank still holds their table.
    std::set<juce::String> listed;
    for (const auto& file : files)
        listed.insert(file.getFullPathName());
    for (auto it = library.byPath.begin(); it != library.byPath.end();)
        it = listed.count(it->first) == 0 && it->second.table.expired() ? library.byPath.erase(it) : std::next(it);

    tables.erase(std::remove(tables.begin(), tables.end(), nullptr), tables.end());
    if (readAnything || !missing.empty())
        releaseReadersMemory();
    return tables;
}
} // namespace WavetableLibrary
} // namespace Qorv
