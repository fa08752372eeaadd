#include "gui/menus/MenuTestSupport.h"
#include "support/PlatformTestHelpers.h"

#include "foundation/PathLimit.h"
#include "gui/menus/PresetSaving.h"
#include "presets/PresetFile.h"

#include <gtest/gtest.h>

using namespace QorvTest;

namespace
{
// What the saver would have shown; questions wait for the test's answer.
struct DialogRecorder
{
    struct Told
    {
        juce::MessageBoxIconType icon;
        juce::String title, message;
    };
    std::vector<Told> told;
    std::vector<juce::String> questions;
    std::function<void(bool)> pendingAnswer;
    std::vector<Qorv::Menus::FileDialog> shown;           // file dialogs
    std::function<void(const juce::File&)> pendingChoice; // the open file dialog's

    Qorv::Menus::Dialogs dialogs()
    {
        Qorv::Menus::Dialogs d;
        d.tell = [this](juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) {
            told.push_back({icon, title, message});
        };
        d.ask = [this](const juce::String&, const juce::String& message, const juce::String&,
                       std::function<void(bool)> answer)
        {
            questions.push_back(message);
            pendingAnswer = std::move(answer);
        };
        d.chooseFile = [this](const Qorv::Menus::FileDialog& dialog, std::function<void(const juce::File&)> choose)
        {
            shown.push_back(dialog);
            pendingChoice = std::move(choose);
        };
        return d;
    }
};

class PresetSaving : public PresetTest
{
protected:
    void SetUp() override { userFolder.createDirectory(); }
    void TearDown() override { userFolder.deleteRecursively(); }

    // From an empty user folder, nothing told and a built-in preset shown, the save dialog answered with the name.
    // Returns the name shown before.
    juce::String saveFromAFreshStart(const juce::String& name)
    {
        userFolder.deleteRecursively();
        recorder.told.clear();
        manager.selectPreset(4);
        const auto nameBefore = manager.getCurrentPresetName();
        saver.openSaveChooser();
        EXPECT_TRUE(recorder.pendingChoice);
        if (recorder.pendingChoice)
            recorder.pendingChoice(userFolder.getChildFile(name));
        return nameBefore;
    }

    std::vector<juce::String> listedUserPresets() const
    {
        std::vector<juce::String> names;
        for (const auto& p : manager.getUserPresets())
            names.push_back(p.file.getFileName());
        return names;
    }

    const juce::File userFolder = Qorv::PresetManager::getUserPresetFolder();
    juce::Component editor;
    DialogRecorder recorder;
    Qorv::Menus::PresetSaver saver{manager, editor, recorder.dialogs()};
};
} // namespace

TEST_F(PresetSaving, TheExtensionIsAppendedUnlessTheNameEndsWithItInAnyCase)
{
    struct Case
    {
        const char* typed;
        const char* written;
        const char* shownName;
    };
    const std::vector<Case> cases{
        {"Pad", "Pad.qrvpreset", "Pad"},
        {"Bass.QRVPRESET", "Bass.QRVPRESET", "Bass"},
        {"Pad v1.2", "Pad v1.2.qrvpreset", "Pad v1.2"},
        {"Pad v1.3", "Pad v1.3.qrvpreset", "Pad v1.3"},
    };
    for (const auto& c : cases)
    {
        setPlain(processor, "filter_cutoff", 400.0f + (float)juce::String(c.typed).length());
        saver.saveAs(userFolder.getChildFile(c.typed));
        EXPECT_TRUE(userFolder.getChildFile(c.written).existsAsFile()) << c.typed;
        EXPECT_EQ(manager.getCurrentPresetName(), c.shownName) << c.typed;
    }
    EXPECT_TRUE(recorder.questions.empty());
    EXPECT_TRUE(recorder.told.empty());
    // Each save went to a file of its own: "Pad v1.3" did not overwrite "Pad v1.2".
    EXPECT_EQ(listedUserPresets(), (std::vector<juce::String>{"Bass.QRVPRESET", "Pad.qrvpreset", "Pad v1.2.qrvpreset",
                                                              "Pad v1.3.qrvpreset"}));
}

TEST_F(PresetSaving, AnExistingFileIsReplacedOnlyWhenTheUserAgreesAskedOnce)
{
    const auto existing = userFolder.getChildFile("Pad.qrvpreset");
    existing.replaceWithText(presetText({{"filter_cutoff", "777"}}));
    const auto oldText = existing.loadFileAsString();
    setPlain(processor, "filter_cutoff", 1500.0f);

    // The dialog returned "Pad"; the file written would be "Pad.qrvpreset".
    saver.saveAs(userFolder.getChildFile("Pad"));
    ASSERT_EQ(recorder.questions.size(), 1u);
    EXPECT_TRUE(recorder.questions[0].contains("Pad.qrvpreset"));
    EXPECT_EQ(existing.loadFileAsString(), oldText) << "nothing written before the answer";
    recorder.pendingAnswer(false);
    EXPECT_EQ(existing.loadFileAsString(), oldText);
    EXPECT_NE(manager.getCurrentPresetName(), "Pad");

    saver.saveAs(userFolder.getChildFile("Pad"));
    ASSERT_EQ(recorder.questions.size(), 2u);
    recorder.pendingAnswer(true);
    EXPECT_NE(existing.loadFileAsString(), oldText);
    EXPECT_EQ(manager.getCurrentPresetName(), "Pad");

    // A name the dialog returned with the extension (Windows' adds it) is asked about too, once: the dialog is not
    // asked to warn, since under Wine a "No" there followed by Cancel would still return the file.
    saver.openSaveChooser();
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
    const auto written = existing.loadFileAsString();
    setPlain(processor, "filter_cutoff", 300.0f);
    recorder.pendingChoice(existing);
    ASSERT_EQ(recorder.questions.size(), 3u);
    recorder.pendingAnswer(false);
    EXPECT_EQ(existing.loadFileAsString(), written);
}

TEST_F(PresetSaving, AnAnswerAfterTheEditorClosedWritesNothing)
{
    const auto existing = userFolder.getChildFile("Pad.qrvpreset");
    existing.replaceWithText(presetText({{"filter_cutoff", "777"}}));
    const auto oldText = existing.loadFileAsString();

    auto owner = std::make_unique<juce::Component>();
    Qorv::Menus::PresetSaver shortLived(manager, *owner, recorder.dialogs());
    shortLived.saveAs(userFolder.getChildFile("Pad"));
    ASSERT_TRUE(recorder.pendingAnswer);
    owner.reset();
    recorder.pendingAnswer(true);
    EXPECT_EQ(existing.loadFileAsString(), oldText);
}

TEST_F(PresetSaving, AFailedSaveKeepsTheNameAndTellsTheUser)
{
    // Tests may run as root, who may write into any folder; a folder below a regular file can never be made.
    const auto blocker = userFolder.getChildFile("not a folder");
    blocker.replaceWithText("x");
    userFolder.getChildFile("Other.qrvpreset").replaceWithText(presetText({{"osc1_level", "0.3"}}));
    manager.selectPreset(4);
    const auto nameBefore = manager.getCurrentPresetName();

    EXPECT_FALSE(saver.write(blocker.getChildFile("Pad.qrvpreset")));
    saver.saveAs(blocker.getChildFile("Pad"));

    EXPECT_EQ(manager.getCurrentPresetName(), nameBefore);
    EXPECT_EQ(manager.getCurrentPresetIndex(), 4);
    EXPECT_TRUE(listedUserPresets().empty()) << "the user folder was not rescanned";
    ASSERT_EQ(recorder.told.size(), 2u);
    EXPECT_EQ(recorder.told[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_TRUE(recorder.told[0].message.contains(blocker.getChildFile("Pad.qrvpreset").getFullPathName()));
    EXPECT_FALSE(blocker.getChildFile("Pad.qrvpreset").exists());
}

// The write would fail on the temporary file (the name plus a suffix) and the message would blame the folder.
TEST_F(PresetSaving, ANameTooLongToSaveIsRefusedWithTheLengthItMayHave)
{
    manager.selectPreset(4);
    const auto nameBefore = manager.getCurrentPresetName();
    const auto name = juce::String::repeatedString("x", 240);

    saver.saveAs(userFolder.getChildFile(name));
    EXPECT_FALSE(saver.write(userFolder.getChildFile(name + ".qrvpreset")));

    EXPECT_EQ(manager.getCurrentPresetName(), nameBefore);
    EXPECT_TRUE(userFolder.findChildFiles(juce::File::findFilesAndDirectories, true).isEmpty()) << "nothing is written";
    EXPECT_TRUE(recorder.questions.empty());
    ASSERT_EQ(recorder.told.size(), 2u);
    for (const auto& told : recorder.told)
    {
        EXPECT_EQ(told.title, "Preset not saved");
        EXPECT_TRUE(told.message.contains("too long")) << told.message;
        EXPECT_TRUE(told.message.contains("at most 232 bytes")) << told.message;
        EXPECT_FALSE(told.message.contains("folder")) << told.message;
    }
}

// The limit is one of bytes: a name of fewer characters than the limit is refused when its letters take more bytes
// in UTF-8. Typed into the dialog that SAVE opens.
TEST_F(PresetSaving, TheNameLimitCountsUtf8BytesNotCharacters)
{
    struct Case
    {
        const char* letter; // in UTF-8
        int letters;
        size_t bytes;
        bool saved;
    };
    const std::vector<Case> cases{
        {"\xc3\xa9", 116, 232, true},
        {"\xc3\xa9", 117, 234, false},
        {"\xf0\x9f\x8e\xb9", 58, 232, true},
        {"\xf0\x9f\x8e\xb9", 59, 236, false},
    };
    for (const auto& c : cases)
    {
        const auto name = juce::String::repeatedString(juce::String::fromUTF8(c.letter), c.letters);
        SCOPED_TRACE(std::to_string(c.letters) + " letters, " + std::to_string(c.bytes) + " bytes");
        ASSERT_EQ(name.length(), c.letters);
        ASSERT_EQ(name.getNumBytesAsUTF8(), c.bytes);
        const auto nameBefore = saveFromAFreshStart(name);

        EXPECT_EQ(userFolder.getChildFile(name + ".qrvpreset").existsAsFile(), c.saved);
        EXPECT_EQ(manager.getCurrentPresetName(), c.saved ? name : nameBefore);
        if (c.saved)
        {
            EXPECT_TRUE(recorder.told.empty());
            continue;
        }
        EXPECT_EQ(userFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0) << "nothing is written";
        ASSERT_EQ(recorder.told.size(), 1u);
        EXPECT_TRUE(recorder.told[0].message.contains("at most 232 bytes")) << recorder.told[0].message;
        EXPECT_FALSE(recorder.told[0].message.contains("folder")) << recorder.told[0].message;
    }
}

// Windows takes no path longer than 259 units without long paths, however short each name: in the user folder a
// name of 225 letters, within the byte limit, makes a path of about 270. It is refused with the limit that applies
// there, before anything is written; Linux, whose paths may be far longer, saves it.
TEST_F(PresetSaving, ANameThatFitsTheBytesButNotTheSystemsPathLimitIsRefusedWithTheLimitThere)
{
    const int pathLimit = Qorv::PresetFile::maxNameLengthForPath(userFolder);
    const int limit = juce::jmin(Qorv::PresetFile::maxNameBytes, pathLimit);
    // A save writes a temporary file first, of a name longer by "_temp" and up to eight hex digits: for the longest
    // name that is the path that just fits.
    const auto longestTemporary = userFolder.getChildFile(juce::String::repeatedString("x", pathLimit) + "_temp" +
                                                          juce::String::repeatedString("f", 8) + ".qrvpreset");
    EXPECT_EQ(Qorv::PathLimit::lengthOf(longestTemporary.getFullPathName()), Qorv::PathLimit::maxLength());
    if (QorvTest::onWindows)
    {
        EXPECT_LT(pathLimit, 225) << userFolder.getFullPathName();
    }
    struct Case
    {
        int letters;
        bool saved;
    };
    const std::vector<Case> cases{{225, !QorvTest::onWindows}, {limit, true}, {limit + 1, false}};
    for (const auto& c : cases)
    {
        const auto name = juce::String::repeatedString("x", c.letters);
        SCOPED_TRACE(std::to_string(c.letters) + " letters");
        const auto nameBefore = saveFromAFreshStart(name);

        const auto written = userFolder.getChildFile(name + ".qrvpreset");
        EXPECT_EQ(written.existsAsFile(), c.saved);
        EXPECT_EQ(manager.getCurrentPresetName(), c.saved ? name : nameBefore);
        if (c.saved)
        {
            EXPECT_TRUE(recorder.told.empty());
            EXPECT_TRUE(Qorv::PresetFile::read(written).isValid()) << "a whole preset";
            continue;
        }
        EXPECT_EQ(userFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0) << "nothing is written";
        ASSERT_EQ(recorder.told.size(), 1u);
        const auto& message = recorder.told[0].message;
        EXPECT_TRUE(message.startsWith("The preset name is too long.")) << message;
        EXPECT_FALSE(message.contains("Check that the folder")) << message;
        const bool overBytes = c.letters > Qorv::PresetFile::maxNameBytes;
        EXPECT_EQ(message.contains("at most 232 bytes"), overBytes) << message;
        EXPECT_EQ(message.contains("In " + userFolder.getFullPathName() + " a name may have at most " +
                                   juce::String(pathLimit) + " characters"),
                  c.letters > pathLimit)
            << message;
    }
}
