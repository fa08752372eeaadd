#include "gui/menus/TooltipsWindow.h"

namespace Qorv::Menus
{
juce::Point<int> EditorTooltipWindow::systemPointer()
{
    return juce::Desktop::getMousePosition();
}

EditorTooltipWindow::EditorTooltipWindow(juce::Component& e, int delayMs, PointerPosition p)
    : juce::TooltipWindow(&e, delayMs), editor(e), pointer(std::move(p))
{
}

juce::String EditorTooltipWindow::getTipFor(juce::Component& component)
{
    auto tip = frameworkTipFor(component);
    // The framework's answer first: a component without a tip needs no question to the system.
    if (tip.isEmpty() || !editor.getScreenBounds().contains(pointer()))
        return {};
    return tip;
}

juce::String EditorTooltipWindow::frameworkTipFor(juce::Component& component)
{
    return juce::TooltipWindow::getTipFor(component);
}
} // namespace Qorv::Menus
