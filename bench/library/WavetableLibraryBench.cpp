// What a musician's wavetable library costs the processors of one process: it writes a folder of wavetables the
// size that today's wavetable synths use (256 frames of 2048 samples, 32-bit float WAV with a "clm " chunk) as the
// user wavetable folder, in user folders kept apart from the real user's (support/BenchProcess.h), then measures the
// creation time of processors one after another and the resident memory each adds, as a host that keeps several
// instances alive does. With --scan it measures one processor created and destroyed instead, as a host's description
// scan does, in a process of its own.
//
//   qorv_wavetable_library_bench [--tables N] [--scan]   (N = 80 by default; 0 leaves the folder empty)
#include "core/processor/PluginProcessor.h"
#include "engine/wavetable/WavetableBank.h"
#include "support/BenchProcess.h"
#include "support/WavetableTestFixtures.h"

#include <juce_events/juce_events.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int numFrames = 256;
constexpr int frameSize = 2048;

// Eight harmonics whose balance moves across the frames and differs from table to table.
WavetableFixtures::Samples tableSamples(int table)
{
    static const auto sines = []
    {
        std::array<float, frameSize> s{};
        for (int i = 0; i < frameSize; ++i)
            s[(size_t)i] = (float)std::sin(6.283185307179586 * i / frameSize);
        return s;
    }();

    WavetableFixtures::Samples samples((size_t)numFrames * frameSize);
    for (int f = 0; f < numFrames; ++f)
    {
        float amplitudes[8];
        for (int h = 1; h <= 8; ++h)
            amplitudes[h - 1] = 0.3f / (float)h * (0.5f + 0.5f * std::sin(0.05f * (float)(f * h) + (float)table));
        float* out = samples.data() + (size_t)f * frameSize;
        for (int i = 0; i < frameSize; ++i)
        {
            float s = 0.0f;
            for (int h = 1; h <= 8; ++h)
                s += amplitudes[h - 1] * sines[(size_t)((h * i + 97 * table) & (frameSize - 1))];
            out[i] = s;
        }
    }
    return samples;
}

double writeLibrary(const juce::File& folder, int count)
{
    folder.createDirectory();
    double megabytes = 0.0;
    for (int t = 0; t < count; ++t)
    {
        WavetableFixtures::Wav wav;
        wav.channels = {tableSamples(t)};
        wav.floatData = true;
        wav.clm = "<!>2048 01000000 wavetable (bench)";
        const auto data = WavetableFixtures::makeWav(wav);
        folder.getChildFile(juce::String::formatted("Table %02d.wav", t))
            .replaceWithData(data.getData(), data.getSize());
        megabytes += (double)data.getSize() / (1024.0 * 1024.0);
    }
    return megabytes;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    int count = 80;
    bool scan = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--tables") == 0 && i + 1 < argc)
            count = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--scan") == 0)
            scan = true;
        else
        {
            std::fprintf(stderr, "usage: %s [--tables N] [--scan]\n", argv[0]);
            return 2;
        }
    }

    // Before anything reads the user's folders.
    const QorvTest::BenchUserFolders userFolders;
    int status = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto folder = Qorv::WavetableBank::getUserFolder();
        // Where the folders are the user's own (Windows outside Wine's runs of its own), a library that is there
        // already would be mixed into the figures and overwritten: the bench leaves it alone instead.
        if (folder.exists())
        {
            std::fprintf(stderr, "%s exists already: run the bench as a user without wavetables of their own\n",
                         folder.getFullPathName().toRawUTF8());
            return 1;
        }
        // The first of the folders that writing the library creates: removing it removes all of them.
        auto created = folder;
        while (!created.getParentDirectory().exists())
            created = created.getParentDirectory();

        const double megabytes = writeLibrary(folder, count);
        std::printf("%d tables of %d x %d in %s (%.0f MB), %u hardware threads\n", count, numFrames, frameSize,
                    folder.getFullPathName().toRawUTF8(), megabytes, std::thread::hardware_concurrency());

        if (scan)
        {
            const double before = QorvTest::residentMegabytes();
            const auto start = std::chrono::steady_clock::now();
            int tables = 0;
            {
                QORVAudioProcessor processor;
                tables = processor.getWavetableBank().size();
            }
            std::printf("created and destroyed: %.3f s, %d tables in the bank, %+.0f MB resident after\n",
                        secondsSince(start), tables, QorvTest::residentMegabytes() - before);
        }
        else
        {
            const double start = QorvTest::residentMegabytes();
            std::vector<std::unique_ptr<QORVAudioProcessor>> processors;
            for (const char* which : {"first", "second", "third"})
            {
                const double before = QorvTest::residentMegabytes();
                const auto t0 = std::chrono::steady_clock::now();
                processors.push_back(std::make_unique<QORVAudioProcessor>());
                const double seconds = secondsSince(t0);
                std::printf("%-6s processor: %.3f s, %+.0f MB resident, %d tables in the bank\n", which, seconds,
                            QorvTest::residentMegabytes() - before, processors.back()->getWavetableBank().size());
            }
            if (processors[0]->getWavetableBank().getTableNames() != processors[2]->getWavetableBank().getTableNames())
            {
                std::printf("the processors' banks differ\n");
                status = 1;
            }
            processors.clear();
            std::printf("all destroyed: %+.0f MB resident against before the first\n",
                        QorvTest::residentMegabytes() - start);
        }
        created.deleteRecursively();
    }
    return status;
}
