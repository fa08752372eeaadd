#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// What every parameter-bound control of the editor shares: how it names itself after its parameter, how it keeps
// the parameter's value, how a click writes it back, and which mouse presses it answers at all.

// A picture the editor owns may be missing (null) or have failed to load (invalid); either way nothing is drawn.
inline bool isDrawable(const juce::Image* picture) noexcept
{
    return picture != nullptr && picture->isValid();
}

// A right-click (or its platform equivalent) belongs to the editor's MIDI-learn menu, never to the control under it.
inline bool isMenuClick(const juce::MouseEvent& e) noexcept
{
    return e.mods.isPopupMenu();
}

// Sets the component ID to the identifier (the MIDI-learn menu finds the parameter by it) and the tooltip to the
// parameter's name; an identifier that names no parameter leaves the tooltip empty.
void identifyControl(juce::Component& control, juce::SettableTooltipClient& tooltip,
                     const juce::RangedAudioParameter* parameter, const juce::String& identifier);

// One control's link to one parameter: it keeps the parameter's plain value, hears every change on the message
// thread and writes clicks as complete gestures. An identifier that names no parameter binds nothing: the value
// stays 0, nothing is ever heard and writes are dropped.
class QorvParameterLink
{
public:
    QorvParameterLink(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                      std::function<void()> onValueChanged);

    // Delivers the current value now, so a control that calls this last in its constructor paints the right state.
    void sendInitialUpdate();

    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }
    bool isBound() const noexcept { return attachment != nullptr; }

    // The parameter's plain value as last heard.
    float getValue() const noexcept { return value; }

    // Begin gesture, snapped value, end gesture; nothing at all when the parameter already holds that value.
    void setAsCompleteGesture(float plainValue);

private:
    juce::RangedAudioParameter* const parameter;
    float value = 0.0f;
    std::function<void()> onValueChanged;
    // Last, so it goes first: no change can arrive while the members above are being destroyed.
    std::unique_ptr<juce::ParameterAttachment> attachment;

    // The attachment calls back into this object: it stays where it was built.
    JUCE_DECLARE_NON_COPYABLE(QorvParameterLink)
    JUCE_DECLARE_NON_MOVEABLE(QorvParameterLink)
};

// The base of the knob and the vertical slider: a juce::Slider with no text box whose whole drawing is the
// subclass's, bound to its parameter through a slider attachment (drags and double-clicks are host gestures).
// Presses with the menu button, and any press on a slider bound to nothing, leave the value alone.
class QorvBoundSlider : public juce::Slider
{
public:
    ~QorvBoundSlider() override;

    bool isBound() const noexcept { return attachment != nullptr; }
    // The picture the slider draws (the knob's pointer, the slider's thumb), as the editor handed it over.
    const juce::Image* getPicture() const noexcept { return picture; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

protected:
    QorvBoundSlider(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                    const juce::Image* picture, SliderStyle style);

private:
    const juce::Image* const picture;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    // Set by a press the slider does not answer, until that press's button is released: juce::Slider sees none of
    // that press's drags and release, only the events of presses it answered.
    bool ignoringPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvBoundSlider)
};
