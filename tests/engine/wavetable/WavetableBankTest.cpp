/*
 * Tests the wavetable bank. The six generated factory tables must come in a fixed order, be shared
 * between banks, peak at 0.95 and keep their spectra. User folders are scanned in case-insensitive
 * path order, without following symlink cycles. Loading stops at the table limit and at the memory
 * budget. Lookups by index and by rounded parameter are checked, along with where the user folder
 * lives and that a processor loads it on construction.
 */
#include "support/PlatformTestHelpers.h"
#include "support/TestHelpers.h"
#include "support/WavetableTestFixtures.h"

#include "engine/wavetable/GeneratedTables.h"
#include "engine/wavetable/WavetableBank.h"
#include "foundation/UserFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Qorv::Wavetable;
using Qorv::WavetableBank;
using namespace WavetableFixtures;
namespace Generated = Qorv::GeneratedTables;

// Every factory-based test starts from these six tables, so user tables always begin at index 6.
WavetableBank factoryBank()
{
    WavetableBank bank;
    bank.addFactoryTables();
    return bank;
}

TEST(WavetableBank, GeneratedTablesInTheirFixedOrder)
{
    auto bank = factoryBank();
    const juce::StringArray expected{"Saw Sweep", "PWM Sweep", "Vocal", "Bell", "Glass Shimmer", "Reso Sweep"};
    EXPECT_EQ(bank.getTableNames(), expected);
    for (int i = 0; i < 6; ++i)
    {
        const auto* table = bank.getTable(i);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->getNumFrames(), 32);
        EXPECT_EQ(table->getFrameSize(), 2048);
        EXPECT_EQ(table->getNumMipLevels(), 11);
    }

    // A second addFactoryTables call leaves the size at 6, so a bank takes the factory set only
    // once.
    bank.addFactoryTables();
    EXPECT_EQ(bank.size(), 6);
}

TEST(WavetableBank, BanksShareOneCopyOfTheGeneratedTables)
{
    const auto a = factoryBank();
    const auto b = factoryBank();
    // Pointer equality, not content equality: two separate banks must point at one shared instance
    // of each generated table.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a.getTable(i), b.getTable(i));
}

TEST(WavetableBank, EveryGeneratedFramePeaksAt095)
{
    const auto bank = factoryBank();
    for (int t = 0; t < 6; ++t)
    {
        const auto& table = *bank.getTable(t);
        for (int f = 0; f < table.getNumFrames(); ++f)
        {
            float peak = 0.0f;
            for (int i = 0; i < table.getFrameSize(); ++i)
                peak = std::max(peak, std::abs(originalSample(table, f, i)));
            // The peak is taken over the absolute value of every sample in the frame. ASSERT stops
            // at the first bad frame rather than reporting all 192 (6 tables × 32 frames).
            ASSERT_NEAR(peak, 0.95f, 1.0e-4f) << table.getName() << " frame " << f;
        }
    }
}

TEST(WavetableBank, SawSweepGainsHarmonicsFrameByFrame)
{
    // Each entry is the highest harmonic left nonzero in that frame of table 0. It grows from 2 at
    // frame 0 to 1024 at frame 31.
    const int expected[32] = {2,  2,  2,  3,  4,   5,   6,   8,   10,  12,  14,  18,  22,  27,  33,  40,
                              50, 61, 74, 91, 111, 136, 167, 204, 250, 306, 374, 457, 559, 684, 837, 1024};
    for (int frame = 0; frame < 32; ++frame)
    {
        int count = 0;
        // count is overwritten by each nonzero harmonic, so it ends as the highest one present,
        // not the number present. Gaps below it go unchecked here.
        for (int h = 1; h <= 1024; ++h)
            if (Generated::getHarmonicAmplitude(0, h, frame) != 0.0f)
                count = h;
        EXPECT_EQ(count, expected[frame]) << frame;
    }
}

// One spectral property per generated table, measured on the frames as built: ratios of harmonic amplitudes that
// follow from the table's amplitude law (independent of the normalisation), and harmonics that must be absent.
TEST(WavetableBank, GeneratedSpectra)
{
    struct Ratio
    {
        int table, frame, harmonic, reference;
        double expected; // |A(harmonic)| / |A(reference)|
    };
    const std::vector<Ratio> ratios{
        {0, 0, 2, 1, 0.5},
        {0, 0, 3, 1, 0.0},
        {0, 31, 500, 1, 1.0 / 500.0},
        {0, 31, 1023, 1, 1.0 / 1023.0},
        {1, 0, 10, 1, 0.6392453},
        {1, 0, 20, 1, 0.0},
        {1, 31, 2, 1, 0.9876883},
        {2, 31, 9, 3, 0.6492285},
        {2, 31, 6, 3, 0.1690461},
        {2, 0, 9, 7, 0.6585062},
        {3, 0, 2, 1, 0.7},
        {3, 0, 19, 1, 0.1},
        {3, 0, 3, 1, 0.0},
        {3, 31, 19, 1, 0.00045166},
        {4, 0, 3, 1, 0.6444132},
        {4, 0, 2, 1, 0.0},
        {4, 31, 59, 47, 1.4269420},
        {5, 31, 512, 256, 3.4906670},
        {5, 0, 2, 1, 3.4906670},
    };

    const auto bank = factoryBank();
    for (const auto& r : ratios)
    {
        SCOPED_TRACE(testing::Message() << bank.getTable(r.table)->getName() << " frame " << r.frame << " h"
                                        << r.harmonic << "/h" << r.reference);
        const auto amplitudes = harmonicAmplitudes(*bank.getTable(r.table), r.frame);
        // Dividing by a reference harmonic cancels the frame's normalisation gain. The tolerance
        // is the larger of 1e-4 and 0.2% of the expected value: 0.5 allows 1e-3, and an expected 0
        // allows 1e-4.
        const double ratio = amplitudes[(size_t)r.harmonic] / amplitudes[(size_t)r.reference];
        EXPECT_NEAR(ratio, r.expected, std::max(1.0e-4, r.expected * 2.0e-3));
    }
}

TEST(WavetableBank, UserFolderIsScannedInPathOrderIgnoringCase)
{
    TempFolder temp;
    temp.write("Bass.wav", makeMonoWav(sine(2048)));
    temp.write("air.wt", makeWt(256, {sine(256)}));
    temp.write("Chords.vitaltable", makeVital({sine(512), sine(512, 2)}));
    temp.write("broken.wt", text("vawt but nothing else here"));
    temp.write("readme.txt", makeMonoWav(sine(256)));
    temp.write("deeper/Zed.WAV", makeMonoWav(sine(128)));
    temp.write("deeper/alpha.Wt", makeWt(64, {sine(64)}));

    auto bank = factoryBank();
    // Seven files are written but only five load. readme.txt is skipped for its extension and
    // broken.wt fails to parse. Extensions match regardless of case (.WAV, .Wt). The sort runs on
    // the whole path ignoring case: air, Bass, Chords, then deeper/alpha and deeper/Zed.
    EXPECT_EQ(bank.loadFolder(temp.dir), 5);
    const juce::StringArray expected{"Saw Sweep", "PWM Sweep", "Vocal", "Bell", "Glass Shimmer", "Reso Sweep", "air",
                                     "Bass",      "Chords",    "alpha", "Zed"};
    EXPECT_EQ(bank.getTableNames(), expected);
    // Index 8 is Chords, whose .vitaltable holds two frames.
    EXPECT_EQ(bank.getTable(8)->getNumFrames(), 2);
}

TEST(WavetableBank, FilesDifferingOnlyInCaseKeepAFixedOrder)
{
    TempFolder temp;
    temp.write("pad.wav", makeMonoWav(sine(256)));
    temp.write("PAD.wav", makeMonoWav(sine(512)));
    temp.write("Pad.wav", makeMonoWav(sine(1024)));

    const auto files = WavetableBank::findWavetableFiles(temp.dir);
    if (QorvTest::fileNamesIgnoreCase(temp.dir))
    {
        // Windows: the three names are one file, listed once (under whichever of them the last write left).
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files[0].getFileName().equalsIgnoreCase("pad.wav")) << files[0].getFileName();
        return;
    }
    ASSERT_EQ(files.size(), 3);
    // On a case-sensitive file system, names equal apart from case fall back to character order,
    // where upper case sorts first: PAD, Pad, pad.
    EXPECT_EQ(files[0].getFileName(), "PAD.wav");
    EXPECT_EQ(files[1].getFileName(), "Pad.wav");
    EXPECT_EQ(files[2].getFileName(), "pad.wav");
}

TEST(WavetableBank, SymlinkCyclesAreNotFollowed)
{
    QORV_LINUX_ONLY("a symbolic link takes a privilege on Windows, and Wine 8 makes none");
    TempFolder temp;
    temp.write("one.wt", makeWt(64, {sine(64)}));
    temp.write("sub/two.wt", makeWt(64, {sine(64)}));
    // The link points back at the top folder. A count of 2 shows each real file was loaded once
    // and the cycle was not walked.
    ASSERT_TRUE(temp.dir.createSymbolicLink(temp.dir.getChildFile("sub/back-to-top"), true));

    WavetableBank bank;
    EXPECT_EQ(bank.loadFolder(temp.dir), 2);
}

TEST(WavetableBank, MissingFoldersAddNothing)
{
    TempFolder temp;
    const auto file = temp.write("table.wt", makeWt(64, {sine(64)}));

    auto bank = factoryBank();
    // Passing a regular file, a folder that does not exist, or a default juce::File each adds
    // nothing, and the factory six stay.
    EXPECT_EQ(bank.loadFolder(file), 0);
    EXPECT_EQ(bank.loadFolder(temp.dir.getChildFile("nothing here")), 0);
    EXPECT_EQ(bank.loadFolder(juce::File()), 0);
    EXPECT_EQ(bank.size(), 6);
}

TEST(WavetableBank, StopsAtTheLastSelectableIndex)
{
    TempFolder temp;
    for (int i = 0; i < 70; ++i)
        temp.write(juce::String::formatted("t%02d.wt", i), makeWt(64, {sine(64)}));

    auto bank = factoryBank();
    // If the last selectable index is 63, as the name check below assumes, 58 of the 70 files fit:
    // t00 to t57.
    EXPECT_EQ(bank.loadFolder(temp.dir), WavetableBank::maxTables - 6);
    EXPECT_EQ(bank.size(), WavetableBank::maxTables);
    EXPECT_EQ(bank.getTableNames()[63], "t57");
    // Once full, a further folder load adds none and addTable returns false without growing the
    // bank.
    EXPECT_EQ(bank.loadFolder(temp.dir), 0);
    EXPECT_FALSE(bank.addTable(std::make_unique<Wavetable>()));
    EXPECT_EQ(bank.size(), WavetableBank::maxTables);
}

TEST(WavetableBank, UserTablesStayWithinTheMemoryBudget)
{
    TempFolder temp;
    for (const char* name : {"a.wt", "b.wt", "c.wt", "d.wt"})
        temp.write(name, makeWt(256, {sine(256), sine(256, 2)}));

    WavetableBank probe;
    ASSERT_EQ(probe.loadFolder(temp.dir), 4);
    // The probe bank has no factory tables, so index 0 is a.wt. All four files share content, so
    // one table's bytes stand for each of them.
    const size_t oneTable = probe.getTable(0)->getMemoryBytes();
    ASSERT_GT(oneTable, 0u);

    auto bank = factoryBank();
    // The budget is 2.5 tables. a and b take 2.0, and c would reach 3.0, so loading stops at two,
    // and b lands at index 7.
    bank.setUserTableBudget(oneTable * 2 + oneTable / 2);
    EXPECT_EQ(bank.loadFolder(temp.dir), 2);
    EXPECT_EQ(bank.getTableNames()[7], "b");
    EXPECT_EQ(bank.size(), 8);
}

TEST(WavetableBank, LookupByIndexAndByParameter)
{
    WavetableBank empty;
    // With no tables, even parameter 0 yields null.
    EXPECT_EQ(empty.getTableForParameter(0.0f), nullptr);

    TempFolder temp;
    temp.write("extra.wt", makeWt(64, {sine(64)}));
    auto bank = factoryBank();
    bank.loadFolder(temp.dir);
    ASSERT_EQ(bank.size(), 7);

    EXPECT_EQ(bank.getTable(-1), nullptr);
    EXPECT_EQ(bank.getTable(7), nullptr);
    EXPECT_EQ(bank.getTable(6)->getName(), "extra");

    struct Case
    {
        float parameter;
        int index;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A parameter rounds to the nearest index (5.6 and 6.4 give 6, 2.49 gives 2). Anything
    // rounding outside 0..6 falls back to table 0 rather than clamping: 6.5 rounds to 7, and the
    // same holds for -3, NaN and 1e30.
    for (const auto& c : {Case{0.0f, 0}, Case{5.6f, 6}, Case{6.4f, 6}, Case{6.5f, 0}, Case{63.0f, 0}, Case{-0.4f, 0},
                          Case{-3.0f, 0}, Case{nan, 0}, Case{1.0e30f, 0}, Case{2.49f, 2}})
        EXPECT_EQ(bank.getTableForParameter(c.parameter), bank.getTable(c.index)) << c.parameter;
}

TEST(WavetableBank, UserFolderLivesInTheDocumentsFolder)
{
    const auto folder = WavetableBank::getUserFolder();
    EXPECT_EQ(folder, Qorv::getUserDocumentsFolder().getChildFile("OBRELL/QORV/Wavetables"));
    // Three levels up from the wavetable folder is the documents folder, which must not be the
    // file system root.
    EXPECT_NE(folder.getParentDirectory().getParentDirectory().getParentDirectory(), juce::File("/"));
}

TEST(WavetableBank, ProcessorLoadsTheUserFolder)
{
    const auto folder = WavetableBank::getUserFolder();
    ASSERT_TRUE(folder.createDirectory());
    // This writes into the real user folder that the processor's constructor scans. Mine therefore
    // appears right after the six factory tables, and it is deleted afterwards.
    folder.getChildFile("Mine.wt").replaceWithData(makeWt(64, {sine(64)}).getData(), 12 + 64 * 4);

    QORVAudioProcessor processor;
    EXPECT_EQ(processor.getWavetableBank().size(), 7);
    EXPECT_EQ(processor.getWavetableBank().getTableNames()[6], "Mine");
    folder.getChildFile("Mine.wt").deleteFile();
}
} // namespace
