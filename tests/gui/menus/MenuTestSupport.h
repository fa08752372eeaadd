/*
 * Reads a juce::PopupMenu into comparable MenuItem values without showing it, offers builders for
 * the expected entries and a printer for gtest messages, and counts the program changes a
 * processor announces.
 */
#pragma once

#include "support/PresetTestHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Reading a menu's items without showing it, and watching what the host is told.
namespace QorvTest
{
// Headers and separators are built with id 0 and enabled, unticked flags, so an expected entry
// equals one read by itemsOf only when all five fields match.
struct MenuItem
{
    enum class Kind
    {
        item,
        header,
        separator
    };
    Kind kind = Kind::item;
    int id = 0;
    juce::String text;
    bool enabled = true, ticked = false;

    bool operator==(const MenuItem& o) const
    {
        return kind == o.kind && id == o.id && text == o.text && enabled == o.enabled && ticked == o.ticked;
    }
};

inline MenuItem item(int id, const juce::String& text, bool enabled = true, bool ticked = false)
{
    return {MenuItem::Kind::item, id, text, enabled, ticked};
}
inline MenuItem header(const juce::String& text)
{
    return {MenuItem::Kind::header, 0, text, true, false};
}
inline MenuItem separator()
{
    return {MenuItem::Kind::separator, 0, {}, true, false};
}

inline std::vector<MenuItem> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& i = it.getItem();
        // Separator is tested first, then section header; every other entry keeps its id, text,
        // enabled and ticked state.
        if (i.isSeparator)
            items.push_back(separator());
        else if (i.isSectionHeader)
            items.push_back(header(i.text));
        else
            items.push_back(item(i.itemID, i.text, i.isEnabled, i.isTicked));
    }
    return items;
}

inline std::ostream& operator<<(std::ostream& out, const MenuItem& i)
{
    // Indexed by the Kind's underlying value, so this order must match the enum's.
    const char* kinds[] = {"item", "header", "separator"};
    return out << kinds[(int)i.kind] << " " << i.id << " \"" << i.text << "\"" << (i.enabled ? "" : " disabled")
               << (i.ticked ? " ticked" : "");
}

// Counts the program changes the processor announces to the host.
class ProgramChangeCounter : private juce::AudioProcessorListener
{
public:
    // Registers on construction and unregisters in the destructor, so the counter must not outlive
    // the processor.
    explicit ProgramChangeCounter(juce::AudioProcessor& p) : processor(p) { processor.addListener(this); }
    ~ProgramChangeCounter() override { processor.removeListener(this); }

    int count = 0;

private:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Only changes flagged as program changes count; parameter changes are ignored above.
        count += details.programChanged ? 1 : 0;
    }

    juce::AudioProcessor& processor;
};
} // namespace QorvTest
