/*
 * Implements the parameter plumbing shared by the editor's controls. identifyControl names a
 * control after its parameter. QorvParameterLink wraps a ParameterAttachment that copies each
 * plain value into value before calling the owner's callback. QorvBoundSlider binds a slider
 * through a SliderAttachment and filters which mouse events reach juce::Slider; both build an
 * attachment only when the tree has the identifier.
 */
#include "gui/widgets/QorvParameterControl.h"

void identifyControl(juce::Component& control, juce::SettableTooltipClient& tooltip,
                     const juce::RangedAudioParameter* parameter, const juce::String& identifier)
{
    control.setComponentID(identifier);
    // The parameter's name is capped at 64 characters.
    tooltip.setTooltip(parameter != nullptr ? parameter->getName(64) : juce::String());
}

QorvParameterLink::QorvParameterLink(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                                     std::function<void()> onChange)
    : parameter(tree.getParameter(identifier)), onValueChanged(std::move(onChange))
{
    if (parameter != nullptr)
        attachment = std::make_unique<juce::ParameterAttachment>(
            *parameter,
            [this](float plainValue)
            {
                // The value is stored before the owner's callback runs, so that callback already
                // reads the new value through getValue.
                value = plainValue;
                if (onValueChanged)
                    onValueChanged();
            },
            nullptr);
}

void QorvParameterLink::sendInitialUpdate()
{
    if (attachment != nullptr)
        attachment->sendInitialUpdate();
}

void QorvParameterLink::setAsCompleteGesture(float plainValue)
{
    if (attachment != nullptr)
        attachment->setValueAsCompleteGesture(plainValue);
}

QorvBoundSlider::QorvBoundSlider(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                                 const juce::Image* pictureToUse, SliderStyle style)
    : juce::Slider(style, NoTextBox), picture(pictureToUse)
{
    setTextBoxStyle(NoTextBox, false, 0, 0);
    // Hovering changes nothing that is drawn.
    setRepaintsOnMouseActivity(false);
    auto* parameter = tree.getParameter(identifier);
    // With no parameter, the slider stays unbound and the mouse handlers below pass no press or
    // wheel to juce::Slider.
    if (parameter != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(tree, identifier, *this);
    identifyControl(*this, *this, parameter, identifier);
}

QorvBoundSlider::~QorvBoundSlider() = default;

void QorvBoundSlider::mouseDown(const juce::MouseEvent& e)
{
    // Decided once per press and held until mouseUp, so the drags of an ignored press never reach
    // juce::Slider, even if the modifiers change mid-drag.
    ignoringPress = !isBound() || isMenuClick(e);
    if (!ignoringPress)
        juce::Slider::mouseDown(e);
}

void QorvBoundSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (!ignoringPress)
        juce::Slider::mouseDrag(e);
}

void QorvBoundSlider::mouseUp(const juce::MouseEvent& e)
{
    if (!ignoringPress)
        juce::Slider::mouseUp(e);
    // Cleared after every release, ready for the next press.
    ignoringPress = false;
}

void QorvBoundSlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    // Checked on its own, like a press: an unbound slider or a menu click never hands the
    // double-click to juce::Slider.
    if (isBound() && !isMenuClick(e))
        juce::Slider::mouseDoubleClick(e);
}

void QorvBoundSlider::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isBound())
        juce::Slider::mouseWheelMove(e, wheel);
    else
        juce::Component::mouseWheelMove(e, wheel); // passes the wheel on to the parent, as a slider that ignores it
}
