/*
 * Tests that the plugin editor's widgets reach the processor, preset manager, settings file and
 * MIDI learn. Each test presses widgets in an offscreen window and answers the menus and file
 * choosers they open. Windows swaps the editor's dialogs for lambdas that only record each
 * request, so a test reads the recorded menu or chooser and calls its stored callback in the
 * user's place. The fixture clears the settings file and user preset folder around each test and
 * opens an editor on a processor prepared at 48 kHz with 512-sample blocks. Several tests destroy
 * the editor before calling a kept callback, to show that late answers change nothing.
 */
#include "gui/EditorTestSupport.h"
#include "gui/menus/MenuTestSupport.h"
#include "support/OffscreenWindow.h"
#include "support/PlatformTestHelpers.h"
#include "support/SettingsTestHelpers.h"

#include "core/settings/SettingsFile.h"
#include "foundation/UserFolders.h"
#include "gui/menus/SettingsMenu.h"
#include "gui/menus/Tooltips.h"
#include "gui/widgets/QorvIndicators.h"

#include <gtest/gtest.h>

using namespace QorvTest;

namespace
{
// Stands in for every window the editor's menus and dialogs would open, and keeps what they were asked to show so
// that a test can answer in the user's place.
struct Windows
{
    // One recorded popup request: the menu, the component it was anchored to, the callback that
    // takes the chosen item id, and the minimum width asked for.
    struct Menu
    {
        juce::PopupMenu menu;
        juce::Component* target = nullptr;
        std::function<void(int)> answer;
        int minimumWidth = 0;
    };
    // One recorded file dialog request: its browser flags, whether the platform's own dialog was
    // asked for, and the callback that receives the chosen file.
    struct Chooser
    {
        int flags = 0;
        bool systemDialog = false;
        std::function<void(const juce::File&)> choose;
    };
    std::vector<Menu> menus;
    std::vector<Chooser> choosers;
    std::vector<juce::String> told; // titles
    // Titles of yes/no questions; their answer callbacks are dropped, so those questions are never
    // answered.
    std::vector<juce::String> asked;

    // Every hook captures this, so the Windows must outlive each editor built with these Dialogs;
    // the fixture declares it before editor, so it is destroyed after it.
    Qorv::Menus::Dialogs dialogs()
    {
        Qorv::Menus::Dialogs d;
        // Only the title is kept, so tests compare titles and never message text or icon.
        d.tell = [this](juce::MessageBoxIconType, const juce::String& title, const juce::String&)
        { told.push_back(title); };
        d.ask = [this](const juce::String& title, const juce::String&, const juce::String&, std::function<void(bool)>)
        { asked.push_back(title); };
        d.menu = [this](juce::PopupMenu menu, juce::Component& target, std::function<void(int)> answer, int width) {
            menus.push_back({std::move(menu), &target, std::move(answer), width});
        };
        d.chooseFile = [this](const Qorv::Menus::FileDialog& dialog, std::function<void(const juce::File&)> choose) {
            choosers.push_back({dialog.flags, dialog.systemDialog, std::move(choose)});
        };
        return d;
    }

    // The one menu opened since the last call.
    Menu takeMenu()
    {
        EXPECT_EQ(menus.size(), 1u);
        // With no menu recorded it returns a default Menu so the test can go on past the failed
        // expectation; that Menu's answer is empty.
        auto m = menus.empty() ? Menu{} : std::move(menus.back());
        // Clearing also drops any extra menus, so the next call counts only menus opened after
        // this one.
        menus.clear();
        return m;
    }
};

// Reads the key straight from the editor's settings file; "<missing>" keeps an absent key apart
// from a stored "0".
juce::String storedTooltipSetting()
{
    juce::PropertiesFile file(expectedSettingsFile(), getSettingsFileOptions());
    return file.getValue("show_tooltips", "<missing>");
}

// A failed save ends only this helper, because a gtest ASSERT returns from the function it is in.
void storeTooltipSetting(bool on)
{
    juce::PropertiesFile file(expectedSettingsFile(), getSettingsFileOptions());
    file.setValue("show_tooltips", on);
    ASSERT_TRUE(file.save());
}

// The editor's tooltip window: a child of the editor, or none.
juce::TooltipWindow* tooltipWindowOf(const juce::Component& editor)
{
    // Looks at direct children only and returns the first TooltipWindow found.
    for (auto* child : editor.getChildren())
        if (auto* window = dynamic_cast<juce::TooltipWindow*>(child))
            return window;
    return nullptr;
}

// Matches exact text on plain items only. It returns 0 when nothing matches, which is also the id
// a dismissed menu answers with.
int itemIdOf(const juce::PopupMenu& menu, const juce::String& text)
{
    for (const auto& i : itemsOf(menu))
        if (i.kind == MenuItem::Kind::item && i.text == text)
            return i.id;
    return 0;
}

class EditorWiring : public ::testing::Test
{
protected:
    // Files are cleared before open so the editor reads no leftover tooltip setting, and the
    // processor is prepared before any editor exists.
    void SetUp() override
    {
        clearUserFiles();
        processor.prepareToPlay(48000.0, 512);
        open();
    }
    void TearDown() override
    {
        // The window is built on *editor, so it is destroyed first; the files are cleared
        // afterwards so the next test starts empty.
        window.reset();
        editor.reset();
        clearUserFiles();
    }

    static void clearUserFiles()
    {
        expectedSettingsFile().deleteFile();
        Qorv::PresetManager::getUserPresetFolder().deleteRecursively();
    }

    void open()
    {
        // The old window refers to the old editor, so it goes before that editor is replaced.
        // Every editor is opened on the same processor and reports to the same Windows.
        window.reset();
        editor = std::make_unique<QORVAudioProcessorEditor>(processor, Qorv::getAssetsDirectory(), windows.dialogs());
        window = std::make_unique<OffscreenWindow>(*editor);
    }

    juce::Component& widget(const char* id)
    {
        // On an unknown id the expectation fails and the editor itself is returned, so callers
        // still get a usable reference.
        auto* w = editor->getWidget(Qorv::Layout::findRow(id));
        EXPECT_NE(w, nullptr) << id;
        return w != nullptr ? *w : *editor;
    }

    // A press as the user makes it: at the centre of the widget, through the framework's own dispatch.
    void press(const char* id, juce::ModifierKeys button)
    {
        window->peer().press(widget(id).getBounds().getCentre().toFloat(), button);
        // Messages queued by the click are settled before returning, so the test checks the state
        // they leave behind.
        settleMessages();
    }

    juce::String shownPresetName()
    {
        auto& display = dynamic_cast<QorvTextDisplay&>(widget("preset_name"));
        // The timer is driven by hand so the display takes the current name now rather than on its
        // next tick.
        display.timerCallback();
        return display.getShownText();
    }

    QORVAudioProcessor processor;
    // Bound after processor is built, because it is declared after it.
    Qorv::PresetManager& presets = processor.getPresetManager();
    Windows windows;
    std::unique_ptr<QORVAudioProcessorEditor> editor;
    std::unique_ptr<OffscreenWindow> window;
};
} // namespace

TEST_F(EditorWiring, TheNameDisplayOpensThePresetMenuAndAPickedPadPlaysAndIsShown)
{
    ProgramChangeCounter host(processor);
    press("preset_name", leftButton);
    auto menu = windows.takeMenu();
    EXPECT_EQ(menu.target, &widget("preset_name"));
    // The menu is anchored to the name display and is asked to be at least as wide as it.
    EXPECT_EQ(menu.minimumWidth, widget("preset_name").getWidth());

    // The built-in list by category, the current entry ticked, and the way to any file.
    const auto items = itemsOf(menu.menu);
    // More than four items ensures that index 0, index 1 and the last index are distinct entries,
    // with room for categories after INIT.
    ASSERT_GT(items.size(), 4u);
    EXPECT_EQ(items[0], header("INIT"));
    // Built-in ids are preset index plus one: INIT is id 1, and the pad loaded below is expected
    // at index pad.id - 1.
    EXPECT_EQ(items[1], item(1, "INIT", true, true));
    // 99999 is the browse entry that the browse test answers with.
    EXPECT_EQ(items.back(), item(99999, "Browse for preset..."));
    const auto padHeader = std::find(items.begin(), items.end(), header("PAD"));
    ASSERT_NE(padHeader, items.end());
    // The entry right after the PAD header is the first pad preset.
    const auto pad = *(padHeader + 1);
    ASSERT_EQ(pad.kind, MenuItem::Kind::item);

    menu.answer(pad.id);
    EXPECT_EQ(presets.getCurrentPresetIndex(), pad.id - 1);
    EXPECT_EQ(shownPresetName(), pad.text);
    // Loading the preset reports exactly one program change to the host.
    EXPECT_EQ(host.count, 1);

    // A menu dismissed, or answered only after the window closed, changes nothing.
    press("preset_name", leftButton);
    auto late = windows.takeMenu();
    // Answer 0 is a dismissal and leaves the preset alone.
    late.answer(0);
    EXPECT_EQ(presets.getCurrentPresetIndex(), pad.id - 1);
    window.reset();
    editor.reset();
    // Id 1 would load INIT, but the editor is gone, so the preset stays on the pad and no program
    // change is reported.
    late.answer(1);
    EXPECT_EQ(presets.getCurrentPresetIndex(), pad.id - 1);
    EXPECT_EQ(host.count, 1);
}

TEST_F(EditorWiring, SaveGoesThroughTheDialogToTheUserFolderAndNamesTheSound)
{
    ProgramChangeCounter host(processor);
    setPlain(processor, "filter_cutoff", 1234.0f);
    press("preset_save", leftButton);
    ASSERT_EQ(windows.choosers.size(), 1u);
    EXPECT_TRUE((windows.choosers[0].flags & juce::FileBrowserComponent::saveMode) != 0);
    EXPECT_EQ(windows.choosers[0].systemDialog, onWindows) << "Windows' own dialog there, JUCE's own on Linux";
    const auto folder = Qorv::PresetManager::getUserPresetFolder();
    EXPECT_TRUE(folder.isDirectory()) << "the dialog opens on the user folder, made for it";

    // The name has no extension and contains a dot; the expected file is the full name with
    // .qrvpreset appended.
    windows.choosers[0].choose(folder.getChildFile("My Pad v1.2"));
    EXPECT_TRUE(folder.getChildFile("My Pad v1.2.qrvpreset").existsAsFile());
    EXPECT_EQ(shownPresetName(), "My Pad v1.2");
    EXPECT_TRUE(windows.told.empty());

    // The saved sound is in the preset menu's user section, and loads from it.
    press("preset_name", leftButton);
    auto menu = windows.takeMenu();
    const int saved = itemIdOf(menu.menu, "My Pad v1.2");
    // User presets take ids from 10000, above the built-in ids.
    EXPECT_EQ(saved, 10000);
    // INIT is loaded first, so the later load must actually restore the 1234 cutoff and the saved
    // name.
    menu.answer(1);
    EXPECT_EQ(shownPresetName(), "INIT");
    menu.answer(saved);
    EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 1234.0f, 1.0f);
    EXPECT_EQ(shownPresetName(), "My Pad v1.2");

    // A folder that cannot be made (below a regular file; root writes anywhere else): the user is told and the
    // shown name stays.
    press("preset_save", leftButton);
    ASSERT_EQ(windows.choosers.size(), 2u);
    TempFolder scratch;
    const auto blocker = scratch.dir.getChildFile("not a folder");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    // A folder below a regular file cannot be created, so the save fails and the user is told
    // once.
    windows.choosers[1].choose(blocker.getChildFile("Locked"));
    EXPECT_EQ(windows.told.size(), 1u);
    EXPECT_EQ(shownPresetName(), "My Pad v1.2");

    // A dialog answered after the window closed writes nothing.
    press("preset_save", leftButton);
    // The callback is copied before the editor is destroyed, so it can be answered late.
    auto late = windows.choosers.back().choose;
    window.reset();
    editor.reset();
    late(folder.getChildFile("Too Late"));
    EXPECT_FALSE(folder.getChildFile("Too Late.qrvpreset").exists());
}

TEST_F(EditorWiring, BrowseInThePresetMenuLoadsTheChosenFile)
{
    TempFolder elsewhere;
    const auto file = elsewhere.dir.getChildFile("Found.qrvpreset");
    // A preset outside the user folder, holding only a cutoff of 777.
    ASSERT_TRUE(file.replaceWithText(presetText({{"filter_cutoff", "777"}})));

    press("preset_name", leftButton);
    // 99999 is the browse entry, and it opens an open-mode chooser instead of loading a preset.
    windows.takeMenu().answer(99999);
    ASSERT_EQ(windows.choosers.size(), 1u);
    EXPECT_TRUE((windows.choosers[0].flags & juce::FileBrowserComponent::openMode) != 0);
    EXPECT_EQ(windows.choosers[0].systemDialog, onWindows) << "Windows' own dialog there, JUCE's own on Linux";
    windows.choosers[0].choose(file);
    EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 777.0f, 1.0f);
    // The shown name is the file name without its extension.
    EXPECT_EQ(shownPresetName(), "Found");
}

TEST_F(EditorWiring, WavetableNameOpensItsOscillatorsTableMenu)
{
    // Mode 1 on both oscillators; messages are settled so the editor's widgets follow.
    setPlain(processor, "osc1_mode", 1.0f);
    setPlain(processor, "osc2_mode", 1.0f);
    settleMessages();
    const auto names = processor.getWavetableBank().getTableNames();
    // More than two tables ensures that table values 1 and 2 exist, used below as ids 2 and 3.
    ASSERT_GT(names.size(), 2);
    for (const auto* osc : {"osc1", "osc2"})
    {
        SCOPED_TRACE(osc);
        const auto table = juce::String(osc) + "_wt_table";
        // Table value 1 is the second table, which the menu shows ticked as id 2, since ids are
        // table index plus one.
        setPlain(processor, table, 1.0f);
        press((juce::String(osc) + "_wt_name").toRawUTF8(), leftButton);
        auto menu = windows.takeMenu();
        EXPECT_EQ(menu.target, &widget((juce::String(osc) + "_wt_name").toRawUTF8()));
        const auto items = itemsOf(menu.menu);
        // One item per table and no headers, so the menu size equals the table count.
        ASSERT_EQ(items.size(), (size_t)names.size());
        EXPECT_EQ(items[1], item(2, names[1], true, true));

        GestureCounter gestures(param(processor, table));
        // Id 3 sets the table to 2, inside exactly one begin/end gesture pair.
        menu.answer(3);
        EXPECT_FLOAT_EQ(plainValue(processor, table), 2.0f);
        EXPECT_EQ(gestures.begins, 1);
        EXPECT_EQ(gestures.ends, 1);
    }
    // Each menu set its own oscillator's table only.
    EXPECT_FLOAT_EQ(plainValue(processor, "osc1_wt_table"), 2.0f);
}

TEST_F(EditorWiring, TheSettingsButtonsMenuSwitchesTooltipsResetsAndShowsAbout)
{
    ProgramChangeCounter host(processor);
    // With no settings file, tooltips start on.
    ASSERT_NE(tooltipWindowOf(*editor), nullptr);
    press("settings", leftButton);
    auto menu = windows.takeMenu();
    EXPECT_EQ(menu.target, &widget("settings"));
    // buildSettingsMenu(true) is the menu with tooltips shown as on.
    EXPECT_EQ(itemsOf(menu.menu), itemsOf(Qorv::Menus::buildSettingsMenu(true)));

    namespace Ids = Qorv::Menus::SettingsMenuIds;
    menu.answer(Ids::about);
    EXPECT_EQ(windows.told, std::vector<juce::String>{Qorv::Menus::aboutTitle()});

    // Answering the tooltip item turns them off, removes the tooltip window and stores "0".
    menu.answer(Ids::showTooltips);
    EXPECT_FALSE(editor->areTooltipsEnabled());
    EXPECT_EQ(tooltipWindowOf(*editor), nullptr);
    EXPECT_EQ(storedTooltipSetting(), "0");
    press("settings", leftButton);
    EXPECT_EQ(itemsOf(windows.takeMenu().menu), itemsOf(Qorv::Menus::buildSettingsMenu(false)));

    setPlain(processor, "filter_cutoff", 500.0f);
    presets.setCurrentPresetName("Something");
    // The first menu's callback still works after another menu has opened. Reset brings cutoff
    // back to its default, shows INIT and reports one program change.
    menu.answer(Ids::resetToInit);
    EXPECT_FLOAT_EQ(param(processor, "filter_cutoff").getValue(), param(processor, "filter_cutoff").getDefaultValue());
    EXPECT_EQ(shownPresetName(), "INIT");
    EXPECT_EQ(host.count, 1);
}

TEST_F(EditorWiring, TooltipsFollowTheSettingFileWhenTheEditorOpens)
{
    struct Case
    {
        const char* what;
        int stored; // -1: no setting
        bool window;
    };
    // A missing settings file behaves like tooltips on.
    for (const auto& c : {Case{"no settings file", -1, true}, Case{"tooltips off", 0, false}, Case{"on", 1, true}})
    {
        SCOPED_TRACE(c.what);
        // The file is deleted on each pass, so no case inherits the previous one's setting.
        expectedSettingsFile().deleteFile();
        if (c.stored >= 0)
            storeTooltipSetting(c.stored == 1);
        open();
        EXPECT_EQ(editor->areTooltipsEnabled(), c.window);
        auto* tips = tooltipWindowOf(*editor);
        ASSERT_EQ(tips != nullptr, c.window);
        if (tips != nullptr)
        {
            EXPECT_NE(dynamic_cast<Qorv::Menus::QorvTooltipLookAndFeel*>(&tips->getLookAndFeel()), nullptr);
        }
        // The editor builds the same 188 widgets whatever the tooltip setting.
        EXPECT_EQ(widgetsOf(*editor).size(), 188u);
    }

    // Switched off in one window, the next one opens without tooltips.
    press("settings", leftButton);
    // The last case left tooltips on, so this answer turns them off and stores that for the next
    // editor.
    windows.takeMenu().answer(Qorv::Menus::SettingsMenuIds::showTooltips);
    open();
    EXPECT_EQ(tooltipWindowOf(*editor), nullptr);
}

TEST_F(EditorWiring, TheABButtonSwapsTheSoundAndTheMarkerFollows)
{
    auto& marker = dynamic_cast<QorvABIndicator&>(widget("ab_indicator"));
    // Any pixel that is not fully transparent counts as lit.
    const auto lit = [](juce::Colour c) { return c.getAlpha() > 0; };
    const auto markerUnderA = [&]
    {
        marker.timerCallback();
        const auto image = render(marker);
        // Columns 0 to 14 show A and 17 to 29 show B; columns 15 and 16 are not checked, and
        // exactly one side must be lit.
        const bool left = countPixels(image.getClippedImage({0, 0, 15, 14}), lit) > 0;
        const bool right = countPixels(image.getClippedImage({17, 0, 13, 14}), lit) > 0;
        EXPECT_NE(left, right);
        return left;
    };
    const float original = plainValue(processor, "filter_cutoff");
    EXPECT_TRUE(markerUnderA());

    struct Step
    {
        float setBefore; // < 0: leave the cutoff
        bool aAfter;
        float cutoffAfter;
    };
    // Each swap stores the current sound into the active slot and loads the other. Trace: A to B
    // keeps original; setting 500 then swapping puts 500 in B and brings back A's original;
    // swapping again restores 500.
    for (const auto& s : {Step{-1.0f, false, original}, Step{500.0f, true, original}, Step{-1.0f, false, 500.0f}})
    {
        if (s.setBefore >= 0.0f)
            setPlain(processor, "filter_cutoff", s.setBefore);
        press("ab_swap", leftButton);
        EXPECT_EQ(editor->isSnapshotAActive(), s.aAfter);
        EXPECT_EQ(markerUnderA(), s.aAfter);
        EXPECT_NEAR(plainValue(processor, "filter_cutoff"), s.cutoffAfter, 0.5f);
    }
}

TEST_F(EditorWiring, ABKeepsBothSoundsAndTheMarkerWhenTheWindowIsClosedAndReopened)
{
    const float original = plainValue(processor, "filter_cutoff");
    ASSERT_NE(original, 500.0f);
    setPlain(processor, "filter_cutoff", 500.0f);
    press("ab_swap", leftButton); // the tweak goes to A, B brings back the sound of the first window
    ASSERT_FALSE(editor->isSnapshotAActive());
    ASSERT_NEAR(plainValue(processor, "filter_cutoff"), original, 0.5f);

    // Snapshots live in the processor, so a new editor finds B still active.
    window.reset();
    editor.reset();
    open();
    auto& marker = dynamic_cast<QorvABIndicator&>(widget("ab_indicator"));
    marker.timerCallback();
    const auto image = render(marker);
    const auto lit = [](juce::Colour c) { return c.getAlpha() > 0; };
    EXPECT_FALSE(editor->isSnapshotAActive());
    // Only the A side is checked, and it must be dark.
    EXPECT_EQ(countPixels(image.getClippedImage({0, 0, 15, 14}), lit), 0) << "the marker stays under B";

    struct Step
    {
        bool aAfter;
        float cutoffAfter;
    };
    // A kept the 500 tweak when the first swap stored it, and B kept the original.
    for (const auto& s : {Step{true, 500.0f}, Step{false, original}})
    {
        press("ab_swap", leftButton);
        EXPECT_EQ(editor->isSnapshotAActive(), s.aAfter);
        EXPECT_NEAR(plainValue(processor, "filter_cutoff"), s.cutoffAfter, 0.5f);
    }
}

TEST_F(EditorWiring, ARightClickOnTheCutoffKnobOpensItsLearnMenuAndArmingBindsTheNextController)
{
    auto& learn = processor.getMidiLearn();
    const auto name = param(processor, "filter_cutoff").getName(64);
    press("filter_cutoff", rightButton);
    auto menu = windows.takeMenu();
    EXPECT_EQ(menu.target, &widget("filter_cutoff"));
    // The header is the parameter's name cut to 64 characters, followed by a single arm item with
    // id 1.
    EXPECT_EQ(itemsOf(menu.menu), (std::vector<MenuItem>{header(name), item(1, "Learn MIDI CC")}));

    menu.answer(1);
    EXPECT_EQ(learn.getLearnParameterID(), "filter_cutoff");

    // Armed, the knob's menu says so and offers the way back instead of another arm.
    press("filter_cutoff", rightButton);
    // While armed, the status item (id 4) is disabled and cancel uses id 5.
    EXPECT_EQ(itemsOf(windows.takeMenu().menu),
              (std::vector<MenuItem>{header(name), item(4, "Waiting for a controller...", false),
                                     item(5, "Cancel learning")}));

    // The next controller that reaches the running processor is the knob's, and then moves it.
    juce::AudioBuffer<float> buffer(2, 512);
    // CC 21 arrives first and is bound, ending learning. CC 22 moves nothing, and CC 21 at 0 then
    // sets the cutoff to normalised 0.
    for (const auto& [controller, value] : {std::pair{21, 127}, std::pair{22, 64}, std::pair{21, 0}})
    {
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, controller, value), 0);
        processor.processBlock(buffer, midi);
        settleMessages();
    }
    EXPECT_EQ(learn.getCCForParameter("filter_cutoff"), 21);
    EXPECT_FALSE(learn.isLearning());
    EXPECT_FLOAT_EQ(normalisedValue(processor, "filter_cutoff"), 0.0f);

    press("filter_cutoff", rightButton);
    // Once mapped, the second entry is a disabled status with id 3.
    EXPECT_EQ(itemsOf(windows.takeMenu().menu)[1], item(3, "Mapped to CC 21", false));

    // Nothing that is not a parameter control has a learn menu.
    for (const auto* id : {"preset_name", "preset_save", "settings", "preset_prev"})
    {
        press(id, rightButton);
        EXPECT_TRUE(windows.menus.empty()) << id;
        EXPECT_TRUE(windows.choosers.empty()) << id;
    }
    // Checked first, so the next press really lands on the editor's bare background and not on a
    // widget.
    ASSERT_EQ(editor->getComponentAt(5, 848), editor.get());
    window->peer().press({5.0f, 848.0f}, rightButton);
    EXPECT_TRUE(windows.menus.empty());
}

TEST_F(EditorWiring, ARestoredStateShowsItsPresetName)
{
    presets.setCurrentPresetName("Saved In The Project");
    setPlain(processor, "filter_cutoff", 2345.0f);
    juce::MemoryBlock state;
    // The state is captured with the custom name and a 2345 cutoff.
    processor.getStateInformation(state);

    // The INIT button changes the shown name, so the restore below has to change it back.
    press("preset_init", leftButton);
    EXPECT_EQ(shownPresetName(), "INIT");
    processor.setStateInformation(state.getData(), (int)state.getSize());
    // Settling lets the restored name reach the display.
    settleMessages();
    EXPECT_EQ(shownPresetName(), "Saved In The Project");
    EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 2345.0f, 1.0f);

    // An editor opened on the restored processor shows it from the start.
    open();
    EXPECT_EQ(shownPresetName(), "Saved In The Project");
}
