/*
 * Builds the wavetable menu and works out where a step lands, and drives one oscillator's table
 * parameter through WavetableBrowser. Reads take the table parameter's raw value rounded to the
 * nearest index. Writes go through select, which wraps each one in a begin/end gesture pair. The
 * menu's result comes back asynchronously through guardedResult, bound to this browser and its
 * owner, and reaches handleMenuResult, which checks the item id before it selects anything.
 */
#include "gui/menus/WavetableMenu.h"

#include "engine/wavetable/WavetableBank.h"
#include "foundation/SafeMath.h"

namespace Qorv::Menus
{
static_assert(reachableTables == WavetableBank::maxTables, "the bank holds exactly the reachable tables");

juce::PopupMenu buildWavetableMenu(const juce::StringArray& names, int current)
{
    juce::PopupMenu menu;
    for (int i = 0; i < names.size(); ++i)
        menu.addItem(i + 1, names[i], true, i == current);
    return menu;
}

int steppedTableIndex(int current, int step, int bankSize)
{
    // The step wraps over the smaller of the bank and the reachable range, so a bank of 0 (or a
    // negative size) yields -1 and nothing is written.
    const int n = juce::jmin(bankSize, reachableTables);
    if (n <= 0)
        return -1;
    // The C++ remainder keeps the sign of its left operand, so the outer "n +" and second modulo
    // bring it back into 0..n-1: n = 64, current 0, step -1 gives (64 + -1) % 64 = 63, and current
    // 63, step +1 gives (64 + 0) % 64 = 0.
    return (n + (current + step) % n) % n;
}

WavetableBrowser::WavetableBrowser(juce::AudioProcessorValueTreeState& t, juce::StringArray tableNames,
                                   const juce::String& tableParameterID, juce::Component& o, Dialogs d)
    : tree(t), names(std::move(tableNames)), parameterID(tableParameterID), owner(o),
      dialogs(Dialogs::orJuceWindows(std::move(d), &o))
{
}

WavetableBrowser::~WavetableBrowser() = default;

int WavetableBrowser::currentTable() const
{
    // A null raw value means the identifier names no parameter, and the browser then treats table
    // 0 as current.
    const auto* raw = tree.getRawParameterValue(parameterID);
    if (raw == nullptr)
        return 0;
    // The parameter's own range bounds the value; a non-finite one reads as table 0, as the voices read it.
    return (int)(clampFinite(raw->load(), 0.0f, (float)(reachableTables - 1)) + 0.5f);
}

void WavetableBrowser::showMenu(juce::Component& nameDisplay)
{
    if (names.isEmpty())
        return;
    // With no names there is nothing to offer, so no menu opens; otherwise the current table is
    // ticked.
    dialogs.menu(buildWavetableMenu(names, currentTable()), nameDisplay, menuResultCallback(), 0);
}

std::function<void(int)> WavetableBrowser::menuResultCallback()
{
    return guardedResult(*this, owner, [](WavetableBrowser& self, int itemId) { self.handleMenuResult(itemId); });
}

void WavetableBrowser::handleMenuResult(int itemId)
{
    // Item ids are index + 1, so a dismissed menu (0) becomes -1 and fails the bound check, as do
    // ids past the names or the reachable range.
    const int table = itemId - 1;
    if (juce::isPositiveAndBelow(table, juce::jmin(names.size(), reachableTables)))
        select(table);
}

void WavetableBrowser::step(int direction)
{
    // Only an empty bank gives -1, and then nothing is selected.
    if (const int table = steppedTableIndex(currentTable(), direction, names.size()); table >= 0)
        select(table);
}

void WavetableBrowser::select(int table)
{
    auto* parameter = tree.getParameter(parameterID);
    if (parameter == nullptr)
        return;
    // One begin/end pair around the single write, so the host records each click or menu choice as
    // one change; convertTo0to1 turns the plain index into the normalised value the host stores.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(parameter->convertTo0to1((float)table));
    parameter->endChangeGesture();
}
} // namespace Qorv::Menus
