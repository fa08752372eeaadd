#include "support/OffscreenWindow.h"
#include "support/PlatformTestHelpers.h"
#include "support/TestHelpers.h"

#include "gui/PluginEditor.h"
#include "gui/layout/EditorLayout.h"
#include "gui/menus/PresetMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace QorvTest;

namespace
{
// A left press and release at the centre of one of the editor's widgets, through its window's own dispatch.
void click(QORVAudioProcessorEditor& editor, const char* widgetId)
{
    auto* widget = editor.getWidget(Qorv::Layout::findRow(widgetId));
    ASSERT_NE(widget, nullptr) << widgetId;
    auto* peer = editor.getPeer();
    ASSERT_NE(peer, nullptr);
    pressThrough(*peer, widget->getBounds().getCentre().toFloat(),
                 juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
}

struct DialogCase
{
    const char* title;
    // Opens the dialog as the user does, from the editor in its window.
    void (*open)(QORVAudioProcessorEditor& editor, QORVAudioProcessor& processor,
                 std::unique_ptr<Qorv::Menus::PresetBrowser>& browser);
};

void PrintTo(const DialogCase& dialog, std::ostream* out)
{
    *out << dialog.title;
}

class FileDialogOwner : public ::testing::TestWithParam<DialogCase>
{
};
} // namespace

// Windows' own file dialog belongs to the top-level window that holds the editor: the host's window for a plug-in
// (whose editor window is a child of the host's, as here), the standalone's own window. It opens over that window and
// stays in front of it when the window is brought forward, which takes no input while the dialog is open; Cancel
// closes it, gives the window its input back and chooses nothing.
TEST_P(FileDialogOwner, TheDialogBelongsToTheWindowThatHoldsTheEditor)
{
    if (!Qorv::Menus::usesSystemFileDialogs())
        GTEST_SKIP() << "no system file dialog here: QORV shows JUCE's own";
    // Large enough to show the editor's header, where SAVE is.
    SystemTopWindow host(900, 120);
    if (host.handle() == nullptr)
        GTEST_SKIP() << "no display with a window manager (DISPLAY unset)";

    QORVAudioProcessor processor;
    QORVAudioProcessorEditor editor(processor);
    std::unique_ptr<Qorv::Menus::PresetBrowser> browser;
    editor.setVisible(true);
    editor.addToDesktop(0, host.handle());

    GetParam().open(editor, processor, browser);
    void* dialog = nullptr;
    ASSERT_TRUE(runMessagesUntil([&] { return (dialog = SystemDialogs::findShown(GetParam().title)) != nullptr; },
                                 std::chrono::seconds(20)))
        << "no window titled " << GetParam().title;

    EXPECT_EQ(SystemDialogs::rootOwnerOf(dialog), host.handle());
    EXPECT_TRUE(SystemDialogs::isAbove(dialog, host.handle()));
    EXPECT_FALSE(SystemDialogs::takesInput(host.handle()));
    SystemDialogs::bringToTop(host.handle());
    pumpMessages();
    EXPECT_TRUE(SystemDialogs::isAbove(dialog, host.handle()));

    SystemDialogs::cancel(dialog);
    EXPECT_TRUE(runMessagesUntil([&] { return SystemDialogs::findShown(GetParam().title) == nullptr; },
                                 std::chrono::seconds(20)));
    EXPECT_TRUE(runMessagesUntil([&] { return SystemDialogs::takesInput(host.handle()); }, std::chrono::seconds(20)));
    EXPECT_TRUE(processor.getPresetManager().getUserPresets().empty());
    editor.removeFromDesktop();
}

INSTANTIATE_TEST_SUITE_P(
    PresetDialogs, FileDialogOwner,
    ::testing::Values(DialogCase{"Save QORV preset",
                                 [](QORVAudioProcessorEditor& editor, QORVAudioProcessor&,
                                    std::unique_ptr<Qorv::Menus::PresetBrowser>&) { click(editor, "preset_save"); }},
                      // The browser the preset menu's "Browse for preset..." calls, owned by the editor as the
                      // editor's own is.
                      DialogCase{"Load QORV preset",
                                 [](QORVAudioProcessorEditor& editor, QORVAudioProcessor& processor,
                                    std::unique_ptr<Qorv::Menus::PresetBrowser>& browser)
                                 {
                                     browser = std::make_unique<Qorv::Menus::PresetBrowser>(
                                         processor, processor.getPresetManager(), editor);
                                     browser->openLoadChooser();
                                 }}),
    [](const auto& info) { return std::string(info.index == 0 ? "Save" : "BrowseForPreset"); });
