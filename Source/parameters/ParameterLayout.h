#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

using ParameterLayout = juce::AudioProcessorValueTreeState::ParameterLayout;

// The 144 parameters of the parameter table, in the host's order.
ParameterLayout createQorvParameterLayout();
