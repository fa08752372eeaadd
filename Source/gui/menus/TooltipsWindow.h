#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Qorv::Menus
{
// The framework's tooltip window over the editor, which gives no tip while the system's pointer is outside the
// editor on screen. The framework takes the component under the mouse from the last mouse event its window had, and
// the tip's place from where the pointer really is. Under Wine the window never learns that the pointer has left it:
// Wine's leave message comes, but the framework reads the pointer's place from it, and Wine stamps it with the last
// place it saw inside the window. A tip shown then stays beside its widget, and after a click the widget's tip shows
// once the pointer rests outside, pinned to the editor's nearest edge. Asking the system where the pointer is costs
// one position query per look (eight a second), and none while the component under the mouse has no tip.
class EditorTooltipWindow : public juce::TooltipWindow
{
public:
    // Where the pointer is on screen, in the editor's logical screen coordinates.
    using PointerPosition = std::function<juce::Point<int>()>;

    // The system's own answer (juce::Desktop's, asked afresh every time).
    static juce::Point<int> systemPointer();

    EditorTooltipWindow(juce::Component& editor, int delayMs, PointerPosition pointer = systemPointer);

    // No tip while the pointer is outside the editor; the framework's answer otherwise. A tip already shown then
    // hides at the window's next look.
    juce::String getTipFor(juce::Component& component) override;

protected:
    // The framework's answer: the component's tip, none while a button is down, another program is in front or a
    // modal window blocks the component.
    virtual juce::String frameworkTipFor(juce::Component& component);

private:
    juce::Component& editor;
    PointerPosition pointer;

    JUCE_DECLARE_NON_COPYABLE(EditorTooltipWindow)
};
} // namespace Qorv::Menus
