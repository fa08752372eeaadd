/*
 * Checks the editor's layout table `rows` against the design sheet from parseSheet, field by
 * field, after the helpers turn each row's enums, reads and arguments into the sheet's own text.
 * Further tests check several rules of the table. A row's id names a processor parameter exactly
 * when its widget edits one. Shown-row counts follow the page and the two oscillator modes. The
 * second oscillator's groups sit at fixed horizontal offsets from the first's. Choice buttons that
 * share an id, ordered by position, carry the captions the background prints. Each helper must
 * give exactly the sheet's string, for example a Lever with states 3 becomes "states 3".
 */
#include "support/TestHelpers.h"

#include "gui/layout/DesignSheet.h"
#include "gui/layout/EditorLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

using namespace Qorv::Layout;
using QorvTest::parseSheet;

namespace
{
std::string pageName(Page page)
{
    // Any page other than main and effects prints as "both".
    return page == Page::main ? "main" : page == Page::effects ? "effects" : "both";
}

std::string groupName(OscGroup group)
{
    switch (group)
    {
        case OscGroup::none:
            return "-";
        case OscGroup::osc1Sub:
            return "osc1sub";
        case OscGroup::osc1Wt:
            return "osc1wt";
        case OscGroup::osc2Sub:
            return "osc2sub";
        case OscGroup::osc2Wt:
            return "osc2wt";
    }
    // Every enumerator is handled above, so "?" comes back only for a value outside the enum.
    return "?";
}

std::string actionName(Action action)
{
    // The map is built once, on the first call; at() throws std::out_of_range for an action it
    // lacks, which fails the test instead of printing a wrong name.
    static const std::map<Action, std::string> names{{Action::none, "none"},
                                                     {Action::previousPreset, "previousPreset"},
                                                     {Action::nextPreset, "nextPreset"},
                                                     {Action::initialisePatch, "initialisePatch"},
                                                     {Action::savePreset, "savePreset"},
                                                     {Action::swapSnapshots, "swapSnapshots"},
                                                     {Action::toggleEffectsPage, "toggleEffectsPage"},
                                                     {Action::openSettings, "openSettings"},
                                                     {Action::stepWavetable, "stepWavetable"},
                                                     {Action::presetBrowser, "presetBrowser"},
                                                     {Action::wavetableBrowser, "wavetableBrowser"}};
    return names.at(action);
}

std::string format(const char* pattern, ...)
{
    // vsnprintf cuts its output at 127 characters plus the terminator, so a longer field would no
    // longer match the sheet.
    char buffer[128];
    va_list list;
    va_start(list, pattern);
    std::vsnprintf(buffer, sizeof(buffer), pattern, list);
    va_end(list);
    return buffer;
}

// The arguments of a row in the words of the sheet.
std::string describeArgs(const Row& row)
{
    const auto& a = row.args;
    std::vector<std::string> words;
    // Only the arguments that mean something for the widget's kind are written, in a fixed order;
    // kinds not listed add no words of their own.
    switch (row.widget)
    {
        case Widget::Knob:
            words.push_back(a.pointer == Pointer::large ? "pointer large" : "pointer small");
            break;
        case Widget::Lever:
            words.push_back(format("states %d", a.states));
            break;
        case Widget::ChoiceButton:
            words.push_back(format("choice %d", a.choice));
            break;
        case Widget::StepSelector:
            words.push_back(a.formatter == Formatter::syncRate ? "format sync" : "format none");
            break;
        case Widget::ToggleButton:
            // %08x prints the colour as eight hex digits and %g drops trailing zeros, so a
            // threshold of 0.5 prints "0.5" and an on value of 1.0 prints "1".
            words.push_back(format("toggle %08x %g %g %g", a.colour, a.threshold, a.offValue, a.onValue));
            break;
        case Widget::Led:
            words.push_back(format("colour %08x", a.colour));
            break;
        case Widget::TextDisplay:
            // The pattern ends in a space, so "noclick" or "click <action>" follows the refresh
            // rate with one space between.
            words.push_back(format("text %08x %g %d ", a.colour, a.fontHeight, a.refreshPerSecond) +
                            (a.action == Action::none ? "noclick" : "click " + actionName(a.action)));
            break;
        case Widget::Meter:
            words.push_back(format("meter %g %g %08x", a.lowDb, a.highDb, a.colour));
            break;
        case Widget::ActionButton:
            words.push_back("action " + actionName(a.action));
            // Only a stepWavetable action writes its step; any other action leaves the step out.
            if (a.action == Action::stepWavetable)
                words.push_back(format("step %d", a.step));
            break;
        case Widget::ModSource:
        case Widget::ModDest:
            words.push_back(format("slot %d", a.slot));
            break;
        default:
            break;
    }
    // A positive timer is appended after the kind's own words for any widget, including those with
    // none.
    if (a.timerMs > 0)
        words.push_back(format("timer %d", a.timerMs));
    std::string joined;
    for (const auto& w : words)
        joined += (joined.empty() ? "" : " ") + w;
    // Words are joined by single spaces; a row with no words, such as a Slider with no timer,
    // gives "-".
    return joined.empty() ? "-" : joined;
}

std::string describeReads(const Row& row)
{
    std::string joined;
    // Empty entries are skipped, so reads of "a", "" and "b" give "a,b", and a row that reads
    // nothing gives "-".
    for (auto id : row.args.reads)
        if (!id.empty())
            joined += (joined.empty() ? "" : ",") + std::string(id);
    return joined.empty() ? "-" : joined;
}

bool isParameterControl(Widget widget)
{
    // These are the kinds whose id must be a processor parameter; the bindings test pairs this
    // list with the parameter tree.
    switch (widget)
    {
        case Widget::Knob:
        case Widget::Slider:
        case Widget::Lever:
        case Widget::StepSelector:
        case Widget::ToggleButton:
        case Widget::Led:
        case Widget::ChoiceButton:
        case Widget::Dropdown:
        case Widget::WaveDropdown:
        case Widget::ModSource:
        case Widget::ModDest:
            return true;
        default:
            return false;
    }
}
} // namespace

TEST(EditorLayout, EveryRowMatchesTheDesignSheet)
{
    const auto sheet = parseSheet();
    // Both sizes are asserted first so that index i pairs each sheet row with a layout row without
    // reading past either end.
    ASSERT_EQ(sheet.size(), 188u);
    ASSERT_EQ(rows.size(), 188u);
    for (size_t i = 0; i < sheet.size(); ++i)
    {
        const auto& expected = sheet[i];
        const auto& row = rows[i];
        SCOPED_TRACE("row " + std::to_string(expected.number));
        // Sheet numbers start at 1 and run without gaps, in the same order as the table.
        EXPECT_EQ(expected.number, (int)i + 1);
        EXPECT_EQ(std::string(className(row.widget)), expected.className);
        EXPECT_EQ(std::string(row.id), expected.id);
        EXPECT_EQ(describeReads(row), expected.reads);
        // Bounds are compared as the sheet writes them, "x y w h".
        EXPECT_EQ(format("%d %d %d %d", row.bounds.x, row.bounds.y, row.bounds.w, row.bounds.h), expected.bounds);
        EXPECT_EQ(pageName(row.page), expected.page);
        EXPECT_EQ(groupName(row.group), expected.group);
        EXPECT_EQ(describeArgs(row), expected.args);
        EXPECT_EQ(std::string(row.tooltip), expected.tooltip);
    }
}

TEST(EditorLayout, BindingsNameParametersAndRolesNeverDo)
{
    QORVAudioProcessor processor;
    // A null result from the tree means no parameter has that id.
    const auto isParameter = [&](std::string_view id)
    { return processor.getParameterTree().getParameter(juce::String(std::string(id))) != nullptr; };

    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.id));
        // A role that named a parameter would lead the MIDI-learn menu, which finds parameters by component ID, to
        // a control that does not edit it.
        EXPECT_EQ(isParameter(row.id), isParameterControl(row.widget));
        for (auto id : row.args.reads)
        {
            if (!id.empty())
            {
                // Each non-empty read must name a real parameter, whatever the widget.
                EXPECT_TRUE(isParameter(id)) << id;
            }
        }
    }
}

TEST(EditorLayout, VisibilityFollowsPageAndOscillatorModes)
{
    struct Case
    {
        bool effects;
        int osc1Mode, osc2Mode;
        int shown;
    };
    // With both modes at 0 the main page shows 129 rows; setting either oscillator to mode 1 shows
    // 3 fewer (126), both 6 fewer (123); the effects page shows 54 whatever the modes.
    for (const auto& c : {Case{false, 0, 0, 129}, Case{false, 1, 0, 126}, Case{false, 0, 1, 126},
                          Case{false, 1, 1, 123}, Case{true, 0, 0, 54}, Case{true, 1, 1, 54}})
    {
        int shown = 0;
        for (const auto& row : rows)
            shown += isShown(row, c.effects, c.osc1Mode, c.osc2Mode) ? 1 : 0;
        EXPECT_EQ(shown, c.shown) << c.effects << " " << c.osc1Mode << " " << c.osc2Mode;
    }

    // The two page counts add up to 211, more than the 188 rows, so some rows are returned for
    // both pages.
    EXPECT_EQ(rowsOfPage(Page::main).size(), 157u);
    EXPECT_EQ(rowsOfPage(Page::effects).size(), 54u);
    EXPECT_EQ(rowsOfGroup(OscGroup::osc1Sub).size(), 17u);
    EXPECT_EQ(rowsOfGroup(OscGroup::osc2Wt).size(), 14u);
    // The mode levers stay on the main page whatever the mode.
    EXPECT_EQ(rows[(size_t)findRow("osc1_mode")].group, OscGroup::none);
    // findRow gives the index used to reach rows, here the twentieth row, and -1 when no row has
    // the id.
    EXPECT_EQ(findRow("osc2_mode"), 19);
    EXPECT_EQ(findRow("no_such_widget"), -1);
}

TEST(EditorLayout, OscillatorTwoMirrorsOscillatorOne)
{
    // The second oscillator's groups sit 449 (subtractive) and 452 (wavetable) pixels to the right, except the
    // wavetable octave, semi and fine, which share the places of the subtractive copies.
    const auto a = rowsOfGroup(OscGroup::osc1Sub), b = rowsOfGroup(OscGroup::osc2Sub);
    const auto c = rowsOfGroup(OscGroup::osc1Wt), d = rowsOfGroup(OscGroup::osc2Wt);
    // Groups are paired by their order in the lists, so equal sizes are asserted before indexing
    // both.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(c.size(), d.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(rows[(size_t)b[i]].bounds.x - rows[(size_t)a[i]].bounds.x, 449) << rows[(size_t)a[i]].id;
    for (size_t i = 0; i < c.size(); ++i)
    {
        const auto& one = rows[(size_t)c[i]];
        // The ids are compared by content with the literals.
        const bool sharedPlace = one.id == "osc1_octave" || one.id == "osc1_semi" || one.id == "osc1_fine";
        EXPECT_EQ(rows[(size_t)d[i]].bounds.x - one.bounds.x, sharedPlace ? 449 : 452) << one.id;
    }
}

TEST(EditorLayout, PrintedChoicesFollowTheirButtonsPlaces)
{
    // The background prints each choice where its button sits: top to bottom, or left to right for the warp modes.
    struct Case
    {
        const char* id;
        bool acrossX;
        std::vector<std::string> texts;
    };
    for (const auto& c :
         {Case{"osc1_waveform", false, {"TRI", "SINE", "SAW", "SQR", "NOISE"}},
          Case{"osc2_waveform", false, {"TRI", "SINE", "SAW", "SQR", "NOISE"}},
          Case{"sub_waveform", false, {"TRI", "SINE", "SQR"}}, Case{"noise_color", false, {"WHITE", "PINK", "FILT"}},
          Case{"osc1_wt_warp_mode", true, {"OFF", "BEND", "SYNC", "MIRROR"}},
          Case{"osc2_wt_warp_mode", true, {"OFF", "BEND", "SYNC", "MIRROR"}}})
    {
        // Several rows share one id, one row per choice button.
        std::vector<const Row*> buttons;
        for (const auto& row : rows)
            if (row.id == c.id)
                buttons.push_back(&row);
        // Sorting by y, or by x for the warp modes, puts the captions in on-screen order.
        std::sort(buttons.begin(), buttons.end(),
                  [&](const Row* a, const Row* b)
                  { return c.acrossX ? a->bounds.x < b->bounds.x : a->bounds.y < b->bounds.y; });
        std::vector<std::string> texts;
        for (const auto* row : buttons)
            texts.emplace_back(row->caption);
        EXPECT_EQ(texts, c.texts) << c.id;
    }
}
