#include "gui/look/WindowShadows.h"

#include "foundation/RunsUnderWine.h"

#include <utility>
#include <vector>

namespace Qorv::Look
{
namespace
{
struct ShadowlessLook : juce::LookAndFeel_V4
{
    int getMenuWindowFlags() override { return 0; }

    int getAlertBoxWindowFlags() override
    {
        return LookAndFeel_V4::getAlertBoxWindowFlags() & ~juce::ComponentPeer::windowHasDropShadow;
    }

    // What any other window of this look would be given as its shadow.
    std::unique_ptr<juce::DropShadower> createDropShadowerForComponent(juce::Component&) override { return {}; }

    // An alert box takes its flags from its own look, which would be the program's default: this one hands it itself.
    // JUCE's look lays the box out, then makes the box larger and moves its buttons; a new look lays it out afresh,
    // so those places are put back.
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType icon, int numButtons,
                                         juce::Component* associated) override
    {
        auto* box =
            LookAndFeel_V4::createAlertWindow(title, message, button1, button2, button3, icon, numButtons, associated);
        const auto bounds = box->getBounds();
        std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> places;
        for (auto* child : box->getChildren())
            places.emplace_back(child, child->getBounds());
        box->setLookAndFeel(this);
        box->setBounds(bounds);
        for (const auto& [child, place] : places)
            child->setBounds(place);
        return box;
    }
};
} // namespace

juce::LookAndFeel* shadowlessLook(bool underWine)
{
    if (!underWine)
        return nullptr;
    // Lives as long as the program: a menu or an alert box may still be open, and holding its look, when an editor
    // closes.
    static ShadowlessLook look;
    return &look;
}

void applyMenuLook(juce::PopupMenu& menu)
{
    if (auto* look = shadowlessLook(runsUnderWine()))
        menu.setLookAndFeel(look);
}

void leaveWithoutShadowWindows(juce::TopLevelWindow& window)
{
    // The window's own flag, not its look: its shadow is made with its native window, so a look given afterwards
    // would come too late, and its children (the editor) keep the look they draw with.
    if (shadowlessLook(runsUnderWine()) != nullptr)
        window.setDropShadowEnabled(false);
}

void leaveTheProgramWithoutShadowWindows(bool leave)
{
    if (auto* look = shadowlessLook(runsUnderWine()))
        juce::LookAndFeel::setDefaultLookAndFeel(leave ? look : nullptr);
}

void showAlertAsync(const juce::MessageBoxOptions& options, std::function<void(int)> onResult)
{
    if (!onResult)
        onResult = [](int) {};
    auto* look = shadowlessLook(runsUnderWine());
    if (look == nullptr)
    {
        juce::AlertWindow::showAsync(options, std::move(onResult));
        return;
    }
    // As JUCE's showAsync does with a look of its own choosing, rather than the associated component's.
    std::unique_ptr<juce::AlertWindow> box(look->createAlertWindow(
        options.getTitle(), options.getMessage(), options.getButtonText(0), options.getButtonText(1),
        options.getButtonText(2), options.getIconType(), options.getNumButtons(), options.getAssociatedComponent()));
    box->enterModalState(true, juce::ModalCallbackFunction::create(std::move(onResult)), true);
    box.release();
}
} // namespace Qorv::Look
