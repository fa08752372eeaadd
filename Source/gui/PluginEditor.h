#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QORVAudioProcessor;

// The editor window: fixed at 1280 x 853. Until the designed pages exist it lists every parameter with the
// framework's generic controls, so that the synthesizer can be played and edited.
class QORVAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int editorWidth = 1280;
    static constexpr int editorHeight = 853;

    explicit QORVAudioProcessorEditor(QORVAudioProcessor& processor);
    ~QORVAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::GenericAudioProcessorEditor parameterList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QORVAudioProcessorEditor)
};
