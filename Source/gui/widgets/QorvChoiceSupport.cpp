/*
 * Shares parameter binding, menu building and result handling between the choice widgets. A
 * control binds in its constructor and keeps the plain value the attachment sends. A left press
 * builds the entry menu from the entries and the current entry, then shows it asynchronously with
 * the menu look applied. The chosen id comes back through a SafePointer callback to onMenuResult,
 * which turns it into an index and writes it as one complete gesture.
 */
#include "gui/widgets/QorvChoiceSupport.h"

#include "gui/look/WindowShadows.h"

namespace Qorv::ChoiceSupport
{
std::unique_ptr<juce::ParameterAttachment> attach(juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                                                  std::function<void(float)> onPlainValue)
{
    auto* parameter = tree.getParameter(id);
    if (parameter == nullptr)
        return {};
    // No undo manager is given, and sendInitialUpdate calls back now with the current value, so
    // the widget shows the right entry from its first paint.
    auto attachment = std::make_unique<juce::ParameterAttachment>(*parameter, std::move(onPlainValue), nullptr);
    attachment->sendInitialUpdate();
    return attachment;
}

juce::String parameterName(juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    if (auto* parameter = tree.getParameter(id))
        return parameter->getName(64);
    return {};
}

juce::PopupMenu buildEntryMenu(const juce::StringArray& entries, int currentEntry, const juce::String& header)
{
    juce::PopupMenu menu;
    if (header.isNotEmpty())
        menu.addSectionHeader(header);
    for (int i = 0; i < entries.size(); ++i)
        menu.addItem(i + 1, entries[i], true, i == currentEntry);
    return menu;
}

void applyEntryResult(juce::ParameterAttachment* attachment, int result)
{
    // Subtracting 1 turns the item id back into an entry index; a result of 0 or below writes
    // nothing.
    if (attachment != nullptr && result > 0)
        attachment->setValueAsCompleteGesture((float)(result - 1));
}
} // namespace Qorv::ChoiceSupport

void QorvMenuWidget::showMenu(juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                              std::function<void(int)> onResult)
{
    // Every menu shown through this path gets the menu look first.
    Qorv::Look::applyMenuLook(menu);
    menu.showMenuAsync(options, std::move(onResult));
}

QorvEntryMenuControl::QorvEntryMenuControl(juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                                           juce::StringArray entryTexts, MenuStyle style)
    : entries(std::move(entryTexts)), menuStyle(std::move(style))
{
    // When the identifier names no parameter, attachment stays null and onMenuResult writes
    // nothing.
    attachment = Qorv::ChoiceSupport::attach(tree, id, [this](float v) { onParameterValue(v); });
}

void QorvEntryMenuControl::onParameterValue(float plainValue)
{
    storedValue = plainValue;
    repaint();
}

juce::PopupMenu QorvEntryMenuControl::buildMenu() const
{
    return Qorv::ChoiceSupport::buildEntryMenu(entries, currentEntry(), menuStyle.header);
}

void QorvEntryMenuControl::onMenuResult(int result)
{
    Qorv::ChoiceSupport::applyEntryResult(attachment.get(), result);
}

void QorvEntryMenuControl::mouseDown(const juce::MouseEvent& e)
{
    // The right button belongs to the editor's MIDI-learn menu.
    if (e.mods.isPopupMenu())
        return;
    auto options = juce::PopupMenu::Options().withTargetComponent(this);
    // Unless the style asks for it, the menu keeps its natural width.
    if (menuStyle.asWideAsControl)
        options = options.withMinimumWidth(getWidth());
    // The callback holds a SafePointer, so a result that arrives after this control is deleted
    // does nothing.
    showMenu(buildMenu(), options, resultCallback(*this, &QorvEntryMenuControl::onMenuResult));
}
