#pragma once

#include "parameters/ParameterChoices.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// What the choice controls and the modulation-slot selectors share: the binding to a parameter, the entry menu and
// its result, and a safe way to receive that result. The entry a stored value names is Qorv::choiceEntryOf.
namespace Qorv::ChoiceSupport
{
// Binds a callback to the parameter that the identifier names and sends it the current value at once. Returns
// nothing when the identifier names no parameter: the widget then keeps its resting state and edits nothing.
std::unique_ptr<juce::ParameterAttachment> attach(juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                                                  std::function<void(float)> onPlainValue);

// The parameter's name as widgets show it (at most 64 characters), empty when the identifier names no parameter.
juce::String parameterName(juce::AudioProcessorValueTreeState& tree, const juce::String& id);

// The entry menu: an optional section header, then one item per entry with id = index + 1 (0 stays "dismissed"),
// the current entry ticked.
juce::PopupMenu buildEntryMenu(const juce::StringArray& entries, int currentEntry, const juce::String& header = {});

// A chosen item selects its entry as one complete gesture (nothing when it is the current one); a dismissed menu
// (result 0) or a missing binding changes nothing.
void applyEntryResult(juce::ParameterAttachment* attachment, int result);
} // namespace Qorv::ChoiceSupport

// Base of the widgets that open an entry menu. The menu is shown asynchronously, so the editor may be closed while it
// is open; JUCE then dismisses it and still calls back (with 0). The callback holds only a safe pointer and does
// nothing once its widget is gone.
class QorvMenuWidget : public juce::Component, public juce::SettableTooltipClient
{
public:
    // Shows the menu; tests replace it to take the menu, its options and its callback without a window.
    virtual void showMenu(juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                          std::function<void(int)> onResult);

protected:
    template <typename Widget>
    static std::function<void(int)> resultCallback(Widget& widget, void (Widget::*handler)(int))
    {
        return [safe = juce::Component::SafePointer<Widget>(&widget), handler](int result)
        {
            if (auto* alive = safe.getComponent())
                (alive->*handler)(result);
        };
    }
};

// A control bound to one choice parameter whose click offers all of its entries in a menu; a chosen entry becomes the
// parameter's value as one complete gesture. Subclasses draw it and set its identity (component ID, tooltip).
class QorvEntryMenuControl : public QorvMenuWidget
{
public:
    struct MenuStyle
    {
        juce::String header;          // a section header above the entries, none when empty
        bool asWideAsControl = false; // the menu at least as wide as the control
    };

    void mouseDown(const juce::MouseEvent& e) override;

    void onParameterValue(float plainValue);
    juce::PopupMenu buildMenu() const;
    void onMenuResult(int result);

    int currentEntry() const { return Qorv::choiceEntryOf(storedValue); }
    const juce::StringArray& getEntries() const { return entries; }

protected:
    QorvEntryMenuControl(juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::StringArray entries,
                         MenuStyle style);

private:
    const juce::StringArray entries;
    const MenuStyle menuStyle;
    float storedValue = 0.0f;
    std::unique_ptr<juce::ParameterAttachment> attachment;
};
