#pragma once

#include <juce_core/juce_core.h>

// Label lists of the choice parameters; the index into a list is the parameter's value and is stored in
// states and presets, so the order of every list is fixed.
juce::StringArray getOscModeChoices();
juce::StringArray getOscWaveChoices();
juce::StringArray getWarpModeChoices();
juce::StringArray getSubWaveChoices();
juce::StringArray getNoiseColourChoices();
juce::StringArray getFilterTypeChoices();
juce::StringArray getEnvelopeCurveChoices();
juce::StringArray getLfoShapeChoices();
juce::StringArray getSyncRateChoices();
juce::StringArray getModSourceChoices();
juce::StringArray getModDestinationChoices();
juce::StringArray getVoiceModeChoices();
juce::StringArray getGlideModeChoices();
juce::StringArray getDriveTypeChoices();
