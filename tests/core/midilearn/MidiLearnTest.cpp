/*
 * Drives the processor's MIDI learn manager through learning, binding, removal, persistence in the
 * settings file and use from two threads. Learning happens on the audio thread inside
 * processBlock, but the binding and every listener call arrive later on the message thread, so
 * most tests call pumpMessages before reading the result. Bindings are stored as MIDI_LEARN XML
 * under the "midi_learn_mappings" key, shared by every instance, which is why each test starts
 * from an empty settings file and reads that file back through a fresh ApplicationProperties.
 */
#include "support/PlatformTestHelpers.h"
#include "support/PresetTestHelpers.h"
#include "support/SettingsTestHelpers.h"
#include "support/TestHelpers.h"

#include "core/settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
// A fresh ApplicationProperties loads the file as it stands on disk, not any instance's copy in
// memory.
juce::String storedMappings()
{
    juce::ApplicationProperties properties;
    properties.setStorageParameters(getSettingsFileOptions());
    return properties.getUserSettings()->getValue("midi_learn_mappings");
}

// Writes the text at once through saveIfNeeded, so a processor built afterwards reads it.
void storeMappings(const juce::String& text)
{
    juce::ApplicationProperties properties;
    properties.setStorageParameters(getSettingsFileOptions());
    properties.getUserSettings()->setValue("midi_learn_mappings", text);
    properties.saveIfNeeded();
}

juce::File settingsFile()
{
    return QorvTest::expectedSettingsFile();
}

// Each controller gets its own sample position in the order given, so the manager sees them in
// that order within one rendered block.
void sendControllers(QORVAudioProcessor& p, std::initializer_list<std::pair<int, int>> controllers, int channel = 1)
{
    juce::MidiBuffer midi;
    int position = 0;
    for (const auto& [number, value] : controllers)
        midi.addEvent(juce::MidiMessage::controllerEvent(channel, number, value), position++);
    QorvTest::renderBlock(p, 64, 2, midi);
}

// The parameter's normalised 0-to-1 value, the scale controller values are mapped onto.
float normalised(QORVAudioProcessor& p, const juce::String& id)
{
    return QorvTest::param(p, id).getValue();
}

// Each test starts from an empty settings file.
class MidiLearn : public ::testing::Test
{
protected:
    // Clearing in SetUp as well means a test starts clean even when an earlier run ended before
    // its TearDown.
    void SetUp() override { TearDown(); }
    void TearDown() override
    {
        settingsFile().deleteFile();
        juce::File("~/OBRELL Audio").deleteRecursively(); // where earlier versions kept the file
    }
};
} // namespace

TEST_F(MidiLearn, FirstControllerIsLearnedWithoutMovingAnything)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 64);
    const float before = normalised(p, "filter_cutoff");

    // Arming only records the parameter; nothing is bound until a controller arrives.
    p.getMidiLearn().startLearning("filter_cutoff");
    EXPECT_TRUE(p.getMidiLearn().isLearning());
    sendControllers(p, {{74, 100}});
    EXPECT_FALSE(p.getMidiLearn().isLearning());
    // The learning message is consumed, not applied, so the parameter keeps its value.
    EXPECT_EQ(normalised(p, "filter_cutoff"), before);
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("filter_cutoff"), -1); // bound once the message thread ran

    QorvTest::pumpMessages();
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("filter_cutoff"), 74);

    // The stored value is XML text with one Map child carrying param and cc attributes.
    auto stored = juce::XmlDocument::parse(storedMappings());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getTagName(), "MIDI_LEARN");
    ASSERT_EQ(stored->getNumChildElements(), 1);
    EXPECT_EQ(stored->getChildElement(0)->getStringAttribute("param"), "filter_cutoff");
    EXPECT_EQ(stored->getChildElement(0)->getIntAttribute("cc"), 74);
}

TEST_F(MidiLearn, ControllerValuesMapOntoTheWholeRange)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 64);
    p.getMidiLearn().assignCC(74, "filter_cutoff");
    p.getMidiLearn().assignCC(20, "filter_type");

    // A value v maps to v / 127: 0 to 0, 127 to 1, and 64 to about 0.504.
    const std::vector<std::pair<int, float>> cases{{0, 0.0f}, {127, 1.0f}, {64, 64.0f / 127.0f}};
    for (const auto& [value, expected] : cases)
    {
        sendControllers(p, {{74, value}}, 16); // any channel
        EXPECT_NEAR(normalised(p, "filter_cutoff"), expected, 1e-6f) << value;
    }

    sendControllers(p, {{74, 0}, {20, 127}});
    // Normalised 0 on filter_cutoff is plain 20.
    EXPECT_FLOAT_EQ(QorvTest::plainValue(p, "filter_cutoff"), 20.0f);
    EXPECT_FLOAT_EQ(QorvTest::plainValue(p, "filter_type"), 4.0f); // "Notch", the last choice
}

TEST_F(MidiLearn, SecondControllerInTheLearningBlockUsesTheOldTable)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 64);
    p.getMidiLearn().assignCC(7, "master_pan");
    p.getMidiLearn().startLearning("filter_resonance");
    // The first CC 7 message is taken for learning; the second still goes through the old table to
    // master_pan, setting it to 0.
    sendControllers(p, {{7, 127}, {7, 0}});

    EXPECT_EQ(normalised(p, "master_pan"), 0.0f); // the first message was learned, the second applied
    QorvTest::pumpMessages();
    // Once the learn is delivered, controller 7 moves to filter_resonance and master_pan loses it,
    // so one controller drives one parameter.
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("filter_resonance"), 7);
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("master_pan"), -1);
    EXPECT_EQ(p.getMidiLearn().getMappings().size(), 1u);
}

// Controllers 120 to 127 are channel-mode messages (All Sound Off, Reset All Controllers, All Notes Off, ...) that
// hosts send on their own, on transport stop among others.
TEST_F(MidiLearn, ChannelModeControllersAreNeverLearnedAndLearningWaitsForARealOne)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 64);
    auto& learn = p.getMidiLearn();
    learn.startLearning("filter_cutoff");
    // Snapshot of every parameter, to show that no channel-mode message moves anything.
    const auto before = QorvTest::snapshot(p);

    for (int controller = 120; controller <= 127; ++controller)
    {
        // Both ends of the value range, so neither a zero nor a full value gets through.
        for (const int value : {0, 127})
            sendControllers(p, {{controller, value}});
        QorvTest::pumpMessages();
        EXPECT_TRUE(learn.isLearning()) << controller;
        EXPECT_EQ(learn.getLearnParameterID(), "filter_cutoff") << controller;
        EXPECT_TRUE(learn.getMappings().empty()) << controller;
        EXPECT_EQ(learn.getParameterForController(controller), nullptr) << controller;
        EXPECT_EQ(QorvTest::snapshot(p), before) << controller;
    }

    // 119 is the highest controller that can be learned.
    sendControllers(p, {{119, 5}});
    QorvTest::pumpMessages();
    EXPECT_FALSE(learn.isLearning());
    EXPECT_EQ(learn.getCCForParameter("filter_cutoff"), 119);
}

TEST_F(MidiLearn, ChannelModeControllersInTheSettingsFileDriveNothing)
{
    // Eight parameters bound, one each, to controllers 120 to 127 in the stored text.
    const juce::StringArray ids{"filter_cutoff", "filter_resonance", "filter_drive", "master_pan",
                                "lfo1_amount",   "sub_level",        "ring_level",   "noise_level"};
    juce::String text = "<MIDI_LEARN>";
    for (int i = 0; i < ids.size(); ++i)
        text << "<Map param=\"" << ids[i] << "\" cc=\"" << 120 + i << "\"/>";
    // An ordinary binding beside them, to show the load drops only the channel-mode entries.
    text << "<Map param=\"osc1_level\" cc=\"74\"/></MIDI_LEARN>";
    storeMappings(text);

    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 64);
    auto& learn = p.getMidiLearn();
    const auto before = QorvTest::snapshot(p);
    for (int i = 0; i < ids.size(); ++i)
    {
        const int controller = 120 + i;
        // The channel-mode entry is not loaded, so the parameter reports no controller.
        EXPECT_EQ(learn.getCCForParameter(ids[i]), -1) << controller;
        EXPECT_EQ(learn.getParameterForController(controller), nullptr) << controller;
        for (const int value : {0, 127})
            sendControllers(p, {{controller, value}});
        EXPECT_EQ(QorvTest::snapshot(p), before) << controller;
    }

    // The ordinary binding beside them still works.
    EXPECT_EQ(learn.getCCForParameter("osc1_level"), 74);
    sendControllers(p, {{74, 127}});
    EXPECT_EQ(normalised(p, "osc1_level"), 1.0f);
}

TEST_F(MidiLearn, RelearningMovesABindingAndTakingAControllerRemovesTheOld)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 64);
    p.getMidiLearn().assignCC(74, "filter_cutoff");
    // Binding a parameter again moves it: controller 74 no longer drives filter_cutoff.
    p.getMidiLearn().assignCC(20, "filter_cutoff");
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("filter_cutoff"), 20);
    const float before = normalised(p, "filter_cutoff");
    sendControllers(p, {{74, 3}});
    EXPECT_EQ(normalised(p, "filter_cutoff"), before);

    // Taking controller 20 for another parameter unbinds filter_cutoff rather than sharing the
    // controller.
    p.getMidiLearn().assignCC(20, "filter_resonance");
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("filter_cutoff"), -1);
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("filter_resonance"), 20);
    EXPECT_EQ(p.getMidiLearn().getMappings().size(), 1u);
}

TEST_F(MidiLearn, InvalidAssignmentsChangeAndWriteNothing)
{
    QORVAudioProcessor p;
    // Out of range both ways, an unknown and an empty identifier, and three channel-mode
    // controllers; none of them may bind.
    for (const auto& [cc, id] : std::vector<std::pair<int, juce::String>>{{128, "filter_cutoff"},
                                                                          {-1, "filter_cutoff"},
                                                                          {10, "no_such_parameter"},
                                                                          {10, ""},
                                                                          {120, "filter_cutoff"},
                                                                          {123, "filter_cutoff"},
                                                                          {127, "filter_cutoff"}})
        p.getMidiLearn().assignCC(cc, id);
    EXPECT_TRUE(p.getMidiLearn().getMappings().empty());
    // A rejected assignment writes nothing, so the settings file is not even created.
    EXPECT_FALSE(settingsFile().exists());
}

TEST_F(MidiLearn, RemovingTheOnlyBindingStoresAnEmptyElement)
{
    QORVAudioProcessor p;
    p.getMidiLearn().assignCC(1, "lfo1_amount");
    // Removing the last binding keeps the key, holding an empty MIDI_LEARN element rather than
    // nothing.
    p.getMidiLearn().removeMapping("lfo1_amount");
    auto stored = juce::XmlDocument::parse(storedMappings());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getTagName(), "MIDI_LEARN");
    EXPECT_EQ(stored->getNumChildElements(), 0);
}

TEST_F(MidiLearn, BindingsPersistAcrossInstancesAndLoadingDoesNotRewrite)
{
    // Stored text with two maps for controller 7, an unknown parameter, an out-of-range
    // controller, a map with no cc and an element of another tag.
    storeMappings("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MIDI_LEARN><Map param=\"master_pan\" cc=\"7\"/>"
                  "<Map param=\"filter_drive\" cc=\"7\"/><Map param=\"no_such\" cc=\"3\"/>"
                  "<Map param=\"ring_level\" cc=\"300\"/><Map param=\"sub_level\"/><Other param=\"x\" cc=\"9\"/>"
                  "</MIDI_LEARN>");
    const auto modified = settingsFile().getLastModificationTime();
    const auto text = storedMappings();

    QORVAudioProcessor p;
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("filter_drive"), 7); // the later of two maps for one controller
    // master_pan lost controller 7 to the later map for filter_drive.
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("master_pan"), -1);
    // Controller 300 is out of range, so ring_level stays unbound.
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("ring_level"), -1);
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("sub_level"), 0); // a map without "cc" binds controller 0
    // Only filter_drive and sub_level survive; the unknown parameter, the out-of-range map,
    // master_pan and the Other element are dropped.
    EXPECT_EQ(p.getMidiLearn().getMappings().size(), 2u);
    // Loading leaves the file alone: same text and same modification time, although the load
    // dropped entries.
    EXPECT_EQ(storedMappings(), text);
    EXPECT_EQ(settingsFile().getLastModificationTime(), modified);

    // An assignment in one instance is written where a later instance reads it, beside the
    // bindings already stored.
    p.getMidiLearn().assignCC(74, "filter_cutoff");
    QORVAudioProcessor second;
    EXPECT_EQ(second.getMidiLearn().getCCForParameter("filter_cutoff"), 74);
    EXPECT_EQ(second.getMidiLearn().getCCForParameter("filter_drive"), 7);
}

TEST_F(MidiLearn, BindingsLeftInTheHomeFolderByEarlierVersionsAreTakenOverOnce)
{
    QORV_LINUX_ONLY("earlier versions kept the file in the home folder there; on Windows always where it is now");
    const auto earlier = juce::File("~/OBRELL Audio/QORV/QORV.settings");
    {
        // A negative delay turns off the timed save, so the file is written only by the explicit
        // save below.
        juce::PropertiesFile::Options options;
        options.millisecondsBeforeSaving = -1;
        juce::PropertiesFile settings(earlier, options);
        settings.setValue("midi_learn_mappings", "<MIDI_LEARN><Map param=\"filter_cutoff\" cc=\"74\"/></MIDI_LEARN>");
        // A second setting, so the comparison of whole file texts shows the takeover keeps more
        // than the mappings.
        settings.setValue("show_tooltips", false);
        ASSERT_TRUE(settings.save());
    }
    const auto earlierText = earlier.loadFileAsString();
    // Precondition: no file in the current place yet, so the takeover is what creates it.
    ASSERT_FALSE(settingsFile().exists());

    // The first use of the settings in a process takes the file over; this process may have used them in an
    // earlier test, so the first processor comes up in a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child is this test program run again and ends through _Exit; its exit code carries
    // whether the first processor saw the earlier binding.
    EXPECT_EXIT(
        {
            QORVAudioProcessor first;
            std::_Exit(first.getMidiLearn().getCCForParameter("filter_cutoff") == 74 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(settingsFile().existsAsFile());
    // The takeover copies the earlier file's text unchanged, tooltip setting included.
    EXPECT_EQ(settingsFile().loadFileAsString(), earlierText);

    {
        QORVAudioProcessor p;
        EXPECT_EQ(p.getMidiLearn().getCCForParameter("filter_cutoff"), 74);
        // Written to the current file only; the earlier file must stay as it was.
        p.getMidiLearn().assignCC(20, "filter_type");
    }

    QORVAudioProcessor later;
    EXPECT_EQ(later.getMidiLearn().getCCForParameter("filter_cutoff"), 74);
    EXPECT_EQ(later.getMidiLearn().getCCForParameter("filter_type"), 20);
    EXPECT_EQ(earlier.loadFileAsString(), earlierText);

    // Once taken over, the earlier file no longer counts, even when it changes.
    earlier.replaceWithText(earlierText.replace("filter_cutoff", "filter_resonance"));
    QORVAudioProcessor last;
    // The edited earlier file is not read again, so filter_resonance stays unbound while
    // filter_type is still read from the current file.
    EXPECT_EQ(last.getMidiLearn().getCCForParameter("filter_resonance"), -1);
    EXPECT_EQ(last.getMidiLearn().getCCForParameter("filter_type"), 20);
}

TEST_F(MidiLearn, TwoInstancesNeverEraseEachOthersBindings)
{
    QORVAudioProcessor first, second;
    first.getMidiLearn().assignCC(74, "filter_cutoff");
    second.getMidiLearn().assignCC(71, "filter_resonance");
    // first removes a binding it never had and then assigns again; were it to write back only its
    // own table, second's controller 71 would be lost.
    first.getMidiLearn().removeMapping("master_pan");
    first.getMidiLearn().assignCC(1, "lfo1_amount");

    // A new instance reads all three bindings back from the shared file.
    QORVAudioProcessor third;
    EXPECT_EQ(third.getMidiLearn().getCCForParameter("filter_cutoff"), 74);
    EXPECT_EQ(third.getMidiLearn().getCCForParameter("filter_resonance"), 71);
    EXPECT_EQ(third.getMidiLearn().getCCForParameter("lfo1_amount"), 1);
}

TEST_F(MidiLearn, StoredTextThatIsNotXmlIsIgnoredAndKept)
{
    // Text that does not parse as XML.
    storeMappings("definitely not xml <<<");
    QORVAudioProcessor p;
    EXPECT_TRUE(p.getMidiLearn().getMappings().empty());
    // The unparseable text is left in the file, not overwritten with an empty table.
    EXPECT_EQ(storedMappings(), "definitely not xml <<<");
}

TEST_F(MidiLearn, ALearnDeliveredAfterThePluginIsGoneIsDropped)
{
    {
        QORVAudioProcessor p;
        p.prepareToPlay(48000.0, 64);
        p.getMidiLearn().startLearning("filter_cutoff");
        // The learn is caught on the audio path and posted, and the processor is destroyed before
        // the message thread runs.
        sendControllers(p, {{74, 100}});
    }
    QorvTest::pumpMessages(); // must not touch the deleted manager
    QORVAudioProcessor next;
    // The dropped learn binds nothing in the settings either.
    EXPECT_EQ(next.getMidiLearn().getCCForParameter("filter_cutoff"), -1);
}

TEST_F(MidiLearn, RearmingWhileAudioRunsNeverBindsAHalfWrittenIdentifier)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 64);
    std::atomic<bool> stop{false};
    std::thread audio(
        [&]
        {
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 30, 64), 0);
            juce::AudioBuffer<float> buffer(2, 64);
            while (!stop)
            {
                // A fresh copy per block, so each block gets the same event whatever processBlock
                // does to the buffer it is handed.
                juce::MidiBuffer copy(midi);
                p.processBlock(buffer, copy);
            }
        });
    // Identifiers of differing lengths, so a learn that read a half-written one would give a name
    // outside this list.
    const juce::StringArray ids{"filter_cutoff", "modEnv_release", "osc2_wt_warp_amount", "master_pan"};
    // Rearms race the audio thread, which may consume any of them partway.
    for (int i = 0; i < 2000; ++i)
        p.getMidiLearn().startLearning(ids[i % ids.size()]);
    // A last arm, held until the audio thread took it, so that something was surely learned and the last learn
    // is known.
    p.getMidiLearn().startLearning("master_pan");
    // The wait ends after a minute at most, so a learn that never lands fails the checks below
    // instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // isLearning turns false once the audio thread has taken the last arm.
    while (p.getMidiLearn().isLearning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    stop = true;
    audio.join();
    // Delivers every learn still pending, so the table below is final.
    QorvTest::pumpMessages();

    // Every binding must name one of the four identifiers in full and use controller 30.
    for (const auto& [id, cc] : p.getMidiLearn().getMappings())
    {
        EXPECT_TRUE(ids.contains(id)) << id;
        EXPECT_EQ(cc, 30);
    }
    // Every learn took controller 30 from the one before; the last one holds it.
    EXPECT_EQ(p.getMidiLearn().getMappings().size(), 1u);
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("master_pan"), 30);
}

TEST_F(MidiLearn, ArmingAgainReplacesAndAnUnknownParameterDisarms)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 64);

    struct Case
    {
        // learned is the identifier expected to stay armed, nullptr when arming is expected to
        // end.
        const char* rearm; // nullptr: disarm explicitly
        const char* learned;
    };
    for (const auto& c : std::vector<Case>{{"filter_resonance", "filter_resonance"},
                                           {"no_such_parameter", nullptr},
                                           {"", nullptr},
                                           {nullptr, nullptr}})
    {
        const juce::String label = c.rearm == nullptr ? "stop" : c.rearm;
        // An empty tree clears every binding, so each case starts from none.
        p.getMidiLearn().fromValueTree({});
        p.getMidiLearn().startLearning("filter_cutoff");
        // Rearming with a known identifier replaces the armed one; an unknown or empty one
        // disarms, as stopLearning does.
        c.rearm == nullptr ? p.getMidiLearn().stopLearning() : p.getMidiLearn().startLearning(c.rearm);
        EXPECT_EQ(p.getMidiLearn().isLearning(), c.learned != nullptr) << label;
        EXPECT_EQ(p.getMidiLearn().getLearnParameterID(), juce::String(c.learned)) << label;

        // A controller after the case: it binds only the parameter still armed, if any, and never
        // filter_cutoff.
        sendControllers(p, {{74, 100}});
        QorvTest::pumpMessages();
        // Learning has ended in every case, either by this learn or by the disarm before it.
        EXPECT_FALSE(p.getMidiLearn().isLearning()) << label;
        EXPECT_EQ(p.getMidiLearn().getCCForParameter("filter_cutoff"), -1) << label;
        EXPECT_EQ(p.getMidiLearn().getMappings().size(), c.learned != nullptr ? 1u : 0u) << label;
        if (c.learned != nullptr)
        {
            EXPECT_EQ(p.getMidiLearn().getCCForParameter(c.learned), 74) << label;
        }
    }
}

// The audio thread reads the controller table without a lock while the message thread changes bindings. A
// controller whose binding is not part of the change must keep driving its parameter throughout.
TEST_F(MidiLearn, AnUnrelatedBindingKeepsWorkingWhileOthersChange)
{
    QORVAudioProcessor p;
    // Bound before the audio thread starts and never touched by the changes below.
    p.getMidiLearn().assignCC(7, "master_pan");
    auto& pan = QorvTest::param(p, "master_pan");

    std::atomic<bool> stop{false};
    // applied counts messages whose value the parameter held right after the call, dropped those
    // it did not.
    std::atomic<int> applied{0}, dropped{0};
    std::thread audio(
        [&]
        {
            for (int i = 0; !stop; ++i)
            {
                const int value = i % 2 == 0 ? 127 : 0;
                // Called straight from this thread with alternating 127 and 0, so each message
                // must move the parameter between 1 and 0.
                p.getMidiLearn().handleControllerMessage(7, value);
                ++(pan.getValue() == (float)value / 127.0f ? applied : dropped);
            }
        });

    for (int i = 0; i < 60; ++i)
    {
        // Moves filter_cutoff among controllers 20 to 49.
        p.getMidiLearn().assignCC(20 + i % 30, "filter_cutoff");                         // moves a binding
        // Controller 100 passes back and forth between two parameters, unbinding the previous one
        // each time.
        p.getMidiLearn().assignCC(100, i % 2 == 0 ? "filter_resonance" : "lfo1_amount"); // takes a controller over
        if (i % 3 == 0)
            p.getMidiLearn().removeMapping("filter_cutoff");
        // Every tenth round rebuilds the whole table from the settings file.
        if (i % 10 == 0)
            p.getMidiLearn().loadFromSettings();
    }
    stop = true;
    audio.join();

    // A single message that missed master_pan during a change fails the test.
    EXPECT_EQ(dropped.load(), 0) << "of " << applied.load() + dropped.load() << " controller messages";
    EXPECT_GT(applied.load(), 0);
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("master_pan"), 7);
}

namespace
{
// Counts its calls and records whether every one of them ran on the message thread.
struct LearnRecorder : MidiLearnManager::Listener
{
    int calls = 0;
    bool allOnMessageThread = true;
    void midiLearnChanged(MidiLearnManager&) override
    {
        ++calls;
        allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }
};
} // namespace

// Every kind of change reaches every listener, on the message thread and never inside the call that changed it,
// also when learning ends on the audio thread.
TEST_F(MidiLearn, ListenersHearEveryChangeOnTheMessageThread)
{
    QORVAudioProcessor p;
    p.prepareToPlay(48000.0, 64);
    // Delivers whatever construction and prepareToPlay posted, so it is not counted as a change
    // below.
    QorvTest::pumpMessages();
    LearnRecorder first, second;
    p.getMidiLearn().addListener(&first);
    p.getMidiLearn().addListener(&second);

    // Each change here must reach every listener exactly once.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"arm", [&] { p.getMidiLearn().startLearning("filter_cutoff"); }},
        {"learned on another thread",
         [&] {
             // The learning block is rendered on another thread and joined there, yet its notice
             // must still arrive on the message thread.
             std::thread([&] { sendControllers(p, {{74, 100}}); }).join();
         }},
        {"assign", [&] { p.getMidiLearn().assignCC(20, "filter_resonance"); }},
        {"move", [&] { p.getMidiLearn().assignCC(21, "filter_resonance"); }},
        {"remove", [&] { p.getMidiLearn().removeMapping("filter_resonance"); }},
        {"arm unknown", [&] { p.getMidiLearn().startLearning("no_such_parameter"); }},
        {"stop", [&] { p.getMidiLearn().stopLearning(); }},
        {"replace all", [&] { p.getMidiLearn().fromValueTree({}); }},
    };
    for (const auto& [name, change] : changes)
    {
        first.calls = second.calls = 0;
        change();
        EXPECT_EQ(first.calls, 0) << name; // delivered later, never from inside the change
        QorvTest::pumpMessages();
        // Exactly once, not once per step inside the change.
        EXPECT_EQ(first.calls, 1) << name;
        EXPECT_EQ(second.calls, 1) << name;
    }
    EXPECT_TRUE(first.allOnMessageThread);
    EXPECT_TRUE(second.allOnMessageThread);

    // Removing a binding that does not exist changes nothing and tells nobody.
    p.getMidiLearn().loadFromSettings();
    QorvTest::pumpMessages();
    first.calls = second.calls = 0;
    p.getMidiLearn().removeMapping("filter_resonance");
    QorvTest::pumpMessages();
    EXPECT_EQ(first.calls, 0);

    // A listener removed while a change is pending is not called; the others still are.
    p.getMidiLearn().startLearning("filter_drive");
    // first is removed while the arm's notice is still pending.
    p.getMidiLearn().removeListener(&first);
    QorvTest::pumpMessages();
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    // first and second are declared after p and are destroyed before it, so both are unregistered
    // here.
    p.getMidiLearn().removeListener(&second);
}

TEST_F(MidiLearn, NoListenerIsCalledAfterTheManagerIsGone)
{
    // Outlives the processor, so a late call would reach a live object and show up in calls.
    LearnRecorder recorder;
    {
        QORVAudioProcessor p;
        p.getMidiLearn().addListener(&recorder);
        p.getMidiLearn().startLearning("filter_cutoff");
        // Both changes leave notices pending when the processor is destroyed.
        p.getMidiLearn().assignCC(74, "filter_cutoff");
    }
    QorvTest::pumpMessages();
    // The pending notices are dropped with the manager, and none reaches the recorder.
    EXPECT_EQ(recorder.calls, 0);
}
