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
    EXPECT_EQ(p.getBusCount(true), 0);
    ASSERT_EQ(p.getBusCount(false), 1);
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(p.getBus(false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(p.getBus(false, 0)->isEnabledByDefault());
}

TEST(Processor, AcceptsMonoAndStereoOutputOnly)
{
    QORVAudioProcessor p;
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
        EXPECT_EQ(p.checkBusesLayoutSupported(layout), accepted) << set.getDescription();
    }
}

TEST(Processor, ProgramInterfaceIgnoresIndexesOutsideTheList)
{
    QORVAudioProcessor p;
    const int count = p.getNumPrograms();
    EXPECT_GE(count, 1);
    EXPECT_EQ(p.getProgramName(0), "INIT");
    EXPECT_EQ(p.getProgramName(-1), "");
    EXPECT_EQ(p.getProgramName(count), "");

    QorvTest::setPlain(p, "filter_cutoff", 999.0f);
    p.setCurrentProgram(-1);
    p.setCurrentProgram(count);
    EXPECT_NEAR(QorvTest::plainValue(p, "filter_cutoff"), 999.0f, 0.01f);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    p.changeProgramName(0, "renamed");
    EXPECT_EQ(p.getProgramName(0), "INIT");
}

TEST(Processor, SharesTheTreeAndBankWithEveryVoice)
{
    QORVAudioProcessor p;
    ASSERT_EQ(QorvTest::synth(p).getNumVoices(), 16);
    for (int i = 0; i < QorvTest::synth(p).getNumVoices(); ++i)
    {
        auto* voice = dynamic_cast<Qorv::QorvVoice*>(QorvTest::synth(p).getVoice(i));
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->parameters.getTree(), &p.getParameterTree());
        EXPECT_EQ(voice->wavetableBank, &p.getWavetableBank());
    }
    EXPECT_EQ(QorvTest::synth(p).parameters, &p.getParameterTree());
}

TEST(Processor, PrepareGivesTheRateToTheEngineAndStartsWithNoVoices)
{
    QORVAudioProcessor p;
    p.prepareToPlay(44100.0, 512);
    EXPECT_EQ(p.getCurrentSampleRate(), 44100.0);
    EXPECT_EQ(QorvTest::synth(p).getSampleRate(), 44100.0);
    EXPECT_EQ(QorvTest::drive(p).getSampleRate(), 44100.0);
    EXPECT_EQ(QorvTest::reverb(p).getSampleRate(), 44100.0);
    EXPECT_EQ(p.getNumActiveVoices(), 0);
    p.releaseResources();

    // A host that reports no usable rate gets the rate the engine assumes until it is told.
    p.prepareToPlay(0.0, 512);
    EXPECT_EQ(p.getCurrentSampleRate(), 48000.0);
}

TEST(Processor, CreatesItsFixedSizeEditor)
{
    QORVAudioProcessor p;
    std::unique_ptr<juce::AudioProcessorEditor> editor(p.createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 1280);
    EXPECT_EQ(editor->getHeight(), 853);
    p.editorBeingDeleted(editor.get());
}

TEST(UserFolders, DocumentsFolderIsNeverTheRoot)
{
    const auto original = juce::SystemStats::getEnvironmentVariable("HOME", {});
    for (const char* home : {"", "/"})
    {
        setenv("HOME", home, 1);
        const auto documents = Qorv::getUserDocumentsFolder();
        EXPECT_FALSE(documents.getFullPathName().isEmpty()) << home;
        EXPECT_NE(documents, juce::File("/")) << home;
        EXPECT_NE(documents.getParentDirectory(), juce::File("/")) << home;
        EXPECT_NE(Qorv::WavetableBank::getUserFolder().getParentDirectory().getParentDirectory().getParentDirectory(),
                  juce::File("/"))
            << home;
    }
    setenv("HOME", original.toRawUTF8(), 1);
    EXPECT_EQ(Qorv::getUserDocumentsFolder().getParentDirectory().getFullPathName(), original);
}

TEST(UserFolders, AssetsDirectoryIsAFixedAbsolutePath)
{
    const auto assets = Qorv::getAssetsDirectory();
    EXPECT_TRUE(juce::File::isAbsolutePath(assets.getFullPathName()));
    EXPECT_TRUE(assets.isDirectory());
}
