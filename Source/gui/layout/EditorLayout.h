/*
 * Defines the compile-time table of every editor widget and the small types its rows are built
 * from. Each Row pairs a widget kind and identifier with construction Args, a rectangle in the
 * 1280 by 853 editor space, a page, an oscillator group, a tooltip and a caption. The Make helpers
 * build each kind's Args by filling only the fields that kind reads, and an immediately invoked
 * lambda assembles the 188 rows from them. The free functions declared at the end answer lookups
 * over the table by page, group, visibility and identifier.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// The editor's design sheet: every child widget, in the order the editor adds it (later rows lie above earlier ones
// where they overlap), with its class, what it is bound to, its construction arguments, its fixed rectangle, the
// page that shows it and its tooltip. The editor's layout and visibility and the picture program all read this one
// table, so a widget and the artwork under it cannot drift apart.
namespace Qorv::Layout
{
// Every row's rectangle must lie within this width and the height below, with positive size; the
// compile-time check in the source rejects the table otherwise.
constexpr int editorWidth = 1280;
constexpr int editorHeight = 853;

// Selects the component class the editor builds for a row; className gives each kind its name, and
// which Args fields a row fills depends on this kind.
enum class Widget : std::uint8_t
{
    Knob,
    Slider,
    Lever,
    StepSelector,
    ToggleButton,
    Led,
    ActionButton,
    ChoiceButton,
    Dropdown,
    WaveDropdown,
    ModSource,
    ModDest,
    TextDisplay,
    MidiLed,
    CpuBar,
    Heartbeat,
    ABIndicator,
    Meter,
    Oscilloscope,
    LogoGlitch,
    WavetableViz,
    ReverbDecay,
    ChorusLFOVis,
    DelayTaps,
    DriveCurve
};

// main and effects are the two views the editor switches between; both marks shared rows such as
// the preset bar, meters and master volume, which isOnPage accepts for either view.
enum class Page : std::uint8_t
{
    main,
    effects,
    both
};

// Each oscillator shows either its subtractive or its wavetable group on the main page; everything else is in none.
enum class OscGroup : std::uint8_t
{
    // Ungrouped rows show whenever their page is shown, whatever the oscillator modes.
    none,
    // The Sub groups show when their oscillator's mode is anything but 1, the Wt groups only at
    // mode 1; every grouped row must be on the main page.
    osc1Sub,
    osc1Wt,
    osc2Sub,
    osc2Wt
};

// Knob pointer size; rows that are not knobs keep none. Large knobs in the table are 69 pixels
// square, and most small ones are 39.
enum class Pointer : std::uint8_t
{
    none,
    small,
    large
};

enum class Formatter : std::uint8_t
{
    none,
    // Set only by syncStepper, which the LFO sync divisions and the delay's synced rate use.
    syncRate
};

// What an indicator or display shows, read from the processor or the editor.
enum class Feed : std::uint8_t
{
    none,
    presetName,
    wavetableName,
    voiceCount,
    tempo,
    // Feeds the three meter segments and the heartbeat indicator alike.
    outputLevel,
    midiActivity,
    cpuLoad,
    // Read by ab_indicator, which shares its rectangle with the ab_swap button and, added later,
    // lies above it.
    snapshotA,
    scope
};

enum class Action : std::uint8_t
{
    none,
    previousPreset,
    nextPreset,
    initialisePatch,
    savePreset,
    swapSnapshots,
    toggleEffectsPage,
    openSettings,
    // Pairs with Args.step and the table parameter in reads[0]; the previous and next buttons
    // carry -1 and +1.
    stepWavetable,
    // The two browser actions belong to text displays (the preset name and each oscillator's
    // wavetable name), not to buttons.
    presetBrowser,
    wavetableBrowser
};

// Colours reach toggles, LEDs, text displays and meters through Args.colour; toggle() and led()
// always use red, and the three meter segments use green, yellow and red from low to high.
constexpr std::uint32_t red = 0xffff0000;
constexpr std::uint32_t green = 0xff17e906;
constexpr std::uint32_t yellow = 0xfffff200;

// An integer rectangle in editor pixels with x and y at the top-left; right() and bottom() are
// exclusive, one past the last covered pixel.
struct Rect
{
    int x = 0, y = 0, w = 0, h = 0;

    constexpr int right() const { return x + w; }
    constexpr int bottom() const { return y + h; }
    constexpr bool intersects(const Rect& o) const
    {
        // Rectangles with zero or negative size never intersect, and touching edges do not count:
        // {0,0,10,10} and {10,0,5,5} fail because 10 < 10 is false.
        return w > 0 && h > 0 && o.w > 0 && o.h > 0 && x < o.right() && o.x < right() && y < o.bottom() &&
               o.y < bottom();
    }
    // Compares all four fields exactly; ab_swap and ab_indicator compare equal.
    constexpr bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// The construction arguments a row needs beyond its identifier; each class reads only its own fields.
struct Args
{
    Pointer pointer = Pointer::none; // knobs
    int states = 0;                  // levers: 2, or 3 with a middle picture
    // -1 by default, so only rows built with choice() carry an index; several rows share one
    // parameter, one per index, as osc1_waveform uses 0..4.
    int choice = -1;                 // choice buttons: the entry this button stands for
    // Set only for sync steppers.
    Formatter formatter = Formatter::none;
    std::uint32_t colour = 0;                       // toggles, LED, text displays, meters
    // glide_time uses threshold 0.05 between off 0 and on 0.1, the same midpoint pattern as the
    // 0.5 between 0 and 1 that the other toggles use.
    float threshold = 0, offValue = 0, onValue = 0; // toggles, in plain parameter units
    float fontHeight = 0;                           // text displays
    int refreshPerSecond = 0;                       // text displays
    // The three meters split the output range into -30..-3, -3..0 and 0..6 dB segments.
    float lowDb = 0, highDb = 0;                    // meters
    // Redraw period in milliseconds: 33 for most live views and meters, 66 for the MIDI LED and
    // delay taps, 100 for CPU load, snapshot, reverb and drive views; text displays leave it 0 and
    // use refreshPerSecond.
    int timerMs = 0;                                // indicators and visualisers
    Feed feed = Feed::none;
    Action action = Action::none;            // what a click does
    int step = 0;                            // wavetable step buttons
    int slot = 0;                            // modulation slots, 1..8
    // Unused entries stay empty views; modDest puts its amount parameter first, tableView the
    // table then the position, and liveView up to three parameters in order.
    std::array<std::string_view, 3> reads{}; // further parameters the widget reads or writes
};

// Rows in the table are initialised by position in field order, so inserting a field before
// caption would shift every row's values into the wrong members.
struct Row
{
    Widget widget;
    // The parameter the widget is bound to, or its role when it has none (roles never name a parameter).
    std::string_view id;
    Args args;
    // Fixed editor-pixel position; must lie inside editorWidth by editorHeight with positive width
    // and height.
    Rect bounds;
    Page page;
    // Must be none unless page is main; checked at compile time.
    OscGroup group;
    // The editor's tooltip; empty keeps the class's own (the parameter's name).
    std::string_view tooltip;
    // What the background prints for the widget: a label, the choice or button text. Levers carry
    // "title|left|right" or, with three states, "title|left|right|top".
    std::string_view caption;
};

namespace Make
{
// small() and large() use aggregate initialisation that sets only the first member, pointer; every
// other field keeps its default.
constexpr Args small()
{
    return Args{Pointer::small};
}
constexpr Args large()
{
    return Args{Pointer::large};
}
// Returns all-default Args, as do stepper, dropdown and shapeDropdown; these kinds need nothing
// beyond their identifier.
constexpr Args slider()
{
    return {};
}
// lever2 and lever3 differ only in states, which agrees with the caption: two-state levers carry
// three caption parts, three-state ones four.
constexpr Args lever2()
{
    Args a;
    a.states = 2;
    return a;
}
constexpr Args lever3()
{
    Args a;
    a.states = 3;
    return a;
}
// The index is the parameter choice this button stands for; the five oscillator waveform buttons
// use 0..4 on one parameter.
constexpr Args choice(int index)
{
    Args a;
    a.choice = index;
    return a;
}
constexpr Args stepper()
{
    return {};
}
// Used for lfo1_rate_sync, lfo2_rate_sync and delay_sync_rate_l.
constexpr Args syncStepper()
{
    Args a;
    a.formatter = Formatter::syncRate;
    return a;
}
// Always red; the three numbers are in the parameter's own units, so for a 0-to-1 switch
// toggle(0.5f, 0.0f, 1.0f) splits at the midpoint.
constexpr Args toggle(float threshold, float offValue, float onValue)
{
    Args a;
    a.colour = red;
    a.threshold = threshold;
    a.offValue = offValue;
    a.onValue = onValue;
    return a;
}
// Sets only the colour; ring_enabled is the one row that uses it.
constexpr Args led()
{
    Args a;
    a.colour = red;
    return a;
}
constexpr Args dropdown()
{
    return {};
}
constexpr Args shapeDropdown()
{
    return {};
}
// Each modulation source row's slot matches the number in its identifier, as modslot3_source uses
// 3.
constexpr Args modSource(int slot)
{
    Args a;
    a.slot = slot;
    return a;
}
// The amount parameter goes into reads[0]; the destination itself is bound through the row's id.
constexpr Args modDest(int slot, std::string_view amount)
{
    Args a;
    a.slot = slot;
    a.reads = {amount, {}, {}};
    return a;
}
// Wavetable views redraw every 33 ms and read the table parameter in reads[0] and the position
// parameter in reads[1].
constexpr Args tableView(std::string_view table, std::string_view position)
{
    Args a;
    a.timerMs = 33;
    a.reads = {table, position, {}};
    return a;
}
// -1 moves to the previous table and +1 to the next; reads[0] names the table parameter the step
// applies to.
constexpr Args tableStep(std::string_view table, int step)
{
    Args a;
    a.action = Action::stepWavetable;
    a.step = step;
    a.reads = {table, {}, {}};
    return a;
}
// click and reads are optional: the preset name opens the preset browser with no reads, each
// wavetable name opens the wavetable browser and reads its table parameter, and the voice and
// tempo readouts take neither. Text displays pace themselves with refreshPerSecond and leave
// timerMs at 0.
constexpr Args textDisplay(Feed feed, std::uint32_t colour, float fontHeight, int refreshPerSecond,
                           Action click = Action::none, std::string_view reads = {})
{
    Args a;
    a.feed = feed;
    a.colour = colour;
    a.fontHeight = fontHeight;
    a.refreshPerSecond = refreshPerSecond;
    a.action = click;
    a.reads = {reads, {}, {}};
    return a;
}
// Every meter reads the output level and redraws every 33 ms; lowDb and highDb set the slice of
// the range this segment covers, such as -30 to -3 dB for the green one.
constexpr Args meter(float lowDb, float highDb, std::uint32_t colour)
{
    Args a;
    a.feed = Feed::outputLevel;
    a.lowDb = lowDb;
    a.highDb = highDb;
    a.colour = colour;
    a.timerMs = 33;
    return a;
}
// For indicators that need only a feed and a period; the logo uses Feed::none with a 33 ms timer.
constexpr Args feed(Feed feed, int timerMs)
{
    Args a;
    a.feed = feed;
    a.timerMs = timerMs;
    return a;
}
// p2 defaults to empty, so the reverb, chorus and drive views fill two reads and only the
// delay-taps view fills all three.
constexpr Args liveView(int timerMs, std::string_view p0, std::string_view p1, std::string_view p2 = {})
{
    Args a;
    a.timerMs = timerMs;
    a.reads = {p0, p1, p2};
    return a;
}
// Sets only the click action, for the header's preset, snapshot, effects-page and settings
// buttons.
constexpr Args action(Action what)
{
    Args a;
    a.action = what;
    return a;
}
} // namespace Make

// clang-format off
inline constexpr std::array<Row, 188> rows = [] {
    using namespace Make;
    // The lambda runs at compile time and keeps using namespace Make inside it. The list may not
    // exceed 188 rows, and fewer leaves empty rows that fail the compile-time check. Identifiers
    // repeat where one parameter has several widgets: choice buttons, one per index, and the
    // octave, semitone, fine and level controls that appear in both groups of an oscillator, of
    // which isShown keeps only one set. Later rows draw above earlier ones, so ab_indicator covers
    // ab_swap's identical rectangle.
    return std::array<Row, 188>{{
        /*   1 */ {Widget::Knob, "master_volume", small(), {1052, 798, 30, 30}, Page::both, OscGroup::none, "", "MASTER"},
        /*   2 */ {Widget::Lever, "osc1_mode", lever2(), {306, 124, 31, 32}, Page::main, OscGroup::none, "", "MODE|SUB|WT"},
        /*   3 */ {Widget::ChoiceButton, "osc1_waveform", choice(0), {63, 204, 50, 24}, Page::main, OscGroup::osc1Sub, "", "SAW"},
        /*   4 */ {Widget::ChoiceButton, "osc1_waveform", choice(1), {63, 238, 50, 24}, Page::main, OscGroup::osc1Sub, "", "SQR"},
        /*   5 */ {Widget::ChoiceButton, "osc1_waveform", choice(2), {64, 137, 50, 24}, Page::main, OscGroup::osc1Sub, "", "TRI"},
        /*   6 */ {Widget::ChoiceButton, "osc1_waveform", choice(3), {63, 171, 50, 24}, Page::main, OscGroup::osc1Sub, "", "SINE"},
        /*   7 */ {Widget::ChoiceButton, "osc1_waveform", choice(4), {63, 271, 50, 24}, Page::main, OscGroup::osc1Sub, "", "NOISE"},
        /*   8 */ {Widget::Knob, "osc1_pulse_width", small(), {124, 207, 39, 39}, Page::main, OscGroup::osc1Sub, "", "PW"},
        /*   9 */ {Widget::Knob, "osc1_drift", small(), {124, 130, 39, 39}, Page::main, OscGroup::osc1Sub, "", "DRIFT"},
        /*  10 */ {Widget::StepSelector, "osc1_unison_voices", stepper(), {193, 290, 58, 14}, Page::main, OscGroup::osc1Sub, "", "VOICES"},
        /*  11 */ {Widget::Knob, "osc1_unison_detune", small(), {177, 130, 39, 39}, Page::main, OscGroup::osc1Sub, "", "DETUNE"},
        /*  12 */ {Widget::Knob, "osc1_unison_blend", small(), {177, 207, 39, 39}, Page::main, OscGroup::osc1Sub, "", "BLEND"},
        /*  13 */ {Widget::Knob, "osc1_unison_spread", small(), {230, 130, 39, 39}, Page::main, OscGroup::osc1Sub, "", "SPREAD"},
        /*  14 */ {Widget::Lever, "osc1_unison_phase", lever2(), {318, 279, 31, 32}, Page::main, OscGroup::osc1Sub, "", "PHASE|FREE|RESET"},
        /*  15 */ {Widget::StepSelector, "osc1_octave", stepper(), {370, 153, 58, 14}, Page::main, OscGroup::osc1Sub, "", "OCT"},
        /*  16 */ {Widget::StepSelector, "osc1_semi", stepper(), {370, 198, 58, 14}, Page::main, OscGroup::osc1Sub, "", "SEMI"},
        /*  17 */ {Widget::Knob, "osc1_fine", small(), {379, 217, 39, 39}, Page::main, OscGroup::osc1Sub, "", "FINE"},
        /*  18 */ {Widget::Knob, "osc1_level", large(), {287, 165, 69, 69}, Page::main, OscGroup::osc1Sub, "", "LEVEL"},
        /*  19 */ {Widget::Knob, "osc1_pan", small(), {230, 207, 39, 39}, Page::main, OscGroup::osc1Sub, "", "PAN"},
        /*  20 */ {Widget::Lever, "osc2_mode", lever2(), {755, 124, 31, 32}, Page::main, OscGroup::none, "", "MODE|SUB|WT"},
        /*  21 */ {Widget::ChoiceButton, "osc2_waveform", choice(0), {512, 204, 50, 24}, Page::main, OscGroup::osc2Sub, "", "SAW"},
        /*  22 */ {Widget::ChoiceButton, "osc2_waveform", choice(1), {512, 238, 50, 24}, Page::main, OscGroup::osc2Sub, "", "SQR"},
        /*  23 */ {Widget::ChoiceButton, "osc2_waveform", choice(2), {513, 137, 50, 24}, Page::main, OscGroup::osc2Sub, "", "TRI"},
        /*  24 */ {Widget::ChoiceButton, "osc2_waveform", choice(3), {512, 171, 50, 24}, Page::main, OscGroup::osc2Sub, "", "SINE"},
        /*  25 */ {Widget::ChoiceButton, "osc2_waveform", choice(4), {512, 271, 50, 24}, Page::main, OscGroup::osc2Sub, "", "NOISE"},
        /*  26 */ {Widget::Knob, "osc2_pulse_width", small(), {573, 207, 39, 39}, Page::main, OscGroup::osc2Sub, "", "PW"},
        /*  27 */ {Widget::Knob, "osc2_drift", small(), {573, 130, 39, 39}, Page::main, OscGroup::osc2Sub, "", "DRIFT"},
        /*  28 */ {Widget::StepSelector, "osc2_unison_voices", stepper(), {642, 290, 58, 14}, Page::main, OscGroup::osc2Sub, "", "VOICES"},
        /*  29 */ {Widget::Knob, "osc2_unison_detune", small(), {626, 130, 39, 39}, Page::main, OscGroup::osc2Sub, "", "DETUNE"},
        /*  30 */ {Widget::Knob, "osc2_unison_blend", small(), {626, 207, 39, 39}, Page::main, OscGroup::osc2Sub, "", "BLEND"},
        /*  31 */ {Widget::Knob, "osc2_unison_spread", small(), {679, 130, 39, 39}, Page::main, OscGroup::osc2Sub, "", "SPREAD"},
        /*  32 */ {Widget::Lever, "osc2_unison_phase", lever2(), {767, 279, 31, 32}, Page::main, OscGroup::osc2Sub, "", "PHASE|FREE|RESET"},
        /*  33 */ {Widget::StepSelector, "osc2_octave", stepper(), {819, 153, 58, 14}, Page::main, OscGroup::osc2Sub, "", "OCT"},
        /*  34 */ {Widget::StepSelector, "osc2_semi", stepper(), {819, 198, 58, 14}, Page::main, OscGroup::osc2Sub, "", "SEMI"},
        /*  35 */ {Widget::Knob, "osc2_fine", small(), {828, 217, 39, 39}, Page::main, OscGroup::osc2Sub, "", "FINE"},
        /*  36 */ {Widget::Knob, "osc2_level", large(), {736, 165, 69, 69}, Page::main, OscGroup::osc2Sub, "", "LEVEL"},
        /*  37 */ {Widget::Knob, "osc2_pan", small(), {679, 207, 39, 39}, Page::main, OscGroup::osc2Sub, "", "PAN"},
        /*  38 */ {Widget::WavetableViz, "osc1_wt_view", tableView("osc1_wt_table", "osc1_wt_position"), {57, 143, 193, 60}, Page::main, OscGroup::osc1Wt, "OSC 1 wavetable scroll display", ""},
        /*  39 */ {Widget::ActionButton, "osc1_wt_prev", tableStep("osc1_wt_table", -1), {92, 237, 13, 14}, Page::main, OscGroup::osc1Wt, "Previous wavetable (OSC 1)", "<"},
        /*  40 */ {Widget::ActionButton, "osc1_wt_next", tableStep("osc1_wt_table", +1), {199, 237, 13, 14}, Page::main, OscGroup::osc1Wt, "Next wavetable (OSC 1)", ">"},
        /*  41 */ {Widget::TextDisplay, "osc1_wt_name", textDisplay(Feed::wavetableName, red, 11.0f, 10, Action::wavetableBrowser, "osc1_wt_table"), {116, 234, 71, 21}, Page::main, OscGroup::osc1Wt, "OSC 1 current wavetable - click for browser", ""},
        /*  42 */ {Widget::Knob, "osc1_wt_position", large(), {278, 164, 69, 69}, Page::main, OscGroup::osc1Wt, "", "POSITION"},
        /*  43 */ {Widget::Knob, "osc1_wt_warp_amount", small(), {264, 259, 39, 39}, Page::main, OscGroup::osc1Wt, "", "WARP"},
        /*  44 */ {Widget::StepSelector, "osc1_octave", stepper(), {370, 153, 58, 14}, Page::main, OscGroup::osc1Wt, "", "OCT"},
        /*  45 */ {Widget::StepSelector, "osc1_semi", stepper(), {370, 198, 58, 14}, Page::main, OscGroup::osc1Wt, "", "SEMI"},
        /*  46 */ {Widget::Knob, "osc1_fine", small(), {379, 217, 39, 39}, Page::main, OscGroup::osc1Wt, "", "FINE"},
        /*  47 */ {Widget::Knob, "osc1_level", small(), {327, 258, 39, 39}, Page::main, OscGroup::osc1Wt, "", "LEVEL"},
        /*  48 */ {Widget::ChoiceButton, "osc1_wt_warp_mode", choice(0), {49, 267, 50, 24}, Page::main, OscGroup::osc1Wt, "", "OFF"},
        /*  49 */ {Widget::ChoiceButton, "osc1_wt_warp_mode", choice(1), {101, 267, 50, 24}, Page::main, OscGroup::osc1Wt, "", "BEND"},
        /*  50 */ {Widget::ChoiceButton, "osc1_wt_warp_mode", choice(2), {155, 267, 50, 24}, Page::main, OscGroup::osc1Wt, "", "SYNC"},
        /*  51 */ {Widget::ChoiceButton, "osc1_wt_warp_mode", choice(3), {208, 267, 50, 24}, Page::main, OscGroup::osc1Wt, "", "MIRROR"},
        /*  52 */ {Widget::WavetableViz, "osc2_wt_view", tableView("osc2_wt_table", "osc2_wt_position"), {509, 143, 193, 60}, Page::main, OscGroup::osc2Wt, "OSC 2 wavetable scroll display", ""},
        /*  53 */ {Widget::ActionButton, "osc2_wt_prev", tableStep("osc2_wt_table", -1), {544, 237, 13, 14}, Page::main, OscGroup::osc2Wt, "Previous wavetable (OSC 2)", "<"},
        /*  54 */ {Widget::ActionButton, "osc2_wt_next", tableStep("osc2_wt_table", +1), {651, 237, 13, 14}, Page::main, OscGroup::osc2Wt, "Next wavetable (OSC 2)", ">"},
        /*  55 */ {Widget::TextDisplay, "osc2_wt_name", textDisplay(Feed::wavetableName, red, 11.0f, 10, Action::wavetableBrowser, "osc2_wt_table"), {568, 234, 71, 21}, Page::main, OscGroup::osc2Wt, "OSC 2 current wavetable - click for browser", ""},
        /*  56 */ {Widget::Knob, "osc2_wt_position", large(), {730, 164, 69, 69}, Page::main, OscGroup::osc2Wt, "", "POSITION"},
        /*  57 */ {Widget::Knob, "osc2_wt_warp_amount", small(), {716, 259, 39, 39}, Page::main, OscGroup::osc2Wt, "", "WARP"},
        /*  58 */ {Widget::StepSelector, "osc2_octave", stepper(), {819, 153, 58, 14}, Page::main, OscGroup::osc2Wt, "", "OCT"},
        /*  59 */ {Widget::StepSelector, "osc2_semi", stepper(), {819, 198, 58, 14}, Page::main, OscGroup::osc2Wt, "", "SEMI"},
        /*  60 */ {Widget::Knob, "osc2_fine", small(), {828, 217, 39, 39}, Page::main, OscGroup::osc2Wt, "", "FINE"},
        /*  61 */ {Widget::Knob, "osc2_level", small(), {779, 258, 39, 39}, Page::main, OscGroup::osc2Wt, "", "LEVEL"},
        /*  62 */ {Widget::ChoiceButton, "osc2_wt_warp_mode", choice(0), {501, 267, 50, 24}, Page::main, OscGroup::osc2Wt, "", "OFF"},
        /*  63 */ {Widget::ChoiceButton, "osc2_wt_warp_mode", choice(1), {553, 267, 50, 24}, Page::main, OscGroup::osc2Wt, "", "BEND"},
        /*  64 */ {Widget::ChoiceButton, "osc2_wt_warp_mode", choice(2), {607, 267, 50, 24}, Page::main, OscGroup::osc2Wt, "", "SYNC"},
        /*  65 */ {Widget::ChoiceButton, "osc2_wt_warp_mode", choice(3), {660, 267, 50, 24}, Page::main, OscGroup::osc2Wt, "", "MIRROR"},
        /*  66 */ {Widget::ChoiceButton, "sub_waveform", choice(0), {51, 410, 50, 24}, Page::main, OscGroup::none, "", "SINE"},
        /*  67 */ {Widget::ChoiceButton, "sub_waveform", choice(1), {51, 376, 50, 24}, Page::main, OscGroup::none, "", "TRI"},
        /*  68 */ {Widget::ChoiceButton, "sub_waveform", choice(2), {52, 441, 50, 24}, Page::main, OscGroup::none, "", "SQR"},
        /*  69 */ {Widget::StepSelector, "sub_octave", stepper(), {111, 397, 58, 14}, Page::main, OscGroup::none, "", "OCT"},
        /*  70 */ {Widget::Knob, "sub_level", small(), {122, 417, 39, 39}, Page::main, OscGroup::none, "", "LEVEL"},
        /*  71 */ {Widget::ChoiceButton, "noise_color", choice(0), {233, 377, 50, 24}, Page::main, OscGroup::none, "", "WHITE"},
        /*  72 */ {Widget::ChoiceButton, "noise_color", choice(1), {233, 410, 50, 24}, Page::main, OscGroup::none, "", "PINK"},
        /*  73 */ {Widget::ChoiceButton, "noise_color", choice(2), {233, 443, 50, 24}, Page::main, OscGroup::none, "", "FILT"},
        /*  74 */ {Widget::Knob, "noise_filter", small(), {303, 368, 39, 39}, Page::main, OscGroup::none, "", "FILTER"},
        /*  75 */ {Widget::Knob, "noise_level", small(), {303, 420, 39, 39}, Page::main, OscGroup::none, "", "LEVEL"},
        /*  76 */ {Widget::Led, "ring_enabled", led(), {463, 392, 18, 15}, Page::main, OscGroup::none, "", "ON"},
        /*  77 */ {Widget::Knob, "ring_level", small(), {448, 410, 51, 50}, Page::main, OscGroup::none, "", "LEVEL"},
        /*  78 */ {Widget::Dropdown, "filter_type", dropdown(), {638, 474, 60, 20}, Page::main, OscGroup::none, "", "TYPE"},
        /*  79 */ {Widget::Knob, "filter_cutoff", large(), {606, 373, 69, 69}, Page::main, OscGroup::none, "", "CUTOFF"},
        /*  80 */ {Widget::Knob, "filter_resonance", small(), {682, 374, 39, 39}, Page::main, OscGroup::none, "", "RES"},
        /*  81 */ {Widget::Knob, "filter_drive", small(), {724, 416, 39, 39}, Page::main, OscGroup::none, "", "DRIVE"},
        /*  82 */ {Widget::Knob, "filter_key_track", small(), {838, 374, 39, 39}, Page::main, OscGroup::none, "", "KEY TRK"},
        /*  83 */ {Widget::Knob, "filter_env_amount", small(), {800, 416, 39, 39}, Page::main, OscGroup::none, "", "ENV AMT"},
        /*  84 */ {Widget::Knob, "filter_vel_env", small(), {763, 374, 39, 39}, Page::main, OscGroup::none, "", "VEL"},
        /*  85 */ {Widget::Slider, "amp_attack", slider(), {56, 535, 21, 102}, Page::main, OscGroup::none, "", "A"},
        /*  86 */ {Widget::Slider, "amp_decay", slider(), {94, 535, 21, 102}, Page::main, OscGroup::none, "", "D"},
        /*  87 */ {Widget::Slider, "amp_sustain", slider(), {132, 535, 21, 102}, Page::main, OscGroup::none, "", "S"},
        /*  88 */ {Widget::Slider, "amp_release", slider(), {170, 535, 21, 102}, Page::main, OscGroup::none, "", "R"},
        /*  89 */ {Widget::Knob, "amp_velocity", small(), {201, 531, 39, 39}, Page::main, OscGroup::none, "", "VEL"},
        /*  90 */ {Widget::Lever, "amp_curve", lever3(), {203, 596, 30, 29}, Page::main, OscGroup::none, "", "CURVE|LIN|LOG|EXP"},
        /*  91 */ {Widget::Slider, "filterEnv_attack", slider(), {308, 535, 21, 102}, Page::main, OscGroup::none, "", "A"},
        /*  92 */ {Widget::Slider, "filterEnv_decay", slider(), {346, 535, 21, 102}, Page::main, OscGroup::none, "", "D"},
        /*  93 */ {Widget::Slider, "filterEnv_sustain", slider(), {384, 535, 21, 102}, Page::main, OscGroup::none, "", "S"},
        /*  94 */ {Widget::Slider, "filterEnv_release", slider(), {422, 535, 21, 102}, Page::main, OscGroup::none, "", "R"},
        /*  95 */ {Widget::Knob, "filterEnv_velocity", small(), {453, 531, 39, 39}, Page::main, OscGroup::none, "", "VEL"},
        /*  96 */ {Widget::Lever, "filterEnv_curve", lever3(), {455, 596, 30, 29}, Page::main, OscGroup::none, "", "CURVE|LIN|LOG|EXP"},
        /*  97 */ {Widget::Slider, "modEnv_attack", slider(), {556, 535, 21, 102}, Page::main, OscGroup::none, "", "A"},
        /*  98 */ {Widget::Slider, "modEnv_decay", slider(), {594, 535, 21, 102}, Page::main, OscGroup::none, "", "D"},
        /*  99 */ {Widget::Slider, "modEnv_sustain", slider(), {632, 535, 21, 102}, Page::main, OscGroup::none, "", "S"},
        /* 100 */ {Widget::Slider, "modEnv_release", slider(), {670, 535, 21, 102}, Page::main, OscGroup::none, "", "R"},
        /* 101 */ {Widget::Knob, "modEnv_velocity", small(), {701, 531, 39, 39}, Page::main, OscGroup::none, "", "VEL"},
        /* 102 */ {Widget::Lever, "modEnv_curve", lever3(), {703, 596, 30, 29}, Page::main, OscGroup::none, "", "CURVE|LIN|LOG|EXP"},
        /* 103 */ {Widget::WaveDropdown, "lfo1_shape", shapeDropdown(), {906, 531, 71, 21}, Page::main, OscGroup::none, "", "SHAPE"},
        /* 104 */ {Widget::Knob, "lfo1_rate_free", small(), {795, 567, 39, 39}, Page::main, OscGroup::none, "", "RATE"},
        /* 105 */ {Widget::Knob, "lfo1_phase", small(), {847, 567, 39, 39}, Page::main, OscGroup::none, "", "PHASE"},
        /* 106 */ {Widget::Knob, "lfo1_amount", small(), {900, 567, 39, 39}, Page::main, OscGroup::none, "", "AMOUNT"},
        /* 107 */ {Widget::Knob, "lfo1_fade_in", small(), {952, 567, 39, 39}, Page::main, OscGroup::none, "", "FADE"},
        /* 108 */ {Widget::ToggleButton, "lfo1_sync_enabled", toggle(0.5f, 0.0f, 1.0f), {874, 638, 50, 24}, Page::main, OscGroup::none, "", "SYNC"},
        /* 109 */ {Widget::ToggleButton, "lfo1_retrigger", toggle(0.5f, 0.0f, 1.0f), {806, 638, 64, 24}, Page::main, OscGroup::none, "", "RETRIG"},
        /* 110 */ {Widget::StepSelector, "lfo1_rate_sync", syncStepper(), {930, 645, 58, 14}, Page::main, OscGroup::none, "", "DIV"},
        /* 111 */ {Widget::WaveDropdown, "lfo2_shape", shapeDropdown(), {1156, 531, 71, 21}, Page::main, OscGroup::none, "", "SHAPE"},
        /* 112 */ {Widget::Knob, "lfo2_rate_free", small(), {1044, 567, 39, 39}, Page::main, OscGroup::none, "", "RATE"},
        /* 113 */ {Widget::Knob, "lfo2_phase", small(), {1096, 567, 39, 39}, Page::main, OscGroup::none, "", "PHASE"},
        /* 114 */ {Widget::Knob, "lfo2_amount", small(), {1149, 567, 39, 39}, Page::main, OscGroup::none, "", "AMOUNT"},
        /* 115 */ {Widget::Knob, "lfo2_fade_in", small(), {1201, 567, 39, 39}, Page::main, OscGroup::none, "", "FADE"},
        /* 116 */ {Widget::ToggleButton, "lfo2_sync_enabled", toggle(0.5f, 0.0f, 1.0f), {1123, 638, 50, 24}, Page::main, OscGroup::none, "", "SYNC"},
        /* 117 */ {Widget::ToggleButton, "lfo2_retrigger", toggle(0.5f, 0.0f, 1.0f), {1055, 638, 64, 24}, Page::main, OscGroup::none, "", "RETRIG"},
        /* 118 */ {Widget::StepSelector, "lfo2_rate_sync", syncStepper(), {1179, 645, 58, 14}, Page::main, OscGroup::none, "", "DIV"},
        /* 119 */ {Widget::ToggleButton, "voice_mode", toggle(0.5f, 0.0f, 1.0f), {164, 801, 50, 24}, Page::both, OscGroup::none, "", "MONO"},
        /* 120 */ {Widget::StepSelector, "voice_count", stepper(), {304, 807, 77, 13}, Page::both, OscGroup::none, "", "VOICES"},
        /* 121 */ {Widget::ToggleButton, "glide_time", toggle(0.05f, 0.0f, 0.1f), {460, 801, 50, 24}, Page::both, OscGroup::none, "", "GLIDE"},
        /* 122 */ {Widget::StepSelector, "pitch_bend_range", stepper(), {649, 806, 59, 14}, Page::both, OscGroup::none, "", "BEND"},
        /* 123 */ {Widget::Meter, "output_meter_low", meter(-30.0f, -3.0f, green), {1089, 805, 100, 18}, Page::both, OscGroup::none, "", ""},
        /* 124 */ {Widget::Meter, "output_meter_mid", meter(-3.0f, 0.0f, yellow), {1188, 805, 21, 18}, Page::both, OscGroup::none, "", ""},
        /* 125 */ {Widget::Meter, "output_meter_high", meter(0.0f, 6.0f, red), {1208, 805, 14, 18}, Page::both, OscGroup::none, "", ""},
        /* 126 */ {Widget::Oscilloscope, "oscilloscope", feed(Feed::scope, 33), {941, 115, 299, 358}, Page::main, OscGroup::none, "Live audio oscilloscope", ""},
        /* 127 */ {Widget::LogoGlitch, "logo", feed(Feed::none, 33), {15, 15, 290, 40}, Page::both, OscGroup::none, "", "QORV"},
        /* 128 */ {Widget::ModSource, "modslot1_source", modSource(1), {29, 709, 124, 25}, Page::main, OscGroup::none, "", ""},
        /* 129 */ {Widget::ModDest, "modslot1_dest", modDest(1, "modslot1_amount"), {30, 739, 122, 19}, Page::main, OscGroup::none, "", ""},
        /* 130 */ {Widget::ModSource, "modslot2_source", modSource(2), {181, 709, 136, 25}, Page::main, OscGroup::none, "", ""},
        /* 131 */ {Widget::ModDest, "modslot2_dest", modDest(2, "modslot2_amount"), {183, 739, 133, 18}, Page::main, OscGroup::none, "", ""},
        /* 132 */ {Widget::ModSource, "modslot3_source", modSource(3), {345, 710, 132, 24}, Page::main, OscGroup::none, "", ""},
        /* 133 */ {Widget::ModDest, "modslot3_dest", modDest(3, "modslot3_amount"), {346, 739, 131, 19}, Page::main, OscGroup::none, "", ""},
        /* 134 */ {Widget::ModSource, "modslot4_source", modSource(4), {507, 709, 131, 23}, Page::main, OscGroup::none, "", ""},
        /* 135 */ {Widget::ModDest, "modslot4_dest", modDest(4, "modslot4_amount"), {507, 739, 131, 18}, Page::main, OscGroup::none, "", ""},
        /* 136 */ {Widget::ModSource, "modslot5_source", modSource(5), {669, 710, 119, 24}, Page::main, OscGroup::none, "", ""},
        /* 137 */ {Widget::ModDest, "modslot5_dest", modDest(5, "modslot5_amount"), {669, 739, 118, 19}, Page::main, OscGroup::none, "", ""},
        /* 138 */ {Widget::ModSource, "modslot6_source", modSource(6), {815, 710, 131, 24}, Page::main, OscGroup::none, "", ""},
        /* 139 */ {Widget::ModDest, "modslot6_dest", modDest(6, "modslot6_amount"), {816, 739, 129, 19}, Page::main, OscGroup::none, "", ""},
        /* 140 */ {Widget::ModSource, "modslot7_source", modSource(7), {973, 711, 126, 23}, Page::main, OscGroup::none, "", ""},
        /* 141 */ {Widget::ModDest, "modslot7_dest", modDest(7, "modslot7_amount"), {974, 739, 125, 20}, Page::main, OscGroup::none, "", ""},
        /* 142 */ {Widget::ModSource, "modslot8_source", modSource(8), {1128, 710, 126, 24}, Page::main, OscGroup::none, "", ""},
        /* 143 */ {Widget::ModDest, "modslot8_dest", modDest(8, "modslot8_amount"), {1128, 739, 126, 19}, Page::main, OscGroup::none, "", ""},
        /* 144 */ {Widget::ToggleButton, "reverb_bypass", toggle(0.5f, 0.0f, 1.0f), {88, 160, 50, 24}, Page::effects, OscGroup::none, "", "BYPASS"},
        /* 145 */ {Widget::Knob, "reverb_predelay", small(), {220, 159, 39, 39}, Page::effects, OscGroup::none, "", "PRE-DELAY"},
        /* 146 */ {Widget::Knob, "reverb_damping", small(), {290, 159, 39, 39}, Page::effects, OscGroup::none, "", "DAMPING"},
        /* 147 */ {Widget::Knob, "reverb_width", small(), {360, 159, 39, 39}, Page::effects, OscGroup::none, "", "WIDTH"},
        /* 148 */ {Widget::Knob, "reverb_mix", small(), {430, 159, 39, 39}, Page::effects, OscGroup::none, "", "MIX"},
        /* 149 */ {Widget::Knob, "reverb_size", large(), {481, 258, 69, 69}, Page::effects, OscGroup::none, "", "SIZE"},
        /* 150 */ {Widget::ReverbDecay, "reverb_decay_view", liveView(100, "reverb_size", "reverb_damping"), {120, 266, 306, 69}, Page::effects, OscGroup::none, "Reverb decay shape (size + damping)", "DECAY"},
        /* 151 */ {Widget::ToggleButton, "chorus_bypass", toggle(0.5f, 0.0f, 1.0f), {718, 157, 50, 24}, Page::effects, OscGroup::none, "", "BYPASS"},
        /* 152 */ {Widget::Knob, "chorus_rate", small(), {850, 158, 39, 39}, Page::effects, OscGroup::none, "", "RATE"},
        /* 153 */ {Widget::StepSelector, "chorus_voices", stepper(), {910, 172, 58, 14}, Page::effects, OscGroup::none, "", "VOICES"},
        /* 154 */ {Widget::Knob, "chorus_spread", small(), {994, 158, 39, 39}, Page::effects, OscGroup::none, "", "SPREAD"},
        /* 155 */ {Widget::Knob, "chorus_mix", small(), {1060, 158, 39, 39}, Page::effects, OscGroup::none, "", "MIX"},
        /* 156 */ {Widget::Knob, "chorus_depth", large(), {1111, 257, 69, 69}, Page::effects, OscGroup::none, "", "DEPTH"},
        /* 157 */ {Widget::ChorusLFOVis, "chorus_lfo_view", liveView(33, "chorus_rate", "chorus_depth"), {750, 265, 306, 69}, Page::effects, OscGroup::none, "Chorus LFO motion", "LFO"},
        /* 158 */ {Widget::ToggleButton, "delay_bypass", toggle(0.5f, 0.0f, 1.0f), {89, 499, 50, 24}, Page::effects, OscGroup::none, "", "BYPASS"},
        /* 159 */ {Widget::Knob, "delay_time_l", small(), {152, 494, 39, 39}, Page::effects, OscGroup::none, "", "TIME L"},
        /* 160 */ {Widget::Knob, "delay_time_r", small(), {222, 494, 39, 39}, Page::effects, OscGroup::none, "", "TIME R"},
        /* 161 */ {Widget::Lever, "delay_sync", lever2(), {284, 498, 31, 32}, Page::effects, OscGroup::none, "", "SYNC|OFF|ON"},
        /* 162 */ {Widget::StepSelector, "delay_sync_rate_l", syncStepper(), {329, 509, 75, 13}, Page::effects, OscGroup::none, "", "RATE"},
        /* 163 */ {Widget::Knob, "delay_tone", small(), {418, 494, 39, 39}, Page::effects, OscGroup::none, "", "TONE"},
        /* 164 */ {Widget::Lever, "delay_ping_pong", lever2(), {481, 499, 31, 32}, Page::effects, OscGroup::none, "", "PING-PONG|OFF|ON"},
        /* 165 */ {Widget::Knob, "delay_mix", small(), {531, 494, 39, 39}, Page::effects, OscGroup::none, "", "MIX"},
        /* 166 */ {Widget::Knob, "delay_feedback", large(), {481, 595, 69, 69}, Page::effects, OscGroup::none, "", "FEEDBACK"},
        /* 167 */ {Widget::DelayTaps, "delay_taps_view", liveView(66, "delay_time_l", "delay_time_r", "delay_feedback"), {120, 603, 306, 69}, Page::effects, OscGroup::none, "Delay taps L (top) / R (bottom) with feedback decay", "TAPS  L / R"},
        /* 168 */ {Widget::ToggleButton, "drive_bypass", toggle(0.5f, 0.0f, 1.0f), {719, 497, 50, 24}, Page::effects, OscGroup::none, "", "BYPASS"},
        /* 169 */ {Widget::StepSelector, "drive_type", stepper(), {824, 509, 88, 16}, Page::effects, OscGroup::none, "", "TYPE"},
        /* 170 */ {Widget::Knob, "drive_tone", small(), {920, 497, 39, 39}, Page::effects, OscGroup::none, "", "TONE"},
        /* 171 */ {Widget::Knob, "drive_output", small(), {990, 496, 39, 39}, Page::effects, OscGroup::none, "", "OUTPUT"},
        /* 172 */ {Widget::Knob, "drive_mix", small(), {1060, 496, 39, 39}, Page::effects, OscGroup::none, "", "MIX"},
        /* 173 */ {Widget::Knob, "drive_amount", large(), {1111, 595, 69, 69}, Page::effects, OscGroup::none, "", "AMOUNT"},
        /* 174 */ {Widget::DriveCurve, "drive_curve_view", liveView(100, "drive_type", "drive_amount"), {750, 603, 306, 69}, Page::effects, OscGroup::none, "Drive transfer curve for the selected type", "CURVE"},
        /* 175 */ {Widget::ActionButton, "preset_prev", action(Action::previousPreset), {371, 41, 20, 14}, Page::both, OscGroup::none, "Previous preset", "<"},
        /* 176 */ {Widget::ActionButton, "preset_next", action(Action::nextPreset), {649, 41, 13, 14}, Page::both, OscGroup::none, "Next preset", ">"},
        /* 177 */ {Widget::ActionButton, "preset_init", action(Action::initialisePatch), {781, 42, 31, 11}, Page::both, OscGroup::none, "Initialise patch (reset to default)", "INIT"},
        /* 178 */ {Widget::ActionButton, "preset_save", action(Action::savePreset), {829, 42, 40, 11}, Page::both, OscGroup::none, "Save current patch as a preset", "SAVE"},
        /* 179 */ {Widget::ActionButton, "ab_swap", action(Action::swapSnapshots), {731, 41, 30, 14}, Page::both, OscGroup::none, "Swap between A and B snapshots", "A B"},
        /* 180 */ {Widget::ActionButton, "fx_toggle", action(Action::toggleEffectsPage), {1139, 36, 50, 24}, Page::both, OscGroup::none, "Toggle FX panel", "FX"},
        /* 181 */ {Widget::ActionButton, "settings", action(Action::openSettings), {1197, 30, 35, 35}, Page::both, OscGroup::none, "Settings / About", ""},
        /* 182 */ {Widget::TextDisplay, "preset_name", textDisplay(Feed::presetName, red, 17.0f, 10, Action::presetBrowser), {392, 34, 250, 29}, Page::both, OscGroup::none, "Current preset - click for browser", ""},
        /* 183 */ {Widget::MidiLed, "midi_led", feed(Feed::midiActivity, 66), {931, 36, 21, 19}, Page::both, OscGroup::none, "MIDI activity indicator", "MIDI"},
        /* 184 */ {Widget::TextDisplay, "active_voices", textDisplay(Feed::voiceCount, red, 12.0f, 15), {972, 38, 22, 20}, Page::both, OscGroup::none, "Active voice count", "VOX"},
        /* 185 */ {Widget::CpuBar, "cpu_load", feed(Feed::cpuLoad, 100), {1013, 36, 23, 20}, Page::both, OscGroup::none, "CPU load", "CPU"},
        /* 186 */ {Widget::TextDisplay, "host_tempo", textDisplay(Feed::tempo, green, 12.0f, 5), {1056, 38, 22, 20}, Page::both, OscGroup::none, "Tempo (from host)", "BPM"},
        /* 187 */ {Widget::Heartbeat, "heartbeat", feed(Feed::outputLevel, 33), {1098, 36, 21, 20}, Page::both, OscGroup::none, "Output level", "OUT"},
        /* 188 */ {Widget::ABIndicator, "ab_indicator", feed(Feed::snapshotA, 100), {731, 41, 30, 14}, Page::both, OscGroup::none, "Active snapshot indicator (A or B)", ""},
    }};
}();
// clang-format on

constexpr int numRows = static_cast<int>(rows.size());

// The editor's two rectangles behind the oscillators' wavetable groups.
constexpr Rect osc1WavetablePanel{15, 90, 454, 257};
// Each panel encloses every row of its oscillator's wavetable group: osc1's spans x 15..469 and y
// 90..347, osc2's x 468..914 and y 90..346.
constexpr Rect osc2WavetablePanel{468, 90, 446, 256};

// The class name the editor gives the widget of a row ("QorvKnob", ...).
std::string_view className(Widget widget);

// True when the row's widget can show on the page (main or effects).
constexpr bool isOnPage(const Row& row, Page page)
{
    // A row marked both passes for any page; asking for Page::both matches only rows marked both.
    return row.page == Page::both || row.page == page;
}

// Row indexes (0-based, in add order) of the widgets shown on a page, or of an oscillator group.
std::vector<int> rowsOfPage(Page page);
// Both return indexes into rows in ascending order; no matching row gives an empty vector.
std::vector<int> rowsOfGroup(OscGroup group);

// Whether a row's widget shows, given the page and the two oscillator modes (0 subtractive, 1 wavetable).
bool isShown(const Row& row, bool effectsPage, int osc1Mode, int osc2Mode);

// The first row bound to or playing the given identifier, or -1.
int findRow(std::string_view id);
} // namespace Qorv::Layout
