/*
 * Returns the display names of each choice parameter in a fixed order. A name's position in its
 * list is the index that stands for it, so moving an entry changes which name a given index shows.
 */
#include "core/parameters/ParameterChoices.h"

#include "core/foundation/TempoSync.h"

juce::StringArray getOscModeChoices()
{
    return {"Subtractive", "Wavetable"};
}

juce::StringArray getOscWaveChoices()
{
    return {"Saw", "Square", "Triangle", "Sine", "Noise"};
}

juce::StringArray getWarpModeChoices()
{
    return {"Off", "Bend", "Sync", "Mirror"};
}

juce::StringArray getSubWaveChoices()
{
    return {"Sine", "Triangle", "Square"};
}

juce::StringArray getNoiseColourChoices()
{
    return {"White", "Pink", "Filtered"};
}

juce::StringArray getFilterTypeChoices()
{
    return {"LP12", "LP24", "HP", "BP", "Notch"};
}

juce::StringArray getEnvelopeCurveChoices()
{
    return {"Linear", "Exp", "Log"};
}

juce::StringArray getLfoShapeChoices()
{
    return {"Sine", "Triangle", "Saw Up", "Saw Down", "Square", "S&H", "Random"};
}

juce::StringArray getSyncRateChoices()
{
    // Taken from the tempo-sync code, so each name stays at the same index as its beat length;
    // syncDivisionLabel reads this list back once.
    return Qorv::syncDivisionLabels();
}

juce::StringArray getModSourceChoices()
{
    // "Off" is index 0, followed by eleven real sources, twelve entries in all.
    return {"Off",      "LFO 1",      "LFO 2",     "Amp Env",    "Filter Env", "Mod Env",
            "Velocity", "Aftertouch", "Mod Wheel", "Pitch Bend", "Note",       "Random"};
}

juce::StringArray getModDestinationChoices()
{
    // Twenty-seven entries, "Off" at index 0; the order here is the order of destination indexes.
    return {"Off",          "OSC 1 Pitch",    "OSC 2 Pitch",      "OSC 1 Level",   "OSC 2 Level",    "OSC 1 Pan",
            "OSC 2 Pan",    "OSC 1 PW",       "OSC 2 PW",         "OSC 1 Detune",  "OSC 2 Detune",   "Sub Level",
            "Noise Level",  "Filter Cutoff",  "Filter Resonance", "Filter Drive",  "Filter Env Amt", "LFO 1 Amount",
            "LFO 2 Amount", "LFO 1 Rate",     "LFO 2 Rate",       "Master Volume", "Master Pan",     "OSC 1 WT Pos",
            "OSC 2 WT Pos", "OSC 1 WT W Amt", "OSC 2 WT W Amt"};
}

juce::StringArray getVoiceModeChoices()
{
    return {"Poly", "Mono", "Legato"};
}

juce::StringArray getGlideModeChoices()
{
    return {"Always", "Legato"};
}

juce::StringArray getDriveTypeChoices()
{
    return {"Soft", "Hard", "Tube", "Fold"};
}
