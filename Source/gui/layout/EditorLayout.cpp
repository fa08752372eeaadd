/*
 * Checks the layout table at compile time and answers the editor's lookups over it: the class name
 * for each widget kind, the row indexes on a page or in an oscillator group, whether a row shows
 * for a given page and pair of oscillator modes, and where an identifier first appears. Each
 * lookup scans the fixed table in add order, so results come back in that order and a repeated
 * identifier resolves to its earliest row.
 */
#include "gui/layout/EditorLayout.h"

namespace Qorv::Layout
{
namespace
{
// Checked when compiled: a table that lost or gained a row, or misplaced a widget outside the window, does not build.
constexpr bool everyRowInsideTheWindow()
{
    // A missing row leaves a value-initialised Row with an empty id and a zero rectangle, which
    // fails the id and size tests; a surplus row fails as an extra initialiser. Edges are
    // exclusive, so a widget may end exactly on the window edge: master_volume spans x 1052..1082
    // and y 798..828, inside 1280 by 853.
    for (const auto& row : rows)
        if (row.bounds.x < 0 || row.bounds.y < 0 || row.bounds.right() > editorWidth ||
            row.bounds.bottom() > editorHeight || row.bounds.w <= 0 || row.bounds.h <= 0 || row.id.empty())
            return false;
    return true;
}
static_assert(everyRowInsideTheWindow());

// A grouped row on the effects page or on both pages fails here, because isShown would then filter
// it only by oscillator mode and could show it on the effects page.
constexpr bool groupsOnlyOnTheMainPage()
{
    for (const auto& row : rows)
        if (row.group != OscGroup::none && row.page != Page::main)
            return false;
    return true;
}
static_assert(groupsOnlyOnTheMainPage());
} // namespace

// The switch covers every enumerator, so adding a Widget without a case here leaves its rows with
// the empty name.
std::string_view className(Widget widget)
{
    switch (widget)
    {
        case Widget::Knob:
            return "QorvKnob";
        case Widget::Slider:
            return "QorvSlider";
        case Widget::Lever:
            return "QorvLever";
        case Widget::StepSelector:
            return "QorvStepSelector";
        case Widget::ToggleButton:
            return "QorvToggleButton";
        case Widget::Led:
            return "QorvLed";
        case Widget::ActionButton:
            return "QorvActionButton";
        case Widget::ChoiceButton:
            return "QorvChoiceButton";
        case Widget::Dropdown:
            return "QorvDropdown";
        case Widget::WaveDropdown:
            return "QorvWaveDropdown";
        case Widget::ModSource:
            return "QorvModSource";
        case Widget::ModDest:
            return "QorvModDest";
        case Widget::TextDisplay:
            return "QorvTextDisplay";
        case Widget::MidiLed:
            return "QorvMidiLed";
        case Widget::CpuBar:
            return "QorvCpuBar";
        case Widget::Heartbeat:
            return "QorvHeartbeat";
        case Widget::ABIndicator:
            return "QorvABIndicator";
        case Widget::Meter:
            return "QorvMeter";
        case Widget::Oscilloscope:
            return "QorvOscilloscope";
        case Widget::LogoGlitch:
            return "QorvLogoGlitch";
        case Widget::WavetableViz:
            return "QorvWavetableViz";
        case Widget::ReverbDecay:
            return "QorvReverbDecay";
        case Widget::ChorusLFOVis:
            return "QorvChorusLFOVis";
        case Widget::DelayTaps:
            return "QorvDelayTaps";
        case Widget::DriveCurve:
            return "QorvDriveCurve";
    }
    // Reached only for a value outside the enumerators, such as a cast integer, which gets an
    // empty name.
    return {};
}

// Rows marked both are included for main and for effects; asking for Page::both itself returns
// only the rows marked both, since isOnPage then matches just that value.
std::vector<int> rowsOfPage(Page page)
{
    std::vector<int> result;
    for (int i = 0; i < numRows; ++i)
        if (isOnPage(rows[(size_t)i], page))
            result.push_back(i);
    return result;
}

// OscGroup::none returns every ungrouped row, effects and shared rows included, not only main-page
// ones.
std::vector<int> rowsOfGroup(OscGroup group)
{
    std::vector<int> result;
    for (int i = 0; i < numRows; ++i)
        if (rows[(size_t)i].group == group)
            result.push_back(i);
    return result;
}

// Only exactly 1 counts as wavetable; any other mode value counts as subtractive. With osc1Mode 1
// and osc2Mode 0 on the main page, the osc1Wt and osc2Sub rows show while osc1Sub and osc2Wt stay
// hidden.
bool isShown(const Row& row, bool effectsPage, int osc1Mode, int osc2Mode)
{
    // The page test comes first, and grouped rows are main-only, so on the effects page every
    // grouped row is hidden before the modes are read.
    if (!isOnPage(row, effectsPage ? Page::effects : Page::main))
        return false;
    switch (row.group)
    {
        case OscGroup::none:
            return true;
        case OscGroup::osc1Sub:
            return osc1Mode != 1;
        case OscGroup::osc1Wt:
            return osc1Mode == 1;
        case OscGroup::osc2Sub:
            return osc2Mode != 1;
        case OscGroup::osc2Wt:
            return osc2Mode == 1;
    }
    // Only a group value outside the enumerators gets here, and it hides the row.
    return false;
}

// Returns the earliest match in add order: osc1_waveform finds its SAW choice button, and
// osc1_octave finds the subtractive-group stepper rather than the wavetable one.
int findRow(std::string_view id)
{
    for (int i = 0; i < numRows; ++i)
        if (rows[(size_t)i].id == id)
            return i;
    return -1;
}
} // namespace Qorv::Layout
