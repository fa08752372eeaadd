#include "gui/look/WindowShadows.h"

#include "gui/EditorTestSupport.h"
#include "support/PlatformTestHelpers.h"

#include "foundation/RunsUnderWine.h"
#include "foundation/UserFolders.h"
#include "gui/menus/MenuSupport.h"
#include "gui/menus/SettingsMenu.h"
#include "gui/widgets/QorvChoiceSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace QorvTest;

TEST(WindowShadows, UnderWineTheLookAsksForNoShadowWindowsElsewhereItIsJuces)
{
    EXPECT_EQ(Qorv::Look::shadowlessLook(false), nullptr);
    auto* look = Qorv::Look::shadowlessLook(true);
    ASSERT_NE(look, nullptr);
    juce::LookAndFeel_V4 juces;
    EXPECT_EQ(look->getMenuWindowFlags() & juce::ComponentPeer::windowHasDropShadow, 0);
    EXPECT_EQ(look->getAlertBoxWindowFlags(),
              juces.getAlertBoxWindowFlags() & ~juce::ComponentPeer::windowHasDropShadow);
    juce::Component window;
    EXPECT_EQ(look->createDropShadowerForComponent(window), nullptr);
    // The windows themselves look as with JUCE's default look.
    for (const int id :
         std::initializer_list<int>{juce::PopupMenu::backgroundColourId, juce::PopupMenu::textColourId,
                                    juce::PopupMenu::highlightedBackgroundColourId,
                                    juce::AlertWindow::backgroundColourId, juce::AlertWindow::textColourId})
        EXPECT_EQ(look->findColour(id), juces.findColour(id)) << id;
}

namespace
{
// The desktop's windows (JUCE's shadow windows are among them) while something is shown, beyond those before.
class DesktopWindows
{
public:
    DesktopWindows() : before(juce::Desktop::getInstance().getNumComponents()) {}
    int added() const { return juce::Desktop::getInstance().getNumComponents() - before; }

    // The most there were at once while the messages posted so far were handled one by one: a menu may be closed by
    // an event still queued (a window manager's focus change), and its shadow windows would go with it.
    int mostAddedWhileSettling() const
    {
        int most = added();
        for (int i = 0; i < 500 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
            most = std::max(most, added());
        return std::max(most, added());
    }

private:
    int before;
};

void closeEverythingShown()
{
    juce::PopupMenu::dismissAllActiveMenus();
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    settleMessages();
}

juce::Component* shownMenuControlOf(const juce::Component& editor)
{
    for (auto* w : widgetsOf(editor))
        if (dynamic_cast<QorvEntryMenuControl*>(w) != nullptr && w->isShowing())
            return w;
    return nullptr;
}
} // namespace

// Shown on a display (tests/on-a-display.sh, openbox), each window QORV opens is one window of the desktop's: under
// Wine none of JUCE's four shadow windows around it, which the window manager frames as windows of their own (on
// Linux JUCE makes none).
TEST(WindowShadows, WindowsShownOnADisplayComeWithoutShadowWindows)
{
    {
        SystemTopWindow probe;
        if (probe.handle() == nullptr)
            GTEST_SKIP() << "no display with a window manager (DISPLAY unset)";
    }
    QORVAudioProcessor processor;
    QORVAudioProcessorEditor editor(processor, Qorv::getAssetsDirectory(), {});
    editor.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
    editor.setVisible(true);
    settleMessages();
    auto dialogs = Qorv::Menus::Dialogs::juceWindows(&editor);

    struct Case
    {
        const char* what;
        std::function<void()> show;
    };
    std::unique_ptr<juce::DocumentWindow> standaloneLike;
    const Case cases[] = {
        {"the gear's menu",
         [&]
         {
             auto* gear = editor.getWidget(Qorv::Layout::findRow("settings"));
             ASSERT_NE(gear, nullptr);
             click(*gear, 4.0f, 4.0f);
         }},
        {"a choice control's menu",
         [&]
         {
             auto* control = shownMenuControlOf(editor);
             ASSERT_NE(control, nullptr);
             click(*control, 4.0f, 4.0f);
         }},
        {"the About box", [&]
         { dialogs.tell(juce::MessageBoxIconType::InfoIcon, Qorv::Menus::aboutTitle(), Qorv::Menus::aboutMessage()); }},
        {"a question", [&] { dialogs.ask("Replace preset?", "It exists.", "Replace", [](bool) {}); }},
        {"a window with JUCE's title bar, as the standalone's",
         [&]
         {
             standaloneLike = std::make_unique<juce::DocumentWindow>("QORV", juce::Colours::black,
                                                                     juce::DocumentWindow::minimiseButton |
                                                                         juce::DocumentWindow::closeButton);
             Qorv::Look::leaveWithoutShadowWindows(*standaloneLike);
             standaloneLike->setBounds(100, 100, 400, 300);
             standaloneLike->setVisible(true);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DesktopWindows windows;
        c.show();
        EXPECT_EQ(windows.mostAddedWhileSettling(), 1) << (Qorv::runsUnderWine() ? "under Wine" : "on Linux");
        closeEverythingShown();
        standaloneLike.reset();
        settleMessages();
        EXPECT_EQ(windows.added(), 0);
    }
    editor.removeFromDesktop();
}

// The look's alert box is JUCE's own but for its shadow: the same size, with the text and the buttons in the same
// places.
TEST(WindowShadows, AnAlertBoxOfTheLookOnADisplayIsLaidOutAsJucesOwn)
{
    {
        SystemTopWindow probe;
        if (probe.handle() == nullptr)
            GTEST_SKIP() << "no display with a window manager (DISPLAY unset)";
    }
    const auto layoutOf = [](juce::LookAndFeel& look, int buttons)
    {
        std::unique_ptr<juce::AlertWindow> box(
            look.createAlertWindow(Qorv::Menus::aboutTitle(), Qorv::Menus::aboutMessage(), "Replace", "Cancel", {},
                                   juce::MessageBoxIconType::InfoIcon, buttons, nullptr));
        std::vector<juce::Rectangle<int>> places{box->getBounds()};
        for (auto* child : box->getChildren())
            places.push_back(child->getBounds());
        return places;
    };
    for (const int buttons : {1, 2})
        EXPECT_EQ(layoutOf(*Qorv::Look::shadowlessLook(true), buttons),
                  layoutOf(juce::LookAndFeel::getDefaultLookAndFeel(), buttons))
            << buttons << " buttons";
}
