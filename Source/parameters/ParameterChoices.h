#pragma once

#include "foundation/SafeMath.h"
#include "foundation/TempoSync.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

namespace Qorv
{
// The values of the choice parameters, each enum beside its labels. An enumerator's number is the parameter's plain
// value and is stored in states and presets, so neither the order of an enum nor of its labels ever changes.
// labelsOf(E{}) lists the labels in index order; the static_asserts tie each enum's last enumerator to its label
// count.

template <typename Choice> inline constexpr int numChoices = (int)labelsOf(Choice{}).size();
// True when the labels of the enum of `last` end at `last`.
template <auto last> constexpr bool labelsEndAt = numChoices<decltype(last)> == (int)last + 1;

enum class OscMode
{
    Subtractive,
    Wavetable
};
constexpr auto labelsOf(OscMode)
{
    return std::array{"Subtractive", "Wavetable"};
}
static_assert(labelsEndAt<OscMode::Wavetable>);

enum class OscWaveform
{
    Saw,
    Square,
    Triangle,
    Sine,
    Noise
};
constexpr auto labelsOf(OscWaveform)
{
    return std::array{"Saw", "Square", "Triangle", "Sine", "Noise"};
}
static_assert(labelsEndAt<OscWaveform::Noise>);

enum class WarpMode
{
    Off,
    Bend,
    Sync,
    Mirror
};
constexpr auto labelsOf(WarpMode)
{
    return std::array{"Off", "Bend", "Sync", "Mirror"};
}
static_assert(labelsEndAt<WarpMode::Mirror>);

enum class SubWaveform
{
    Sine,
    Triangle,
    Square
};
constexpr auto labelsOf(SubWaveform)
{
    return std::array{"Sine", "Triangle", "Square"};
}
static_assert(labelsEndAt<SubWaveform::Square>);

enum class NoiseColour
{
    White,
    Pink,
    Filtered
};
constexpr auto labelsOf(NoiseColour)
{
    return std::array{"White", "Pink", "Filtered"};
}
static_assert(labelsEndAt<NoiseColour::Filtered>);

enum class FilterType
{
    LowPass12,
    LowPass24,
    HighPass,
    BandPass,
    Notch
};
constexpr auto labelsOf(FilterType)
{
    return std::array{"LP12", "LP24", "HP", "BP", "Notch"};
}
static_assert(labelsEndAt<FilterType::Notch>);

enum class EnvelopeCurve
{
    Linear,
    Exp,
    Log
};
constexpr auto labelsOf(EnvelopeCurve)
{
    return std::array{"Linear", "Exp", "Log"};
}
static_assert(labelsEndAt<EnvelopeCurve::Log>);

enum class LfoShape
{
    Sine,
    Triangle,
    SawUp,
    SawDown,
    Square,
    SampleAndHold,
    Random
};
constexpr auto labelsOf(LfoShape)
{
    return std::array{"Sine", "Triangle", "Saw Up", "Saw Down", "Square", "S&H", "Random"};
}
static_assert(labelsEndAt<LfoShape::Random>);

// Modulation sources; Off marks an empty slot.
enum class ModSource
{
    Off,
    Lfo1,
    Lfo2,
    AmpEnv,
    FilterEnv,
    ModEnv,
    Velocity,
    Aftertouch,
    ModWheel,
    PitchBend,
    Note,
    Random
};
constexpr auto labelsOf(ModSource)
{
    return std::array{"Off",      "LFO 1",      "LFO 2",     "Amp Env",    "Filter Env", "Mod Env",
                      "Velocity", "Aftertouch", "Mod Wheel", "Pitch Bend", "Note",       "Random"};
}
static_assert(labelsEndAt<ModSource::Random>);

enum class ModDestination
{
    Off,
    Osc1Pitch,
    Osc2Pitch,
    Osc1Level,
    Osc2Level,
    Osc1Pan,
    Osc2Pan,
    Osc1PulseWidth,
    Osc2PulseWidth,
    Osc1Detune,
    Osc2Detune,
    SubLevel,
    NoiseLevel,
    FilterCutoff,
    FilterResonance,
    FilterDrive,
    FilterEnvAmount,
    Lfo1Amount,
    Lfo2Amount,
    Lfo1Rate,
    Lfo2Rate,
    MasterVolume,
    MasterPan,
    Osc1WtPosition,
    Osc2WtPosition,
    Osc1WarpAmount,
    Osc2WarpAmount
};
constexpr auto labelsOf(ModDestination)
{
    return std::array{
        "Off",          "OSC 1 Pitch",    "OSC 2 Pitch",      "OSC 1 Level",   "OSC 2 Level",    "OSC 1 Pan",
        "OSC 2 Pan",    "OSC 1 PW",       "OSC 2 PW",         "OSC 1 Detune",  "OSC 2 Detune",   "Sub Level",
        "Noise Level",  "Filter Cutoff",  "Filter Resonance", "Filter Drive",  "Filter Env Amt", "LFO 1 Amount",
        "LFO 2 Amount", "LFO 1 Rate",     "LFO 2 Rate",       "Master Volume", "Master Pan",     "OSC 1 WT Pos",
        "OSC 2 WT Pos", "OSC 1 WT W Amt", "OSC 2 WT W Amt"};
}
static_assert(labelsEndAt<ModDestination::Osc2WarpAmount>);

enum class VoiceMode
{
    Poly,
    Mono,
    Legato
};
constexpr auto labelsOf(VoiceMode)
{
    return std::array{"Poly", "Mono", "Legato"};
}
static_assert(labelsEndAt<VoiceMode::Legato>);

enum class GlideMode
{
    Always,
    Legato
};
constexpr auto labelsOf(GlideMode)
{
    return std::array{"Always", "Legato"};
}
static_assert(labelsEndAt<GlideMode::Legato>);

enum class DriveType
{
    Soft,
    Hard,
    Tube,
    Fold
};
constexpr auto labelsOf(DriveType)
{
    return std::array{"Soft", "Hard", "Tube", "Fold"};
}
static_assert(labelsEndAt<DriveType::Fold>);

// The tempo-sync divisions of the LFO rates and delay times, in the order of the tempo-sync helper, whose labels
// they use ("1/64", "1/64T", "1/64D", ... "2 barD", "4 bar").
enum class SyncDivision
{
    SixtyFourth,
    SixtyFourthTriplet,
    SixtyFourthDotted,
    ThirtySecond,
    ThirtySecondTriplet,
    ThirtySecondDotted,
    Sixteenth,
    SixteenthTriplet,
    SixteenthDotted,
    Eighth,
    EighthTriplet,
    EighthDotted,
    Quarter,
    QuarterTriplet,
    QuarterDotted,
    Half,
    HalfTriplet,
    HalfDotted,
    Bar,
    BarTriplet,
    BarDotted,
    TwoBars,
    TwoBarsTriplet,
    TwoBarsDotted,
    FourBars
};
template <> inline constexpr int numChoices<SyncDivision> = numSyncDivisions;
static_assert(labelsEndAt<SyncDivision::FourBars>);

// A choice's labels in index order, as the parameter lists them.
template <typename Choice> juce::StringArray choiceLabels()
{
    juce::StringArray labels;
    for (const char* label : labelsOf(Choice{}))
        labels.add(label);
    return labels;
}
template <> inline juce::StringArray choiceLabels<SyncDivision>()
{
    return syncDivisionLabels();
}

// A choice's plain value (its index), as states, presets and the parameter tree hold it.
template <typename Choice> constexpr float choiceValue(Choice choice) noexcept
{
    return (float)choice;
}

// One value per choice of an enum, indexed by the choice (or by its number).
template <typename Choice, typename T> struct ChoiceArray : std::array<T, (std::size_t)numChoices<Choice>>
{
    using Base = std::array<T, (std::size_t)numChoices<Choice>>;
    using Base::operator[];
    constexpr T& operator[](Choice choice) noexcept { return Base::operator[]((std::size_t)choice); }
    constexpr const T& operator[](Choice choice) const noexcept { return Base::operator[]((std::size_t)choice); }
};

// The choice of a plain value: truncated toward zero and held to the enum; a value that is not finite reads as the
// first choice.
template <typename Choice> Choice choiceFromValue(float value) noexcept
{
    return (Choice)(int)clampFinite(value, 0.0f, (float)(numChoices<Choice> - 1));
}

// The entry of a choice list that a plain value names, as the editor shows and selects it: rounded half up, then
// truncated toward zero, so -0.7 is entry 0; values far beyond any list stop at one million. A value that is not
// finite names no entry (-1).
int choiceEntryOf(float plainValue);
} // namespace Qorv

// The sync rates' labels: the tempo-sync helper's own.
juce::StringArray getSyncRateChoices();
