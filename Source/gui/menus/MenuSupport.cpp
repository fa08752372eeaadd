#include "gui/menus/MenuSupport.h"

#include "gui/look/WindowShadows.h"

namespace Qorv::Menus
{
namespace
{
void showMenuAt(juce::PopupMenu menu, juce::Component& target, std::function<void(int)> onResult, int minimumWidth)
{
    Look::applyMenuLook(menu);
    auto options = juce::PopupMenu::Options().withTargetComponent(&target);
    if (minimumWidth > 0)
        options = options.withMinimumWidth(minimumWidth);
    menu.showMenuAsync(options, std::move(onResult));
}

// The open file chooser, which must live until its dialog calls back and no longer than the dialogs that opened it.
// The buttons act on the press; a dialog shown before the release waits for it: under Wine a system dialog that
// appears while the button is still down leaves the editor deaf to its next click once the dialog has closed.
class FileChooserSlot : private juce::Timer
{
public:
    explicit FileChooserSlot(juce::Component* associated) : owner(associated) {}
    ~FileChooserSlot() override { stopTimer(); }

    void show(const FileDialog& dialog, std::function<void(const juce::File&)> onChosen)
    {
        stopTimer();
        // A new dialog replaces, and so closes, the one before.
        chooser.reset();
        shown = dialog;
        chosen = std::move(onChosen);
        if (mouseButtonDown())
            startTimer(20);
        else
            launch();
    }

private:
    static bool mouseButtonDown() { return juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown(); }

    void timerCallback() override
    {
        if (mouseButtonDown())
            return;
        stopTimer();
        launch();
    }

    void launch()
    {
        // The system's dialog belongs to the window that holds the owner (the standalone's, or the host's that holds
        // the plug-in's editor): it opens over that window and stays in front of it until it closes. JUCE's own
        // dialog is given no parent: with one, it would be drawn inside the editor rather than as a window of its own.
        auto* parent = shown.systemDialog ? owner.getComponent() : nullptr;
        chooser = std::make_unique<juce::FileChooser>(shown.title, shown.folder, shown.filters, shown.systemDialog,
                                                      false, parent);
        chooser->launchAsync(shown.flags,
                             [onChosen = chosen](const juce::FileChooser& closed)
                             {
                                 if (const auto file = closed.getResult(); file != juce::File())
                                     onChosen(file);
                             });
    }

    juce::Component::SafePointer<juce::Component> owner;
    std::unique_ptr<juce::FileChooser> chooser;
    FileDialog shown;
    std::function<void(const juce::File&)> chosen;
};
} // namespace

bool usesSystemFileDialogs()
{
#if JUCE_LINUX || JUCE_BSD
    return false;
#else
    return true;
#endif
}

Dialogs Dialogs::juceWindows(juce::Component* associated)
{
    Dialogs dialogs;
    juce::Component::SafePointer<juce::Component> parent(associated);
    dialogs.tell = [parent](juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
    {
        Look::showAlertAsync(juce::MessageBoxOptions()
                                 .withIconType(icon)
                                 .withTitle(title)
                                 .withMessage(message)
                                 .withButton("OK")
                                 .withAssociatedComponent(parent.getComponent()),
                             {});
    };

    dialogs.ask = [parent](const juce::String& title, const juce::String& message, const juce::String& yesText,
                           std::function<void(bool)> answer)
    {
        Look::showAlertAsync(juce::MessageBoxOptions()
                                 .withIconType(juce::MessageBoxIconType::QuestionIcon)
                                 .withTitle(title)
                                 .withMessage(message)
                                 .withButton(yesText)
                                 .withButton("Cancel")
                                 .withAssociatedComponent(parent.getComponent()),
                             [answer](int result) { answer(result == 1); });
    };
    dialogs.menu = showMenuAt;
    auto slot = std::make_shared<FileChooserSlot>(associated);
    dialogs.chooseFile = [slot](const FileDialog& dialog, std::function<void(const juce::File&)> onChosen)
    { slot->show(dialog, std::move(onChosen)); };
    return dialogs;
}

Dialogs Dialogs::orJuceWindows(Dialogs given, juce::Component* associated)
{
    auto own = juceWindows(associated);
    if (!given.tell)
        given.tell = std::move(own.tell);
    if (!given.ask)
        given.ask = std::move(own.ask);
    if (!given.menu)
        given.menu = std::move(own.menu);
    if (!given.chooseFile)
        given.chooseFile = std::move(own.chooseFile);
    return given;
}

} // namespace Qorv::Menus
