#include "gui/menus/MenuSupport.h"

namespace Qorv::Menus
{
Dialogs Dialogs::alertWindows(juce::Component* associated)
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
    return dialogs;
}

Dialogs Dialogs::orAlertWindows(Dialogs given, juce::Component* associated)
{
    return given.tell && given.ask ? std::move(given) : alertWindows(associated);
}

void notifyProgramChanged(juce::AudioProcessor& processor)
{
    processor.updateHostDisplay(juce::AudioProcessor::ChangeDetails().withProgramChanged(true));
}

void showMenuAt(juce::PopupMenu menu, juce::Component& target, std::function<void(int)> onResult, int minimumWidth)
{
    auto options = juce::PopupMenu::Options().withTargetComponent(&target);
    if (minimumWidth > 0)
        options = options.withMinimumWidth(minimumWidth);
    menu.showMenuAsync(options, std::move(onResult));
}
} // namespace Qorv::Menus
