#include "support/EnvironmentTestHelpers.h"
#include "support/PlatformTestHelpers.h"
#include "support/PresetTestHelpers.h"
#include "support/TableNameCases.h"

#include "foundation/UserFolders.h"
#include "presets/PresetFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

using namespace QorvTest;

namespace
{
class PresetManagerTest : public PresetTest
{
protected:
    void TearDown() override { Qorv::PresetManager::getUserPresetFolder().deleteRecursively(); }

    juce::File writeUserPreset(const juce::String& name, const juce::String& text)
    {
        const auto dir = Qorv::PresetManager::getUserPresetFolder();
        dir.createDirectory();
        auto file = dir.getChildFile(name);
        file.replaceWithText(text);
        return file;
    }
};

std::vector<juce::String> names(const std::vector<Qorv::PresetManager::UserPreset>& list)
{
    std::vector<juce::String> result;
    for (const auto& p : list)
        result.push_back(p.name);
    return result;
}
} // namespace

TEST_F(PresetManagerTest, InitRestoresEveryDefault)
{
    manager.selectPreset(21);
    scrambleAllParameters();
    ASSERT_TRUE(manager.loadUserPreset(folder.write("Mine.qrvpreset", presetText({{"osc1_level", "0.1"}}))));

    manager.resetToInit();

    for (auto* parameter : allParameters(processor))
        EXPECT_FLOAT_EQ(parameter->getValue(), parameter->getDefaultValue()) << parameter->paramID;
    EXPECT_EQ(manager.getCurrentPresetIndex(), 0);
    EXPECT_EQ(manager.getCurrentPresetName(), "INIT");
}

TEST_F(PresetManagerTest, IndexOutsideTheListChangesNothing)
{
    manager.selectPreset(3);
    setPlain(processor, "filter_cutoff", 500.0f);
    for (int index : {-1, 31, 1000})
    {
        EXPECT_FALSE(manager.selectPreset(index));
        EXPECT_EQ(processor.getCurrentProgram(), 3);
        EXPECT_EQ(manager.getCurrentPresetName(), "ROOT_ACCESS");
        EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 500.0f, 0.01f);
    }
}

TEST_F(PresetManagerTest, PreviousAndNextWrapAtBothEnds)
{
    struct Step
    {
        int from;
        bool next;
        int to;
    };
    for (const auto& s : std::vector<Step>{{0, false, 30}, {30, true, 0}, {5, true, 6}, {5, false, 4}})
    {
        manager.selectPreset(s.from);
        s.next ? manager.nextPreset() : manager.previousPreset();
        EXPECT_EQ(manager.getCurrentPresetIndex(), s.to) << s.from << (s.next ? " next" : " previous");
        EXPECT_EQ(manager.getCurrentPresetName(), manager.getPresetName(s.to));
    }
}

TEST_F(PresetManagerTest, UserPresetShowsItsNameAndKeepsTheHostProgram)
{
    manager.selectPreset(5);
    ASSERT_TRUE(manager.loadUserPreset(folder.write("My Sound.qrvpreset", presetText({{"filter_cutoff", "500"}}))));
    EXPECT_EQ(manager.getCurrentPresetName(), "My Sound");
    EXPECT_EQ(processor.getCurrentProgram(), 5);
    EXPECT_EQ(processor.getProgramName(5), "ICE_CUTTER");
    EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 500.0f, 0.01f);

    manager.nextPreset();
    EXPECT_EQ(processor.getCurrentProgram(), 6);
    EXPECT_EQ(manager.getCurrentPresetName(), "DARKNET");
}

TEST_F(PresetManagerTest, FailedUserLoadKeepsNameAndIndex)
{
    manager.selectPreset(5);
    setPlain(processor, "filter_cutoff", 500.0f);
    const auto broken = folder.write("Broken.qrvpreset", "<QORV><PARAM id=\"filter_cutoff\" value=\"900\"");
    for (const auto& file : {broken, folder.file("Gone.qrvpreset")})
    {
        EXPECT_FALSE(manager.loadUserPreset(file));
        EXPECT_EQ(manager.getCurrentPresetName(), "ICE_CUTTER");
        EXPECT_EQ(manager.getCurrentPresetIndex(), 5);
        EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 500.0f, 0.01f);
    }
}

// A file that sets nothing is no preset: the shown name (which the project saves) and the index stay.
TEST_F(PresetManagerTest, UserFilesThatSetNothingFailAndKeepTheName)
{
    const std::vector<std::pair<const char*, juce::String>> cases{
        {"a web page", "<!DOCTYPE html><html><head><title>404</title></head><body><PARAM id=\"filter_cutoff\" "
                       "value=\"900\"/></body></html>"},
        {"every value NaN or infinite",
         presetText({{"filter_cutoff", "nan"}, {"osc1_level", "inf"}, {"amp_attack", "-inf"}})},
    };
    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE(what);
        manager.selectPreset(5);
        setPlain(processor, "filter_cutoff", 500.0f);
        EXPECT_FALSE(manager.loadUserPreset(folder.write("Junk.qrvpreset", text)));
        EXPECT_EQ(manager.getCurrentPresetName(), "ICE_CUTTER");
        EXPECT_EQ(manager.getCurrentPresetIndex(), 5);
        EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 500.0f, 0.01f);
    }
}

// The temporary file a save writes first is the name plus a suffix; a name that leaves it no room is refused before
// anything is written. Bytes count, not characters.
TEST_F(PresetManagerTest, NamesTooLongForTheTemporaryFileAreRefusedUnwritten)
{
    const auto dir = Qorv::PresetManager::getUserPresetFolder();
    const juce::String eAcute = juce::String::fromUTF8("\xc3\xa9");
    struct Case
    {
        const char* what;
        juce::String name;
        bool saved;
    };
    const std::vector<Case> cases{
        // Windows' path limit refuses so long a name in the user folder (the saver's tests show that limit).
        {"232 bytes", juce::String::repeatedString("a", 232), !QorvTest::onWindows},
        {"233 bytes", juce::String::repeatedString("a", 233), false},
        {"240 bytes", juce::String::repeatedString("b", 240), false},
        {"120 two-byte letters", juce::String::repeatedString(eAcute, 120), false},
        {"116 two-byte letters", juce::String::repeatedString(eAcute, 116), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        dir.deleteRecursively();
        manager.selectPreset(5);
        EXPECT_EQ(manager.saveUserPreset(dir.getChildFile(c.name)), c.saved);
        EXPECT_EQ(dir.findChildFiles(juce::File::findFiles, false).size(), c.saved ? 1 : 0);
        // Refused before the folder is made: a file system's own limit would refuse it only after that.
        EXPECT_EQ(dir.isDirectory(), c.saved);
        EXPECT_EQ(manager.getCurrentPresetName(), c.saved ? c.name : juce::String("ICE_CUTTER"));
    }
}

// Hosts store program numbers, so the files after the built-ins must come in the same order on every machine.
TEST_F(PresetManagerTest, FactoryFilesFollowTheBuiltInsSortedByName)
{
    for (const auto* name : {"gamma", "beta", "Alpha", "alpha2"})
        folder.write(juce::String(name) + ".qrvpreset", presetText({{"filter_cutoff", "300"}}));
    folder.write("notes.txt", presetText({{"filter_cutoff", "300"}}));
    folder.file("delta.qrvpreset").createDirectory();

    Qorv::PresetManager factory(processor.getParameterTree(), folder.dir);
    factory.captureDefaultState();

    ASSERT_EQ(factory.presets.size(), 35u);
    const std::vector<juce::String> expected{"Alpha", "alpha2", "beta", "gamma"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(factory.getPresetName(31 + i), expected[(size_t)i]);
        EXPECT_EQ(factory.getPresetCategory(31 + i), "File");
    }

    EXPECT_TRUE(factory.selectPreset(33));
    EXPECT_EQ(factory.getCurrentPresetName(), "beta");
    EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 300.0f, 0.01f);
}

TEST_F(PresetManagerTest, FactoryFileThatVanishedOrBrokeChangesNothing)
{
    const auto file = folder.write("Lost.qrvpreset", presetText({{"filter_cutoff", "300"}}));
    Qorv::PresetManager factory(processor.getParameterTree(), folder.dir);
    factory.captureDefaultState();
    factory.selectPreset(3);
    setPlain(processor, "filter_cutoff", 500.0f);

    for (auto breakIt : {std::function<void()>([&] { file.replaceWithText("<QORV><PARAM"); }),
                         std::function<void()>([&] { file.deleteFile(); })})
    {
        breakIt();
        EXPECT_FALSE(factory.selectPreset(31));
        EXPECT_EQ(factory.getCurrentPresetIndex(), 3);
        EXPECT_EQ(factory.getCurrentPresetName(), "ROOT_ACCESS");
        EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 500.0f, 0.01f);
    }
}

// A factory file that broke or vanished after start-up is passed over by stepping, in both directions, instead
// of stopping every step in front of it.
TEST_F(PresetManagerTest, SteppingPassesOverAFactoryFileThatFails)
{
    const auto a = folder.write("A.qrvpreset", presetText({{"filter_cutoff", "300"}}));
    const auto b = folder.write("B.qrvpreset", presetText({{"filter_cutoff", "400"}}));
    folder.write("C.qrvpreset", presetText({{"filter_cutoff", "600"}}));
    Qorv::PresetManager factory(processor.getParameterTree(), folder.dir);
    factory.captureDefaultState();

    for (auto breakIt : {std::function<void()>([&] { b.replaceWithText("<QORV><PARAM"); }),
                         std::function<void()>([&] { b.deleteFile(); })})
    {
        breakIt();
        ASSERT_TRUE(factory.selectPreset(31));
        factory.nextPreset();
        EXPECT_EQ(factory.getCurrentPresetIndex(), 33);
        EXPECT_EQ(factory.getCurrentPresetName(), "C");
        EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 600.0f, 0.01f);
        factory.previousPreset();
        EXPECT_EQ(factory.getCurrentPresetIndex(), 31);
        EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 300.0f, 0.01f);
    }

    // Without a default state only the files ("A" 31 and "C" 32 now) apply: a step goes round the list to one
    // that works, and gives up after one round when none does.
    Qorv::PresetManager filesOnly(processor.getParameterTree(), folder.dir);
    filesOnly.nextPreset();
    EXPECT_EQ(filesOnly.getCurrentPresetIndex(), 31);
    filesOnly.previousPreset();
    EXPECT_EQ(filesOnly.getCurrentPresetIndex(), 32);
    a.deleteFile();
    folder.file("C.qrvpreset").deleteFile();
    filesOnly.nextPreset();
    EXPECT_EQ(filesOnly.getCurrentPresetIndex(), 32);
    EXPECT_EQ(filesOnly.getCurrentPresetName(), "C");
}

TEST_F(PresetManagerTest, FactoryFolderIsFactoryPresetsInTheAssets)
{
    EXPECT_EQ(Qorv::PresetManager::getFactoryPresetFolder(), Qorv::getAssetsDirectory().getChildFile("FactoryPresets"));
}

TEST_F(PresetManagerTest, UserFolderIsScannedSortedWithoutFolders)
{
    for (const auto* name : {"beta", "Alpha", "gamma"})
        writeUserPreset(juce::String(name) + ".qrvpreset", presetText({{"osc1_level", "0.3"}}));
    Qorv::PresetManager::getUserPresetFolder().getChildFile("sub.qrvpreset").createDirectory();

    EXPECT_TRUE(manager.getUserPresets().empty()) << "not scanned before asked";
    manager.scanUserPresets();
    EXPECT_EQ(names(manager.getUserPresets()), (std::vector<juce::String>{"Alpha", "beta", "gamma"}));

    manager.selectPreset(2);
    EXPECT_TRUE(manager.loadUserPresetByIndex(1));
    EXPECT_EQ(manager.getCurrentPresetName(), "beta");
    EXPECT_NEAR(plainValue(processor, "osc1_level"), 0.3f, 1e-6f);
    EXPECT_FALSE(manager.loadUserPresetByIndex(3));
    EXPECT_FALSE(manager.loadUserPresetByIndex(-1));
    EXPECT_EQ(manager.getCurrentPresetName(), "beta");
}

TEST_F(PresetManagerTest, SavingNamesTheCurrentPresetAndListsTheFile)
{
    manager.selectPreset(7);
    setPlain(processor, "filter_cutoff", 1234.0f);
    const auto chosen = Qorv::PresetManager::getUserPresetFolder().getChildFile("Deep Bass");

    ASSERT_TRUE(manager.saveUserPreset(chosen));
    EXPECT_TRUE(chosen.withFileExtension(".qrvpreset").existsAsFile());
    EXPECT_EQ(manager.getCurrentPresetName(), "Deep Bass");
    EXPECT_EQ(manager.getCurrentPresetIndex(), 7);
    EXPECT_EQ(names(manager.getUserPresets()), std::vector<juce::String>{"Deep Bass"});

    manager.resetToInit();
    ASSERT_TRUE(manager.loadUserPresetByIndex(0));
    EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 1234.0f, 0.05f);

    // A failed write names nothing.
    EXPECT_FALSE(manager.saveUserPreset(juce::File("/proc/no-such-folder/x")));
    EXPECT_EQ(manager.getCurrentPresetName(), "Deep Bass");
}

TEST_F(PresetManagerTest, UserFolderLiesInTheDocumentsFolderNeverAtTheRoot)
{
    const auto check = []
    {
        const auto dir = Qorv::PresetManager::getUserPresetFolder();
        EXPECT_EQ(dir, Qorv::getUserDocumentsFolder().getChildFile("QORV Presets"));
        EXPECT_NE(dir.getParentDirectory(), juce::File("/"));
        EXPECT_TRUE(juce::File::isAbsolutePath(dir.getFullPathName()));
    };
    check();

    // A platform that reports no home or documents folder.
    const QorvTest::ScopedEnvironmentVariable noHome("HOME", "");
    check();
}

// A host program change and an editor selection on two threads: each preset is applied whole, one after the
// other, and the shown name always belongs to the preset the parameters hold.
TEST_F(PresetManagerTest, ConcurrentSelectionsAreAppliedOneAfterTheOther)
{
    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        std::mutex mutex;
        std::vector<std::thread::id> writers;
        void parameterValueChanged(int, float) override
        {
            const std::lock_guard<std::mutex> g(mutex);
            writers.push_back(std::this_thread::get_id());
        }
        void parameterGestureChanged(int, bool) override {}
    } recorder;

    const auto parameters = allParameters(processor);
    for (auto* parameter : parameters)
        parameter->addListener(&recorder);

    std::atomic<bool> stop{false};
    std::thread reader(
        [&]
        {
            while (!stop)
                (void)manager.getCurrentPresetName();
        });
    auto selectMany = [&](int first, int second)
    {
        for (int i = 0; i < 100; ++i)
            manager.selectPreset(i % 2 == 0 ? first : second);
    };
    std::thread host(selectMany, 1, 11);
    std::thread editor(selectMany, 21, 14);
    host.join();
    editor.join();
    stop = true;
    reader.join();

    for (auto* parameter : parameters)
        parameter->removeListener(&recorder);

    // Every selection announces each parameter once; a whole selection comes from one thread.
    ASSERT_EQ(recorder.writers.size(), 200 * parameters.size());
    for (size_t start = 0; start < recorder.writers.size(); start += parameters.size())
        for (size_t i = start; i < start + parameters.size(); ++i)
            ASSERT_EQ(recorder.writers[i], recorder.writers[start]) << "selections interleaved at " << i;

    const auto finalState = snapshot(processor);
    const int index = manager.getCurrentPresetIndex();
    EXPECT_EQ(manager.getCurrentPresetName(), manager.getPresetName(index));
    manager.selectPreset(index);
    EXPECT_EQ(snapshot(processor), finalState);
}

// The host may ask for its program list on another thread while a preset is being applied; it gets an answer
// at once instead of waiting for the preset.
TEST_F(PresetManagerTest, ProgramQueriesAnswerWhileAPresetIsApplied)
{
    struct Asker : juce::AudioProcessorParameter::Listener
    {
        QORVAudioProcessor* processor = nullptr;
        std::future<juce::String> answer;
        bool answeredInTime = false;
        void parameterValueChanged(int, float) override
        {
            if (answer.valid())
                return;
            answer = std::async(
                std::launch::async, [p = processor]
                { return p->getProgramName(p->getCurrentProgram()) + "/" + juce::String(p->getNumPrograms()); });
            // A query that waited for the preset would wait for this very listener: it would never answer, however
            // long the wait, while one that does not wait answers at once. The minute only ends a hang.
            answeredInTime = answer.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        }
        void parameterGestureChanged(int, bool) override {}
    } asker;
    asker.processor = &processor;

    manager.selectPreset(4);
    auto& cutoff = param(processor, "filter_cutoff");
    cutoff.addListener(&asker);
    manager.selectPreset(9);
    cutoff.removeListener(&asker);

    ASSERT_TRUE(asker.answer.valid());
    EXPECT_TRUE(asker.answeredInTime);
    EXPECT_EQ(asker.answer.get(), "SEGFAULT/31");
}

namespace
{
struct PresetRecorder : Qorv::PresetManager::Listener
{
    int calls = 0;
    bool allOnMessageThread = true;
    juce::String seenName;
    int seenIndex = -1;
    void currentPresetChanged(Qorv::PresetManager& m) override
    {
        ++calls;
        allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        seenName = m.getCurrentPresetName();
        seenIndex = m.getCurrentPresetIndex();
    }
};
} // namespace

// Every way the current preset changes reaches every listener on the message thread, after the change and never
// inside it, also when the host changes the program on a thread of its own. Failed changes tell nobody.
TEST_F(PresetManagerTest, ListenersHearEveryChangeOfTheCurrentPresetOnTheMessageThread)
{
    const auto mine = folder.write("Mine.qrvpreset", presetText({{"filter_cutoff", "500"}}));
    writeUserPreset("Listed.qrvpreset", presetText({{"filter_cutoff", "700"}}));
    manager.scanUserPresets();
    QorvTest::pumpMessages();
    PresetRecorder first, second;
    manager.addListener(&first);
    manager.addListener(&second);

    struct Change
    {
        const char* name;
        std::function<void()> make;
        int index; // -1: no call expected
        const char* shown;
    };
    const std::vector<Change> changes{
        {"select", [&] { manager.selectPreset(4); }, 4, "SEGFAULT"},
        {"next", [&] { manager.nextPreset(); }, 5, "ICE_CUTTER"},
        {"previous", [&] { manager.previousPreset(); }, 4, "SEGFAULT"},
        {"file", [&] { manager.loadUserPreset(mine); }, 4, "Mine"},
        {"listed file", [&] { manager.loadUserPresetByIndex(0); }, 4, "Listed"},
        {"save", [&] { manager.saveUserPreset(Qorv::PresetManager::getUserPresetFolder().getChildFile("Saved")); }, 4,
         "Saved"},
        {"init", [&] { manager.resetToInit(); }, 0, "INIT"},
        {"host on its thread", [&] { std::thread([&] { processor.setCurrentProgram(7); }).join(); }, 7,
         manager.getPresetName(7).toRawUTF8()},
        {"index outside", [&] { manager.selectPreset(-1); }, -1, ""},
        {"missing file", [&] { manager.loadUserPreset(folder.file("Gone.qrvpreset")); }, -1, ""},
    };
    for (const auto& c : changes)
    {
        first.calls = second.calls = 0;
        c.make();
        EXPECT_EQ(first.calls, 0) << c.name; // delivered later, never from inside the change
        QorvTest::pumpMessages();
        const int expected = c.index >= 0 ? 1 : 0;
        EXPECT_EQ(first.calls, expected) << c.name;
        EXPECT_EQ(second.calls, expected) << c.name;
        if (c.index >= 0)
        {
            EXPECT_EQ(first.seenIndex, c.index) << c.name;
            EXPECT_EQ(first.seenName, c.shown) << c.name;
        }
    }
    EXPECT_TRUE(first.allOnMessageThread);
    EXPECT_TRUE(second.allOnMessageThread);

    // A listener removed while a change is pending is not called; the others still are.
    first.calls = second.calls = 0;
    manager.selectPreset(9);
    manager.removeListener(&first);
    QorvTest::pumpMessages();
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    manager.removeListener(&second);
}

TEST_F(PresetManagerTest, NoListenerIsCalledAfterTheManagerIsGone)
{
    PresetRecorder recorder;
    {
        Qorv::PresetManager other(processor.getParameterTree(), folder.dir);
        other.captureDefaultState();
        other.addListener(&recorder);
        ASSERT_TRUE(other.selectPreset(2));
    }
    QorvTest::pumpMessages();
    EXPECT_EQ(recorder.calls, 0);
}

// A preset brings back the user's table it was saved with when the folder has changed since, whichever way the file
// is loaded: the file carries the table's name beside its index.
TEST_F(PresetManagerTest, AUserTableComesBackByNameWhenTheFolderChanges)
{
    const auto savedFile = folder.file("Song.qrvpreset");
    {
        WavetableFixtures::UserWavetables tables;
        tables.add("Mine");
        QORVAudioProcessor source;
        chooseSavedTables(source);
        ASSERT_TRUE(source.getPresetManager().saveUserPreset(savedFile));
    }
    const auto savedXml = juce::parseXML(savedFile);
    ASSERT_NE(savedXml, nullptr);
    expectSavedNames(*savedXml, "Mine", 6);

    const struct
    {
        const char* how;
        std::function<bool(Qorv::PresetManager&, const juce::File&)> load;
    } loaders[] = {
        {"a user preset", [](Qorv::PresetManager& m, const juce::File& f) { return m.loadUserPreset(f); }},
        {"a browsed or factory file", [](Qorv::PresetManager& m, const juce::File& f) { return m.loadPresetFile(f); }},
    };
    for (const auto& c : tableNameCases())
        for (const auto& loader : loaders)
        {
            SCOPED_TRACE(juce::String(c.what) + ", " + loader.how);
            auto xml = std::make_unique<juce::XmlElement>(*savedXml);
            editAsSaved(*xml, c.saved);
            const auto file = folder.write("Edited.qrvpreset", xml->toString());

            WavetableFixtures::UserWavetables tables;
            tables.add("Mine");
            c.meanwhile(tables);
            QORVAudioProcessor target;
            ChangeCounter heard(target);
            ASSERT_TRUE(loader.load(target.getPresetManager(), file));

            expectRestoredTables(target, heard, c);
            // Saved again, the file names the table at the index it has now.
            const auto again = folder.file("Again.qrvpreset");
            ASSERT_TRUE(target.getPresetManager().saveUserPreset(again));
            const auto againXml = juce::parseXML(again);
            ASSERT_NE(againXml, nullptr);
            expectSavedNames(*againXml, c.osc1Table, c.osc1);
        }
}
