#include "gui/PluginEditor.h"

#include "core/processor/EditorFactory.h"
#include "core/processor/PluginProcessor.h"

QORVAudioProcessorEditor::QORVAudioProcessorEditor(QORVAudioProcessor& processor)
    : juce::AudioProcessorEditor(processor), parameterList(processor)
{
    addAndMakeVisible(parameterList);
    setResizable(false, false);
    setSize(editorWidth, editorHeight);
}

QORVAudioProcessorEditor::~QORVAudioProcessorEditor() = default;

void QORVAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

void QORVAudioProcessorEditor::resized()
{
    parameterList.setBounds(getLocalBounds());
}

juce::AudioProcessorEditor* createQorvEditor(QORVAudioProcessor& processor)
{
    return new QORVAudioProcessorEditor(processor);
}
