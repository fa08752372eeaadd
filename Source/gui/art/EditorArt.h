#pragma once

#include "gui/layout/EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <map>
#include <vector>

// The editor's sixteen pictures, drawn from the layout table: the two page backgrounds carry every label, frame,
// knob body, slot and button face, so that the widgets over them draw only what changes. Drawing uses no clock,
// no environment and only fixed seeds: the same program gives the same pixels.
namespace Qorv::Art
{
// The file names the editor loads, with their exact case, in its load order.
inline constexpr std::array<const char*, 16> pictureFiles{
    "background_main.png", "background_fx.png",  "knob_indicator.png", "knob_indicator_large.png",
    "lever_9oclock.png",   "lever_12oclock.png", "lever_3oclock.png",  "slider_thumb.png",
    "triangle_wav.png",    "ramp_down_wav.png",  "ramp_up_wav.png",    "square_wav.png",
    "noise_wav.png",       "snh_wav.png",        "osc1WtBG.png",       "osc2WtBG.png"};

// The key colour that marks the amount tracks of the modulation destinations in the main background, and how far
// (per channel) the destination widget looks around it.
constexpr std::uint32_t keyColour = 0xff17e906;
constexpr int keyTolerance = 18;

// Where text and symbols are printed: the two backgrounds and the two wavetable panels.
enum class Sheet
{
    main,
    effects,
    osc1Panel,
    osc2Panel
};

// One printed text or symbol, in editor coordinates, with the row of the widget it belongs to (-1: none).
struct Mark
{
    Sheet sheet;
    juce::Rectangle<int> area;
    int ownerRow;
    juce::String text;
};

struct Artwork
{
    std::map<juce::String, juce::Image> pictures; // by file name
    std::vector<Mark> marks;
};

Artwork render();

// The amount track that the main background carries for a modulation destination row, in editor coordinates.
juce::Rectangle<int> keyTrackOf(const Layout::Row& row);

// The editor rectangle a wavetable panel is drawn into.
juce::Rectangle<int> panelArea(Sheet panel);

// True when a widget of the row shows over the given sheet.
bool isOnSheet(const Layout::Row& row, Sheet sheet);
} // namespace Qorv::Art
