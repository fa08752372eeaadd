#include "gui/menus/MenuSupport.h"

#include "gui/look/MenuLook.h"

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
} // namespace

Dialogs Dialogs::juceWindows(juce::Component* associated)
{
    Dialogs dialogs;
    juce::Component::SafePointer<juce::Component> parent(associated);
    dialogs.tell = [parent](juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
    { juce::AlertWindow::showMessageBoxAsync(icon, title, message, "OK", parent.getComponent()); };

    dialogs.ask = [parent](const juce::String& title, const juce::String& message, const juce::String& yesText,
                           std::function<void(bool)> answer)
    {
        juce::AlertWindow::showOkCancelBox(
            juce::MessageBoxIconType::QuestionIcon, title, message, yesText, "Cancel", parent.getComponent(),
            juce::ModalCallbackFunction::create([answer](int result) { answer(result == 1); }));
    };
    dialogs.menu = showMenuAt;
    dialogs.chooseFile = [](juce::FileChooser& chooser, int flags, std::function<void(const juce::File&)> onChosen)
    {
        chooser.launchAsync(flags,
                            [onChosen](const juce::FileChooser& closed)
                            {
                                if (const auto file = closed.getResult(); file != juce::File())
                                    onChosen(file);
                            });
    };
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
