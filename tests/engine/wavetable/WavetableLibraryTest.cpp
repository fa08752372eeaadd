#include "support/PlatformTestHelpers.h"
#include "support/RenderingThread.h"
#include "support/TestHelpers.h"
#include "support/WavetableTestFixtures.h"

#include "engine/wavetable/WavetableBank.h"
#include "engine/wavetable/WavetableLibrary.h"
#include "engine/wavetable/WavetableLoader.h"
#include "parameters/ParameterChoices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numeric>
#include <thread>

namespace
{
using Qorv::Wavetable;
using Qorv::WavetableBank;
using namespace WavetableFixtures;
using QorvTest::modificationTime;
using QorvTest::setModificationTime;

// The user wavetable folder of the test's home, emptied again at the end.
class UserFolder
{
public:
    UserFolder() : folder(WavetableBank::getUserFolder())
    {
        folder.deleteRecursively();
        folder.createDirectory();
    }
    ~UserFolder() { folder.deleteRecursively(); }
    UserFolder(const UserFolder&) = delete;
    UserFolder& operator=(const UserFolder&) = delete;

    juce::File write(const juce::String& name, const juce::MemoryBlock& data) const
    {
        const auto file = folder.getChildFile(name);
        file.replaceWithData(data.getData(), data.getSize());
        return file;
    }

    const juce::File folder;
};

// New content under the file's old modification time: what the library cannot tell from the old content without
// reading the file.
void rewriteKeepingTime(const juce::File& file, const juce::MemoryBlock& data)
{
    const auto modified = modificationTime(file);
    file.replaceWithData(data.getData(), data.getSize());
    setModificationTime(file, modified);
}

// One frame of 64 samples holding one sine of the given harmonic: tables that tell their file's content apart.
juce::MemoryBlock sineTable(int harmonic)
{
    return makeWt(64, {sine(64, harmonic)});
}

// The harmonic of a table made by sineTable, from its original samples.
int harmonicOf(const Wavetable& table)
{
    const auto amplitudes = harmonicAmplitudes(table, 0);
    return (int)(std::max_element(amplitudes.begin(), amplitudes.end()) - amplitudes.begin());
}

const Wavetable& userTable(const QORVAudioProcessor& p, int index)
{
    const auto* table = p.getWavetableBank().getTable(6 + index);
    if (table == nullptr)
        throw std::runtime_error("no user table " + std::to_string(index));
    return *table;
}

TEST(WavetableLibrary, SecondProcessorTakesTheFirstsTablesWithoutReadingTheFiles)
{
    UserFolder user;
    const auto a = user.write("a.wt", sineTable(1));
    user.write("b.wt", sineTable(2));

    QORVAudioProcessor first;
    ASSERT_EQ(first.getWavetableBank().size(), 8);

    // Same size and time: a processor that read the file would now find harmonic 3 in it.
    rewriteKeepingTime(a, sineTable(3));
    QORVAudioProcessor second;
    EXPECT_EQ(second.getWavetableBank().getTableNames(), first.getWavetableBank().getTableNames());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(&userTable(second, i), &userTable(first, i)) << i;
    EXPECT_EQ(harmonicOf(userTable(second, 0)), 1);
}

TEST(WavetableLibrary, FilesAddedRemovedOrChangedBetweenTwoProcessorsAreSeenByTheSecond)
{
    UserFolder user;
    user.write("kept.wt", sineTable(1));
    const auto removed = user.write("removed.wt", sineTable(2));
    const auto resized = user.write("resized.wt", sineTable(3));
    const auto retimed = user.write("retimed.wt", sineTable(4));

    QORVAudioProcessor first;
    ASSERT_EQ(first.getWavetableBank().size(), 10);

    removed.deleteFile();
    user.write("added.wt", sineTable(5));
    // Each change shows in one stamp only: the length, or the time with the length kept.
    rewriteKeepingTime(resized, makeWt(64, {sine(64, 6), sine(64, 6)}));
    rewriteKeepingTime(retimed, sineTable(7));
    setModificationTime(retimed, modificationTime(retimed) + std::chrono::seconds(2));

    QORVAudioProcessor second;
    const juce::StringArray names{"added", "kept", "resized", "retimed"};
    auto allNames = first.getWavetableBank().getTableNames();
    allNames.removeRange(6, 4);
    allNames.addArray(names);
    ASSERT_EQ(second.getWavetableBank().getTableNames(), allNames);

    struct Expected
    {
        int harmonic, frames;
        bool sharedWithFirst;
    };
    const Expected expected[] = {{5, 1, false}, {1, 1, true}, {6, 2, false}, {7, 1, false}};
    for (int i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        const auto& table = userTable(second, i);
        EXPECT_EQ(harmonicOf(table), expected[i].harmonic);
        EXPECT_EQ(table.getNumFrames(), expected[i].frames);
        EXPECT_EQ(&table == &userTable(first, 0), expected[i].sharedWithFirst);
    }
    // The first processor keeps what it had.
    EXPECT_EQ(harmonicOf(userTable(first, 2)), 3);
    EXPECT_EQ(harmonicOf(userTable(first, 3)), 4);
}

// The stored level-0 samples of a table of sines (frame f holds harmonic f + 1 at amplitude 0.5) match those sines.
void expectSineFrames(const Wavetable& table)
{
    const int length = table.getLevelLength(0);
    for (int f = 0; f < table.getNumFrames(); ++f)
    {
        const float* stored = table.getLevelFrame(0, f);
        ASSERT_NE(stored, nullptr);
        for (int i = 0; i < length; i += i < 16 ? 1 : 61)
            ASSERT_NEAR(stored[i], 0.5 * std::sin(6.283185307179586 * (f + 1) * i / length), 1.0e-5)
                << "frame " << f << " sample " << i;
    }
}

TEST(WavetableLibrary, TablesOutliveAProcessorDestroyedWhileAnotherPlaysThem)
{
    UserFolder user;
    std::vector<Samples> frames;
    for (int f = 0; f < 16; ++f)
        frames.push_back(sine(2048, f + 1));
    user.write("Shared.wt", makeWt(2048, frames));

    auto first = std::make_unique<QORVAudioProcessor>();
    QORVAudioProcessor second;
    ASSERT_EQ(&userTable(second, 0), &userTable(*first, 0));
    QorvTest::setPlain(second, "osc1_mode", Qorv::OscMode::Wavetable);
    QorvTest::setPlain(second, "osc1_wt_table", 6.0f);
    QorvTest::setPlain(second, "osc1_wt_position", 50.0f);

    {
        QorvTest::RenderingThread playing(second);
        while (playing.blocks() < 4)
            std::this_thread::yield();
        first.reset();
        const int after = playing.blocks() + 4;
        while (playing.blocks() < after)
            std::this_thread::yield();
    }

    const auto& table = userTable(second, 0);
    EXPECT_EQ(table.getName(), "Shared");
    expectSineFrames(table);

    second.prepareToPlay(48000.0, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 0);
    QorvTest::renderBlock(second, 512, 2, midi);
    const auto block = QorvTest::renderBlock(second, 512);
    EXPECT_GT(block.getMagnitude(0, 512), 0.01f);
}

TEST(WavetableLibrary, TablesGoWithTheLastBankThatHoldsThem)
{
    UserFolder user;
    const auto file = user.write("a.wt", sineTable(1));
    {
        QORVAudioProcessor only;
        ASSERT_EQ(harmonicOf(userTable(only, 0)), 1);
    }

    // Unchanged to the library's eyes, but no bank holds its table any more: the next one reads it again.
    rewriteKeepingTime(file, sineTable(2));
    QORVAudioProcessor next;
    EXPECT_EQ(harmonicOf(userTable(next, 0)), 2);
}

TEST(WavetableLibrary, BanksFilledAtOnceOnTwoThreadsShareTheirTables)
{
    TempFolder temp;
    for (int i = 0; i < 8; ++i)
        temp.write(juce::String(i) + ".wt", sineTable(i + 1));

    WavetableBank banks[2];
    std::thread other([&] { banks[1].loadFolder(temp.dir); });
    banks[0].loadFolder(temp.dir);
    other.join();

    ASSERT_EQ(banks[0].size(), 8);
    ASSERT_EQ(banks[1].size(), 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(banks[0].getTable(i), banks[1].getTable(i)) << i;
        EXPECT_EQ(harmonicOf(*banks[0].getTable(i)), i + 1) << i;
    }
}

// A Windows user's documents may lie under C:\Users\José: files under a name beyond ASCII are shared all the same.
TEST(WavetableLibrary, BanksShareTablesUnderAFolderNamedBeyondAscii)
{
    TempFolder temp;
    const auto folder = temp.dir.getChildFile(juce::CharPointer_UTF8(u8"Josè-Ñ"));
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile(juce::CharPointer_UTF8(u8"Ñandú.wt"));
    ASSERT_TRUE(file.replaceWithData(sineTable(3).getData(), sineTable(3).getSize()));

    WavetableBank banks[2];
    for (auto& bank : banks)
        ASSERT_EQ(bank.loadFolder(folder), 1);
    EXPECT_EQ(banks[0].getTable(0)->getName(), file.getFileNameWithoutExtension());
    EXPECT_EQ(banks[1].getTable(0), banks[0].getTable(0));
}

// Files beyond the bank's room, skipped for the memory budget or failing, as when every file was loaded in turn.
TEST(WavetableLibrary, TakesWhatLoadingEveryFileInTurnWouldTake)
{
    TempFolder temp;
    temp.write("1.wt", sineTable(1));
    temp.write("2.wt", text("vawt, and nothing a table needs"));
    temp.write("3.wt", makeWt(256, {sine(256), sine(256)}));
    temp.write("4.wt", sineTable(4));
    temp.write("5.wt", sineTable(5));
    const auto files = WavetableBank::findWavetableFiles(temp.dir);

    WavetableBank all;
    ASSERT_EQ(all.loadFolder(temp.dir), 4);
    const auto tableNamed = [&all](const juce::String& name)
    { return all.getTable(all.getTableNames().indexOf(name)); };
    const size_t small = tableNamed("1")->getMemoryBytes();
    const size_t large = tableNamed("3")->getMemoryBytes();
    ASSERT_GT(large, 2 * small);

    struct Case
    {
        int maxCount;
        size_t budget;
        juce::StringArray names;
    };
    const Case cases[] = {
        {64, large + 3 * small, {"1", "3", "4", "5"}},
        {2, large + 3 * small, {"1", "3"}},
        {64, large + small, {"1", "3"}},
        {64, 3 * small, {"1", "4", "5"}},
        {64, 2 * small, {"1", "4"}},
        {0, large + 3 * small, {}},
        {64, 0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "at most " << c.maxCount << ", budget " << c.budget);
        const auto tables = Qorv::WavetableLibrary::takeTables(files, c.maxCount, c.budget);
        juce::StringArray names;
        for (const auto& table : tables)
            names.add(table->getName());
        EXPECT_EQ(names, c.names);
        for (const auto& table : tables)
            EXPECT_EQ(table.get(), tableNamed(table->getName())) << "not shared: " << table->getName();
    }
}

using Tables = std::vector<std::shared_ptr<const Wavetable>>;

Tables take(const juce::File& file, size_t budget)
{
    return Qorv::WavetableLibrary::takeTables(juce::Array<juce::File>{file}, 64, budget);
}

// A table exported again with the same length is told apart by its modification time alone, however close to the
// first export: a file system keeps the time to the nanosecond (NTFS to 100 ns), and an editor may save twice within
// one second.
TEST(WavetableLibrary, ARewriteIsSeenHoweverCloseItsModificationTime)
{
    using namespace std::chrono_literals;
    struct Case
    {
        const char* name;
        std::chrono::nanoseconds first, second; // after a whole second
    };
    const Case cases[] = {
        {"same second", 200ms, 700ms},
        {"same millisecond", 300ms + 100us, 300ms + 600us},
        {"same microsecond", 400ms + 1us + 100ns, 400ms + 1us + 600ns},
    };
    TempFolder temp;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = temp.write(juce::String(c.name) + ".wt", sineTable(1));
        const auto wholeSecond = std::chrono::floor<std::chrono::seconds>(modificationTime(file)) - 10s;
        setModificationTime(file, wholeSecond + c.first);
        const auto held = take(file, WavetableBank::defaultUserTableBudget);
        ASSERT_EQ(held.size(), 1u);

        rewriteKeepingTime(file, sineTable(2));
        setModificationTime(file, wholeSecond + c.second);
        ASSERT_EQ(modificationTime(file), wholeSecond + c.second) << "the file system rounds the time";

        const auto again = take(file, WavetableBank::defaultUserTableBudget);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(harmonicOf(*again[0]), 2);
        EXPECT_EQ(harmonicOf(*held[0]), 1);
    }
}

// The memory a table of this .wt content takes once built.
size_t builtBytes(const juce::MemoryBlock& wt)
{
    const auto table = Qorv::WavetableLoader::loadFromMemory(wt.getData(), wt.getSize(), "wt", "probe");
    if (table == nullptr)
        throw std::runtime_error("the probe does not load");
    return table->getMemoryBytes();
}

// A file left out, because it does not load or its table is beyond the budget, is not read again while it stays
// listed and unchanged; once a call no longer lists it, the library forgets it, and a later call reads it afresh.
// Each file's content is replaced, same length and time, by a small table that loads: only a call that reads the
// file again takes it.
TEST(WavetableLibrary, RemembersTheFilesItLeftOutOnlyWhileTheyAreListed)
{
    auto withoutMagic = sineTable(1);
    static_cast<char*>(withoutMagic.getData())[3] = 'x';
    const auto twoFrames = makeWt(64, {sine(64), sine(64, 2)});
    const auto oneFrame = makeWt(128, {sine(128, 3)});
    ASSERT_LT(builtBytes(oneFrame), builtBytes(twoFrames));
    const size_t roomForOneFrame = builtBytes(oneFrame);

    struct Case
    {
        const char* name;
        juce::MemoryBlock leftOut, replacement;
        size_t budget;
        bool listedInBetween;
    };
    const auto plenty = WavetableBank::defaultUserTableBudget;
    const Case cases[] = {
        {"fails to load, listed again", withoutMagic, sineTable(5), plenty, true},
        {"beyond the budget, listed again", twoFrames, oneFrame, roomForOneFrame, true},
        {"fails to load, not listed in between", withoutMagic, sineTable(5), plenty, false},
        {"beyond the budget, not listed in between", twoFrames, oneFrame, roomForOneFrame, false},
    };
    TempFolder temp;
    const auto other = temp.write("other.wt", sineTable(4));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = temp.write(juce::String(c.name) + ".wt", c.leftOut);
        ASSERT_TRUE(take(file, c.budget).empty());
        ASSERT_EQ(take(c.listedInBetween ? file : other, c.budget).size(), c.listedInBetween ? 0u : 1u);

        ASSERT_EQ(c.replacement.getSize(), c.leftOut.getSize());
        rewriteKeepingTime(file, c.replacement);
        const auto tables = take(file, c.budget);
        EXPECT_EQ(tables.size(), c.listedInBetween ? 0u : 1u);
    }
}

size_t totalBytes(const Tables& tables)
{
    return std::accumulate(tables.begin(), tables.end(), size_t(0),
                           [](size_t sum, const auto& table) { return sum + table->getMemoryBytes(); });
}

// A file whose content grew, under the same length and time, after the library examined it: its table, read again
// to be built, would take more than the library counted on, and is left out rather than overrun the budget. The next
// call examines it afresh.
TEST(WavetableLibrary, AFileThatGrewSinceItWasExaminedStaysWithinTheBudget)
{
    const auto small = makeWt(128, {sine(128)});
    const auto grown = makeWt(64, {sine(64), sine(64, 2)});
    ASSERT_EQ(small.getSize(), grown.getSize());
    ASSERT_GT(builtBytes(grown), builtBytes(small));

    struct Case
    {
        const char* name;
        size_t firstBudget;
    };
    const Case cases[] = {
        {"examined, left out for the budget", 0},
        {"built, then let go", WavetableBank::defaultUserTableBudget},
    };
    TempFolder temp;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = temp.write(juce::String(c.name) + ".wt", small);
        ASSERT_EQ(take(file, c.firstBudget).size(), c.firstBudget > 0 ? 1u : 0u);

        rewriteKeepingTime(file, grown);
        const auto tables = take(file, builtBytes(small));
        EXPECT_LE(totalBytes(tables), builtBytes(small));
        EXPECT_TRUE(tables.empty());

        const auto next = take(file, builtBytes(grown));
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0]->getNumFrames(), 2);
    }
}
} // namespace
