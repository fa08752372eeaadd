/*
 * Draws a lever of two or three states from pictures the editor hands over, and steps it to its
 * next state on a click. Paint picks a picture from the value last heard through the link and
 * draws it scaled about the lever's centre. When the value changes, onParameterValue asks the
 * parent to repaint a box the size of the largest picture around that centre, because the pictures
 * overhang the lever's bounds. A click writes the next state through the link as one complete
 * gesture, and the picture follows the value that comes back.
 */
#include "gui/widgets/QorvLever.h"

namespace
{
// The fraction of its pixel size at which each picture is drawn, centred on the lever.
constexpr float pictureScale = 0.9f;

// A missing or failed picture counts as size 0, so it never widens the repaint box in
// onParameterValue.
int widthOf(const juce::Image* picture)
{
    return isDrawable(picture) ? picture->getWidth() : 0;
}

int heightOf(const juce::Image* picture)
{
    return isDrawable(picture) ? picture->getHeight() : 0;
}
} // namespace

// The middle picture alone decides the state count: passing one makes three states even if first
// or last is null.
QorvLever::QorvLever(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                     const juce::Image* firstPicture, const juce::Image* lastPicture, const juce::Image* middlePicture)
    : first(firstPicture), last(lastPicture), middle(middlePicture), numStates(middlePicture != nullptr ? 3 : 2),
      link(tree, identifier, [this] { onParameterValue(); })
{
    // The pictures are larger than the lever's hot-spot.
    setPaintingIsUnclipped(true);
    identifyControl(*this, *this, link.getParameter(), identifier);
    // Comes last, after the ID and tooltip are set, so the first callback finds the lever fully
    // built.
    link.sendInitialUpdate();
}

QorvLever::~QorvLever() = default;

// Rounds the value to a state: with two states 0.5 and above is last; with three, below 0.5 is
// first, below 1.5 is middle, anything else is last (1.2 gives middle, 2.0 gives last).
const juce::Image* QorvLever::pictureForValue(float value) const
{
    if (numStates == 2)
        return value >= 0.5f ? last : first;
    if (value < 0.5f)
        return first;
    return value < 1.5f ? middle : last;
}

void QorvLever::paint(juce::Graphics& g)
{
    const auto* picture = pictureForValue(link.getValue());
    if (!isDrawable(picture))
        return;

    const auto iw = static_cast<float>(picture->getWidth());
    const auto ih = static_cast<float>(picture->getHeight());
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float half = pictureScale / 2.0f;
    // Centred scaled rectangle: a 100 by 60 picture on a 40 by 40 lever gives x = 20 - 45 = -25, y
    // = 20 - 27 = -7, size 90 by 54, well past the lever's bounds.
    const juce::Rectangle<float> area{w / 2.0f - half * iw, h / 2.0f - half * ih, pictureScale * iw, pictureScale * ih};
    // Unclipped, the lever is asked to paint whenever its parent repaints anywhere around it; a scaled picture is
    // costly to draw into a clip that leaves nothing of it.
    if (!g.clipRegionIntersects(area.getSmallestIntegerContainer()))
        return;
    g.drawImage(*picture, area, juce::RectanglePlacement::stretchToFit);
}

void QorvLever::mouseDown(const juce::MouseEvent& e)
{
    if (isMenuClick(e))
        return;

    const float value = link.getValue();
    // Two states toggle between 0 and 1; three states round to the nearest state and step on with
    // wrap-around, so 0 goes to 1, 1 to 2, 2 to 0, and a value of 1.6 rounds to 2 and goes to 0.
    if (numStates == 2)
        link.setAsCompleteGesture(value >= 0.5f ? 0.0f : 1.0f);
    else
        link.setAsCompleteGesture(static_cast<float>((static_cast<int>(value + 0.5f) + 1) % 3));
}

void QorvLever::onParameterValue()
{
    auto* parent = getParentComponent();
    // Without a parent, only the lever's own bounds can be repainted.
    if (parent == nullptr)
    {
        repaint();
        return;
    }

    // The previous picture may have drawn outside the lever: clear the area of the largest one around its centre.
    const int maxW = juce::jmax(widthOf(first), widthOf(last), widthOf(middle));
    const int maxH = juce::jmax(heightOf(first), heightOf(last), heightOf(middle));
    const auto bounds = getBoundsInParent();
    // A 40 by 40 lever at (100, 200) whose largest picture is 100 by 60 repaints (70, 190) sized
    // 100 by 60; the unscaled size covers the 0.9-scaled drawing.
    parent->repaint(bounds.getX() + bounds.getWidth() / 2 - maxW / 2, bounds.getY() + bounds.getHeight() / 2 - maxH / 2,
                    maxW, maxH);
}

std::unique_ptr<QorvLever> makeLever(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                                     const juce::Image* first, const juce::Image* last)
{
    return std::make_unique<QorvLever>(tree, identifier, first, last);
}

std::unique_ptr<QorvLever> makeThreeStateLever(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                                               const juce::Image* first, const juce::Image* last,
                                               const juce::Image* middle)
{
    return std::make_unique<QorvLever>(tree, identifier, first, last, middle);
}
