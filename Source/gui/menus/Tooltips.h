#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The editor's tooltips: a cream box with a dark outline and black text, below and to the right of the mouse and
// kept inside the editor, and the switch that shows or hides them for every editor opened later.
//
// How the editor wires it: one TooltipSwitch member over the editor, switched on from the settings file as the last
// step of the constructor; the settings menu flips it (SettingsMenu does that itself):
//     tooltips = std::make_unique<Qorv::Menus::TooltipSwitch>(*this);
//     tooltips->setEnabled(Qorv::Menus::TooltipSwitch::readSetting());
// The switch owns the look and feel and the tooltip window and destroys the window first.
namespace Qorv::Menus
{
class QorvTooltipLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 backgroundArgb = 0xfff5f1e6;
    static constexpr juce::uint32 textArgb = 0xff000000;
    static constexpr juce::uint32 outlineArgb = 0xff202020;

    QorvTooltipLookAndFeel();

    // The box for a tip: its text width plus 14 (at least 40) by the font height plus 8, 14 pixels right of and
    // below the mouse, moved (and if need be cut) to lie inside the parent area.
    static juce::Rectangle<int> boundsFor(const juce::String& tipText, juce::Point<int> mouse,
                                          juce::Rectangle<int> parentArea);

    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> mouse,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;

    static juce::Font tooltipFont();
};

class TooltipSwitch
{
public:
    static constexpr int delayMs = 700;

    // Tooltips start off; setEnabled(readSetting()) turns them on as the user left them.
    explicit TooltipSwitch(juce::Component& editor);
    ~TooltipSwitch();

    // On: a tooltip window over the editor (the one there is, if any), which shows no tip while the pointer is outside
    // the editor; off: none.
    void setEnabled(bool on);
    bool isEnabled() const noexcept { return enabled; }
    // While the editor is not shown there is no window either, whatever the switch: a tooltip window looks where
    // the mouse is eight times a second, shown or not. The switch stays as it is.
    void setEditorShown(bool shown);
    juce::TooltipWindow* getWindow() const noexcept { return window.get(); }

    // The stored choice; on when the settings file has none or cannot be read.
    static bool readSetting();
    // Stores the current choice at once, for every editor opened later. A file that cannot be written is not
    // reported: the running editor keeps the choice.
    void saveSetting() const;

private:
    juce::Component& editor;
    QorvTooltipLookAndFeel lookAndFeel; // declared before the window, which uses it
    std::unique_ptr<juce::TooltipWindow> window;
    bool enabled = false, editorShown = true;

    void update();

    JUCE_DECLARE_NON_COPYABLE(TooltipSwitch)
};
} // namespace Qorv::Menus
