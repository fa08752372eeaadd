#pragma once

#include "gui/menus/MenuSupport.h"

// Each oscillator's wavetable chooser: the menu that its table name display opens and its previous and next
// buttons. Both set the oscillator's table parameter, each change one whole gesture for the host.
//
// How the editor wires it: one WavetableBrowser per oscillator, with the parameter tree, the processor's bank names,
// the table parameter's identifier and the editor as owner:
//     osc1Tables = std::make_unique<Qorv::Menus::WavetableBrowser>(
//         processor.getParameterTree(), processor.getWavetableBank().getTableNames(), "osc1_wt_table", *this);
//     name display click:    [this] { osc1Tables->showMenu(*osc1TableName); }
//     previous/next buttons: [this] { osc1Tables->step(-1); }  and  [this] { osc1Tables->step(+1); }
// The menu calls back only while this unit and its owner are alive.
namespace Qorv::Menus
{
// The table parameters reach indexes 0 to 63, and the bank holds no more tables than that.
inline constexpr int reachableTables = 64;

// One item per table (id = index + 1), the one at current ticked.
juce::PopupMenu buildWavetableMenu(const juce::StringArray& names, int current);

// The table a step button goes to from current: stepping over the reachable tables of the bank with wrap-around
// (a current index past them, set by a host, wraps by the remainder). -1 when there is no table.
int steppedTableIndex(int current, int step, int bankSize);

class WavetableBrowser
{
public:
    // The menu defaults to JUCE's own.
    WavetableBrowser(juce::AudioProcessorValueTreeState& tree, juce::StringArray tableNames,
                     const juce::String& tableParameterID, juce::Component& owner, Dialogs dialogs = {});
    ~WavetableBrowser();

    void showMenu(juce::Component& nameDisplay);
    // The result of a menu shown by showMenu (0: dismissed, nothing written).
    void handleMenuResult(int itemId);
    // What showMenu hands to the menu: handleMenuResult, as long as this unit and its owner are alive.
    std::function<void(int)> menuResultCallback();

    // One click of the previous (-1) or next (+1) button.
    void step(int direction);

    // The table the parameter selects now (nearest index).
    int currentTable() const;
    const juce::String& getParameterID() const noexcept { return parameterID; }

private:
    void select(int table);

    juce::AudioProcessorValueTreeState& tree;
    const juce::StringArray names;
    const juce::String parameterID;
    juce::Component& owner;
    Dialogs dialogs;

    JUCE_DECLARE_WEAK_REFERENCEABLE(WavetableBrowser)
    JUCE_DECLARE_NON_COPYABLE(WavetableBrowser)
};
} // namespace Qorv::Menus
