#pragma once

#include "gui/widgets/QorvChoiceSupport.h"

#include <memory>
#include <vector>

// Controls that pick one entry of a choice (or small integer) parameter. Each follows its parameter through an
// attachment, keeps the plain value (the entry index as a float) and writes changes as one complete gesture. A
// right-click changes nothing here: it belongs to the editor's MIDI-learn menu.

// An invisible hot-spot over one choice printed on the background; it outlines itself while its choice is current.
class QorvChoiceButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    QorvChoiceButton(juce::AudioProcessorValueTreeState& tree, const juce::String& id, int choiceIndex);

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    void onParameterValue(float plainValue);

    bool isCurrentChoice() const { return Qorv::choiceEntryOf(storedValue) == choiceIndex; }
    int getChoiceIndex() const noexcept { return choiceIndex; }

private:
    const int choiceIndex;
    const juce::Colour outlineColour{0xffff0000};
    float storedValue = 0.0f;
    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvChoiceButton)
};

// A small dark box with the current entry's text and a chevron; a click opens a menu of all entries.
class QorvDropdown : public QorvEntryMenuControl
{
public:
    QorvDropdown(juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::StringArray entryTexts);

    void paint(juce::Graphics& g) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvDropdown)
};

// Shows a picture of the current entry (an LFO shape) and opens a menu of the entry names.
class QorvWaveDropdown : public QorvEntryMenuControl
{
public:
    // The pictures are owned by the editor and outlive the control; one per name, null or invalid draws nothing.
    QorvWaveDropdown(juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::StringArray entryNames,
                     std::vector<const juce::Image*> entryPictures);

    void paint(juce::Graphics& g) override;

    const std::vector<const juce::Image*>& getEntryPictures() const noexcept { return entryPictures; }

private:
    const std::vector<const juce::Image*> entryPictures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvWaveDropdown)
};

std::unique_ptr<QorvChoiceButton> makeChoiceButton(juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                                                   int choiceIndex);
std::unique_ptr<QorvWaveDropdown> makeLfoShapeDropdown(juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                                                       juce::StringArray entryNames,
                                                       const std::vector<const juce::Image*>& entryPictures);
