/*
 * Provides synthetic mouse input, software snapshots and pixel checks, and a gesture counter for
 * widget tests. The mouse helpers call the component's own handlers directly rather than going
 * through the desktop's dispatch, and each event is built by mouseEvent. The image helpers walk
 * every pixel, so they suit small components. GestureCounter and the normalised-value helpers work
 * on the same parameters, so a test can set a value and then check that the host saw a proper
 * begin/change/end sequence.
 */
#pragma once

#include "support/TestHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Driving and looking at editor widgets without a display: synthetic mouse events sent straight to the component,
// snapshots rendered in software, and a count of the host gestures a parameter saw.
namespace QorvTest
{
inline const juce::ModifierKeys leftButton{juce::ModifierKeys::leftButtonModifier};
inline const juce::ModifierKeys rightButton{juce::ModifierKeys::rightButtonModifier};

// The target is both the event and the original component, so positions are in its local
// coordinates. downPosition is where the press began, which drag handlers measure against. The
// event time and the press time are the same instant.
inline juce::MouseEvent mouseEvent(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods,
                                   juce::Point<float> downPosition, int clicks = 1, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &target, &target, now, downPosition, now, clicks,
                            dragged);
}

// A press and release at one point.
inline void click(juce::Component& target, float x, float y, juce::ModifierKeys mods = leftButton)
{
    const juce::Point<float> at{x, y};
    target.mouseDown(mouseEvent(target, at, mods, at));
    target.mouseUp(mouseEvent(target, at, mods, at));
}

// A press at one point, a drag in small moves to another, a release there.
inline void drag(juce::Component& target, juce::Point<float> from, juce::Point<float> to,
                 juce::ModifierKeys mods = leftButton, int moves = 10)
{
    target.mouseDown(mouseEvent(target, from, mods, from));
    // Moves are evenly spaced and end exactly at `to`: with the default 10 moves from (0,0) to
    // (100,0), drags land at x = 10, 20, ..., 100, and each reports `from` as the down position.
    for (int i = 1; i <= moves; ++i)
        target.mouseDrag(mouseEvent(target, from + (to - from) * ((float)i / (float)moves), mods, from, 1, true));
    // The release is marked as dragged, so the widget sees the end of a drag rather than a plain
    // click.
    target.mouseUp(mouseEvent(target, to, mods, from, 1, true));
}

inline void doubleClick(juce::Component& target, float x, float y, juce::ModifierKeys mods = leftButton)
{
    const juce::Point<float> at{x, y};
    // Down and up already carry a click count of 2 before mouseDoubleClick arrives, so a widget
    // may react in either place.
    target.mouseDown(mouseEvent(target, at, mods, at, 2));
    target.mouseUp(mouseEvent(target, at, mods, at, 2));
    target.mouseDoubleClick(mouseEvent(target, at, mods, at, 2));
}

// A solid picture, standing in for the ones the picture program renders.
inline juce::Image solidImage(int width, int height, juce::Colour colour)
{
    // Cleared to transparent first, then filled with the colour over the whole picture.
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), colour);
    return image;
}

inline juce::Image render(juce::Component& component)
{
    // Children are included and the scale is 1, so the image has the component's local size in
    // pixels.
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

inline bool isBlank(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

inline bool samePixels(const juce::Image& a, const juce::Image& b)
{
    // Images of different sizes never match, even when both are empty of content.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

inline int countPixels(const juce::Image& image, std::function<bool(juce::Colour)> matches)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += matches(image.getPixelAt(x, y)) ? 1 : 0;
    return count;
}

// Counts the change gestures the host would see on one parameter, and its value changes.
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter(juce::AudioProcessorParameter& p) : parameter(p) { parameter.addListener(this); }
    ~GestureCounter() override { parameter.removeListener(this); }

    int begins = 0, ends = 0, changes = 0;
    // Starts true and turns false for good once any value change arrives outside a gesture.
    bool insideGestureAtEveryChange = true;

private:
    juce::AudioProcessorParameter& parameter;
    bool inside = false;

    void parameterValueChanged(int, float) override
    {
        ++changes;
        insideGestureAtEveryChange = insideGestureAtEveryChange && inside;
    }
    void parameterGestureChanged(int, bool starting) override
    {
        inside = starting;
        // Only the last gesture message counts, so nested begins are not tracked: a second begin
        // followed by one end leaves inside false.
        ++(starting ? begins : ends);
    }
};

inline float normalisedValue(QORVAudioProcessor& p, const juce::String& id)
{
    // getValue gives the normalised 0 to 1 value, not the plain value that setPlain takes.
    return param(p, id).getValue();
}

inline void setNormalised(QORVAudioProcessor& p, const juce::String& id, float value)
{
    // Notifies listeners, so a GestureCounter on this parameter counts the change; no gesture is
    // begun, so insideGestureAtEveryChange turns false.
    param(p, id).setValueNotifyingHost(value);
}
} // namespace QorvTest
