#pragma once

#include "gui/widgets/QorvParameterControl.h"

// A value text that steps its parameter: a click on the left half steps down by the parameter's interval (1 for a
// continuous range), on the right half up, limited to the range. Without a formatter it shows the parameter's own
// text (a choice's name, an integer's digits).
class QorvStepSelector : public juce::Component, public juce::SettableTooltipClient
{
public:
    using Formatter = std::function<juce::String(float plainValue)>;

    QorvStepSelector(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier, Formatter formatter);
    ~QorvStepSelector() override;

    float getValue() const noexcept { return link.getValue(); }
    juce::String getText() const;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

private:
    Formatter formatter;
    QorvParameterLink link;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvStepSelector)
};

// The short label of a tempo-sync division for the selectors ("1/4", "1/8T", "1BD", "4B"): the plain value is the
// division's index, rounded; an index outside the 25 divisions gives an empty text.
juce::String shortSyncRateLabel(float plainValue);

std::unique_ptr<QorvStepSelector> makeStepSelector(juce::AudioProcessorValueTreeState& tree,
                                                   const juce::String& identifier);

// A step selector over a tempo-sync division, shown with the short labels of shortSyncRateLabel.
std::unique_ptr<QorvStepSelector> makeSyncRateSelector(juce::AudioProcessorValueTreeState& tree,
                                                       const juce::String& identifier);
