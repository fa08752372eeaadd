#pragma once

#include "gui/widgets/QorvParameterControl.h"

// A vertical slider over a slot printed on the background: it draws its thumb picture, resting on the bottom edge
// at the minimum and touching the top at the maximum, with a green fill from the thumb's top edge to the bottom.
// A press moves it to the pointer (juce::Slider's own mapping for its height) and drags follow the pointer.
class QorvSlider : public QorvBoundSlider
{
public:
    // Null or invalid thumb: the slider draws nothing at all, not even its fill.
    QorvSlider(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier, const juce::Image* thumb);

    void paint(juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvSlider)
};

std::unique_ptr<QorvSlider> makeSlider(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                                       const juce::Image* thumb);
