#pragma once

#include "gui/widgets/QorvParameterControl.h"

// A switch shown as a lever picture over its base on the background: two states (first and last picture) or three
// (first, middle, last). A click moves it to the next state, as one host gesture. The pictures are drawn at 0.9 of
// their size centred on the lever and may reach beyond its bounds.
class QorvLever : public juce::Component, public juce::SettableTooltipClient
{
public:
    // A null middle picture makes a two-state lever. Null or invalid pictures draw nothing in their state.
    QorvLever(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier, const juce::Image* first,
              const juce::Image* last, const juce::Image* middle = nullptr);
    ~QorvLever() override;

    int getNumStates() const noexcept { return numStates; }
    // The picture shown in a state (0 .. number of states - 1).
    const juce::Image* getStatePicture(int state) const { return pictureForValue(static_cast<float>(state)); }
    float getValue() const noexcept { return link.getValue(); }

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

private:
    const juce::Image* const first;
    const juce::Image* const last;
    const juce::Image* const middle;
    const int numStates;
    QorvParameterLink link;

    const juce::Image* pictureForValue(float value) const;
    void onParameterValue();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvLever)
};

std::unique_ptr<QorvLever> makeLever(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                                     const juce::Image* first, const juce::Image* last);

// The editor passes the 9, 3 and 12 o'clock pictures in that order, so states 0, 1, 2 point to 9, 12 and 3 o'clock.
std::unique_ptr<QorvLever> makeThreeStateLever(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                                               const juce::Image* first, const juce::Image* last,
                                               const juce::Image* middle);
