#pragma once

#include "gui/widgets/QorvChoiceSupport.h"

#include <memory>

// The two text fields of a modulation slot. They carry fixed tooltips and no component ID, so the editor's
// MIDI-learn menu leaves them alone; a right-click changes nothing except the destination's zeroing of its amount.

// Shows the slot's source; a click offers the source list under the placeholder as its header.
class QorvModSource : public QorvEntryMenuControl
{
public:
    QorvModSource(juce::AudioProcessorValueTreeState& tree, const juce::String& sourceId, juce::StringArray entryTexts,
                  juce::String placeholder);

    void paint(juce::Graphics& g) override;

    // "Off" and values below it read as the placeholder; an index beyond the entries reads empty.
    juce::String getShownText() const;

private:
    const juce::String placeholder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvModSource)
};

// Shows the slot's destination (a click offers the destination list) and edits the slot's amount (-1..1): drag up
// or down, 100 pixels per unit, after a dead zone of 3 pixels; a right-click sets it to 0. The amount shows as a bar
// from the centre, only where the background picture prints the amount track in the key colour.
class QorvModDest : public QorvMenuWidget
{
public:
    QorvModDest(juce::AudioProcessorValueTreeState& tree, const juce::String& destinationId,
                const juce::String& amountId, juce::StringArray entryTexts, juce::String placeholder);
    ~QorvModDest() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // The editor's main background (sharing its pixels) and the key colour of the printed amount track.
    void setBackgroundImage(const juce::Image& picture, juce::Colour key);
    // Marks the widget's pixels whose background, at the widget's place in the editor, is the key colour within the
    // tolerance. Runs on size changes and on a new picture, never while painting.
    void rebuildKeyedBackground();
    const juce::Image& getTrackMask() const { return trackMask; }

    void onParameterValue(float plainValue);
    void onAmountValue(float plainAmount);
    juce::PopupMenu buildDestinationMenu() const;
    void onDestinationMenuResult(int result);

    juce::String getShownText() const;

private:
    void openDestinationMenu();
    // Ends the amount gesture of a drag, if one was begun, and forgets the drag.
    void finishDrag();

    const juce::StringArray entryTexts;
    const juce::String placeholder;
    float storedDestination = 0.0f;
    float storedAmount = 0.0f;
    int dragStartY = 0;
    float amountAtDragStart = 0.0f;
    bool dragging = false;
    bool gestureOpen = false;
    juce::Image background;
    juce::Image trackMask;
    juce::Colour keyColour{0xff17e906};
    int keyTolerance = 18;
    std::unique_ptr<juce::ParameterAttachment> destinationAttachment;
    std::unique_ptr<juce::ParameterAttachment> amountAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvModDest)
};
