#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QORVAudioProcessor;

// Builds the processor's editor. Declared here and defined with the editor, so that the processor never includes
// the user interface that sits above it.
juce::AudioProcessorEditor* createQorvEditor(QORVAudioProcessor& processor);
