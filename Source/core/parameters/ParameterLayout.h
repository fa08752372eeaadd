/*
 * Declares the layout builder and the helpers that add parameters to a layout passed by reference;
 * an envelope is described by a set of ids plus a set of defaults.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

using ParameterLayout = juce::AudioProcessorValueTreeState::ParameterLayout;

// The 144 parameters in the host's order.
ParameterLayout createQorvParameterLayout();

struct EnvelopeDefaults
{
    float attack;
    float decay;
    float sustain;
    float release;
    int curve;
};

// Identifiers for one envelope; velocity has an id here but no field in EnvelopeDefaults.
struct EnvelopeIDs
{
    juce::String attack, decay, sustain, release, velocity, curve;
};

juce::NormalisableRange<float> makeSkewedRange(float start, float end, float centre);
juce::ParameterID makeParameterID(const juce::String& identifier);

void addOscillatorParameters(ParameterLayout& layout, const juce::String& prefix, int number);
void addEnvelopeParameters(ParameterLayout& layout, const EnvelopeIDs& ids, const juce::String& namePrefix,
                           const EnvelopeDefaults& defaults);
void addLfoParameters(ParameterLayout& layout, const juce::String& prefix, int number);
