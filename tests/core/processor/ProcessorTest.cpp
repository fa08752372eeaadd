/*
 * Checks the audio processor's contract with a host and its wiring into the engine: identity and
 * buses, the program interface, the parameter tree and wavetable bank shared by every voice, the
 * sample rate handed on by prepare, the editor's fixed size, and how the user folders are
 * resolved. Each test builds its own processor, so no processor state carries from one test to the
 * next. The last test attaches a listener that stands in for a plug-in wrapper. It counts edits,
 * gestures and program-change notices, which tells a program the host chose apart from a preset
 * the editor chose.
 */
#include "support/EnvironmentTestHelpers.h"
#include "support/PlatformTestHelpers.h"
#include "support/TestHelpers.h"

#include "engine/synth/QorvVoice.h"
#include "engine/wavetable/WavetableBank.h"
#include "foundation/UserFolders.h"

#include <gtest/gtest.h>

TEST(Processor, ReportsItselfToTheHost)
{
    QORVAudioProcessor p;
    EXPECT_EQ(p.getName(), "QORV");
    EXPECT_TRUE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_FALSE(p.isMidiEffect());
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE(p.hasEditor());
    // No input bus, since the sound comes from MIDI alone. The ASSERT on the output count stops
    // the test before the getBus(false, 0) calls could reach a bus that does not exist.
    EXPECT_EQ(p.getBusCount(true), 0);
    ASSERT_EQ(p.getBusCount(false), 1);
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(p.getBus(false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(p.getBus(false, 0)->isEnabledByDefault());
}

TEST(Processor, AcceptsMonoAndStereoOutputOnly)
{
    QORVAudioProcessor p;
    // Only mono and stereo outputs pass. A disabled output set counts as unsupported, just like a
    // four-channel one.
    const std::vector<std::pair<juce::AudioChannelSet, bool>> cases{
        {juce::AudioChannelSet::mono(), true},
        {juce::AudioChannelSet::stereo(), true},
        {juce::AudioChannelSet::quadraphonic(), false},
        {juce::AudioChannelSet::disabled(), false},
    };
    for (const auto& [set, accepted] : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add(set);
        // The layout's description is streamed so that a failure names the case that broke.
        EXPECT_EQ(p.checkBusesLayoutSupported(layout), accepted) << set.getDescription();
    }
}

TEST(Processor, ProgramInterfaceIgnoresIndexesOutsideTheList)
{
    QORVAudioProcessor p;
    const int count = p.getNumPrograms();
    EXPECT_GE(count, 1);
    EXPECT_EQ(p.getProgramName(0), "INIT");
    // Both neighbours of the valid range, -1 and count, give an empty name instead of failing.
    EXPECT_EQ(p.getProgramName(-1), "");
    EXPECT_EQ(p.getProgramName(count), "");

    // The cutoff moves first so that an ignored program change shows: had either call below loaded
    // a program, the value would no longer be 999.
    QorvTest::setPlain(p, "filter_cutoff", 999.0f);
    p.setCurrentProgram(-1);
    p.setCurrentProgram(count);
    EXPECT_NEAR(QorvTest::plainValue(p, "filter_cutoff"), 999.0f, 0.01f);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    // Renaming is ignored, so program names stay as the list defines them.
    p.changeProgramName(0, "renamed");
    EXPECT_EQ(p.getProgramName(0), "INIT");
}

TEST(Processor, SharesTheTreeAndBankWithEveryVoice)
{
    QORVAudioProcessor p;
    // The ASSERT keeps the loop from running over a voice count the rest of the test does not
    // expect.
    ASSERT_EQ(QorvTest::synth(p).getNumVoices(), 16);
    for (int i = 0; i < QorvTest::synth(p).getNumVoices(); ++i)
    {
        // The dynamic_cast confirms that each slot holds the engine's own voice type before its
        // members are read.
        auto* voice = dynamic_cast<Qorv::QorvVoice*>(QorvTest::synth(p).getVoice(i));
        ASSERT_NE(voice, nullptr);
        // Pointer equality, not value equality: each voice reaches the processor's own tree and
        // bank.
        EXPECT_EQ(voice->parameters.getTree(), &p.getParameterTree());
        EXPECT_EQ(voice->wavetableBank, &p.getWavetableBank());
    }
    EXPECT_EQ(QorvTest::synth(p).parameters, &p.getParameterTree());
}

TEST(Processor, PrepareGivesTheRateToTheEngineAndStartsWithNoVoices)
{
    QORVAudioProcessor p;
    // One prepare at 44.1 kHz must reach the processor, the synthesiser, the drive and the reverb
    // alike.
    p.prepareToPlay(44100.0, 512);
    EXPECT_EQ(p.getCurrentSampleRate(), 44100.0);
    EXPECT_EQ(QorvTest::synth(p).getSampleRate(), 44100.0);
    EXPECT_EQ(QorvTest::drive(p).getSampleRate(), 44100.0);
    EXPECT_EQ(QorvTest::reverb(p).getSampleRate(), 44100.0);
    EXPECT_EQ(p.getNumActiveVoices(), 0);
    // Resources are released between the two prepares, the order a host uses when it changes the
    // rate.
    p.releaseResources();

    // A host that reports no usable rate gets the rate the engine assumes until it is told.
    p.prepareToPlay(0.0, 512);
    EXPECT_EQ(p.getCurrentSampleRate(), 48000.0);
}

TEST(Processor, CreatesItsFixedSizeEditor)
{
    QORVAudioProcessor p;
    // The unique_ptr owns the editor. The processor is told about the deletion before the
    // unique_ptr destroys it at the end of the scope.
    std::unique_ptr<juce::AudioProcessorEditor> editor(p.createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 1280);
    EXPECT_EQ(editor->getHeight(), 853);
    p.editorBeingDeleted(editor.get());
}

TEST(UserFolders, DocumentsFolderIsNeverTheRoot)
{
    // The real HOME is read before the loop, so the final check can compare against it once the
    // scoped values are gone.
    const auto original = juce::SystemStats::getEnvironmentVariable("HOME", {});
    // An empty HOME and a HOME of "/" would both put Documents at the root or one level under it
    // if taken literally.
    for (const char* home : {"", "/"})
    {
        const QorvTest::ScopedEnvironmentVariable scopedHome("HOME", home);
        const auto documents = Qorv::getUserDocumentsFolder();
        EXPECT_FALSE(documents.getFullPathName().isEmpty()) << home;
        EXPECT_NE(documents, juce::File("/")) << home;
        EXPECT_NE(documents.getParentDirectory(), juce::File("/")) << home;
        // The wavetable user folder, three levels up, must not reach the root either.
        EXPECT_NE(Qorv::WavetableBank::getUserFolder().getParentDirectory().getParentDirectory().getParentDirectory(),
                  juce::File("/"))
            << home;
    }
    // Elsewhere, Documents must sit directly inside the real home folder.
    if (QorvTest::onWindows) // the shell's folder, which the framework asks for too
        EXPECT_EQ(Qorv::getUserDocumentsFolder(), juce::File::getSpecialLocation(juce::File::userDocumentsDirectory));
    else
        EXPECT_EQ(Qorv::getUserDocumentsFolder().getParentDirectory().getFullPathName(), original);
}

TEST(UserFolders, AssetsDirectoryIsAFixedAbsolutePath)
{
    const auto assets = Qorv::getAssetsDirectory();
    EXPECT_TRUE(juce::File::isAbsolutePath(assets.getFullPathName()));
    EXPECT_TRUE(assets.isDirectory());
}

namespace
{
// What a plug-in wrapper hears from the processor.
struct HeardByHost : juce::AudioProcessorListener
{
    // Every parameter change the processor reports counts as one edit.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { ++edits; }
    // Gesture begins and ends share one tally, because the test only ever expects it to stay at
    // zero.
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Only change notices that carry the programChanged flag are counted.
        programChanges += details.programChanged ? 1 : 0;
    }
    int edits = 0, gestures = 0, programChanges = 0;
};

// Collects every parameter's normalised value in parameter order, so two processors can be
// compared whole.
std::vector<float> normalisedValues(QORVAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back(parameter->getValue());
    return values;
}
} // namespace

// A program the host picks is the host's own doing: a wrapper that heard the parameters move would report them to
// the host as the user's edits, which hosts record and replay over a restored project. The editor's choice is the
// user's and is heard as edits.
TEST(Processor, TheHostsProgramChangeIsNotHeardAsEditsTheEditorsIs)
{
    // The reference loads preset 5 through the preset manager. Its values are the target that both
    // cases must reach.
    QORVAudioProcessor reference;
    reference.getPresetManager().selectPreset(5);
    const auto programFive = normalisedValues(reference);

    struct Case
    {
        const char* what;
        std::function<void(QORVAudioProcessor&)> select;
        bool heardAsEdits;
    };
    const std::vector<Case> cases{
        {"the host's program change", [](QORVAudioProcessor& p) { p.setCurrentProgram(5); }, false},
        {"the editor's selection", [](QORVAudioProcessor& p) { p.getPresetManager().selectPreset(5); }, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        QORVAudioProcessor p;
        // Starting from preset 12 makes the move to 5 actually change parameters. Starting at 5,
        // no edits would be heard on either path.
        p.getPresetManager().selectPreset(12);
        HeardByHost host;
        // The listener is attached after preset 12 is loaded, so that preset's own changes are not
        // counted.
        p.addListener(&host);
        c.select(p);
        // Any notification sent through the message thread arrives before the counts are read.
        QorvTest::pumpMessages();

        EXPECT_EQ(host.edits > 0, c.heardAsEdits) << host.edits << " edits";
        EXPECT_EQ(host.gestures, 0);
        // Both paths must load exactly the values of the reference's program 5.
        EXPECT_EQ(normalisedValues(p), programFive);
        EXPECT_EQ(p.getCurrentProgram(), 5);
        if (!c.heardAsEdits)
        {
            EXPECT_GE(host.programChanges, 1) << "the host is told to read the values again";
        }

        // The host still hears the user's edits afterwards.
        const int before = host.edits;
        // One parameter set after the switch must count exactly once, which shows the host path
        // left the listener working.
        QorvTest::setPlain(p, "filter_cutoff", 700.0f);
        EXPECT_EQ(host.edits, before + 1);
        // The listener is declared after the processor and is destroyed before it, so it is
        // removed here first.
        p.removeListener(&host);
    }
}
