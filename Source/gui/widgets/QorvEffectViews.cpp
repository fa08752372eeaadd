/*
 * Four small effect displays that draw straight from raw parameter atomics: the reverb's decay
 * envelope, the chorus LFO's wave, the delay's taps per channel and the drive's transfer curve.
 * Each is a QorvTimedView with its own period. Reverb, delay and drive hand their atomics to
 * watchValues; the chorus instead advances its phase in its own timerCallback and repaints only
 * the band its wave covers. Every read goes through readLimited or choiceEntryOf, so a missing or
 * non-finite value draws a default.
 */
#include "gui/widgets/QorvEffectViews.h"

#include "parameters/ParamIDs.h"
#include "parameters/ParameterChoices.h"
#include "parameters/RawParameter.h"

namespace
{
const juce::Colour white = juce::Colours::white;

// A raw parameter value limited to a range; missing or not finite reads as the default.
float readLimited(const std::atomic<float>* raw, float lo, float hi, float defaultValue)
{
    return Qorv::clampFinite(Qorv::readRawParameter(raw, defaultValue), lo, hi, defaultValue);
}

// The drawing area inside a margin, never negative.
juce::Rectangle<float> inner(const juce::Component& c, float margin)
{
    // With a margin of 2, a 50-pixel-wide view gives an area 46 wide starting at x = 2.
    return {margin, margin, juce::jmax(0.0f, (float)c.getWidth() - 2.0f * margin),
            juce::jmax(0.0f, (float)c.getHeight() - 2.0f * margin)};
}
} // namespace

//==============================================================================
QorvReverbDecay::QorvReverbDecay(const std::atomic<float>* sizeValue, const std::atomic<float>* dampingValue)
    : QorvTimedView(periodMs), size(sizeValue), damping(dampingValue)
{
    watchValues({size, damping});
}

float QorvReverbDecay::decayRate(float roomSize, float dampingAmount)
{
    // The inputs are clamped again here, so a direct call with a non-finite value uses the
    // defaults.
    const float s = Qorv::clampFinite(roomSize, 0.0f, 1.0f, defaultSize);
    const float d = Qorv::clampFinite(dampingAmount, 0.0f, 1.0f, defaultDamping);
    // Worked numbers: size 0.5 and damping 0.5 give 0.575 * 4.5 * 1.75 ≈ 4.53; the slowest decay
    // is 0.675 (size 1, damping 0) and the fastest 11.25 (size 0, damping 1).
    return (1.0f - 0.85f * s) * 4.5f * (1.0f + 1.5f * d);
}

void QorvReverbDecay::paint(juce::Graphics& g)
{
    drawBackdrop(g);
    const auto area = inner(*this, 2.0f);
    if (area.isEmpty())
        return;
    const float rate =
        decayRate(readLimited(size, 0.0f, 1.0f, defaultSize), readLimited(damping, 0.0f, 1.0f, defaultDamping));
    const float bottom = area.getBottom();

    juce::Path tail;
    tail.startNewSubPath(area.getX(), bottom);
    tail.lineTo(area.getX(), area.getY());
    constexpr int steps = 80;
    for (int i = 1; i <= steps; ++i)
    {
        const float t = (float)i / (float)steps;
        // The height scales by exp(-rate * t): with a rate of 4.53, the tail ends at about 1% of
        // the height at the right edge.
        tail.lineTo(area.getX() + area.getWidth() * t, bottom - area.getHeight() * std::exp(-rate * t));
    }
    // Closing down to the bottom edge makes the fill cover the area under the envelope.
    tail.lineTo(area.getRight(), bottom);
    tail.closeSubPath();

    g.setColour(white.withAlpha((juce::uint8)0x33));
    g.fillPath(tail);
    g.setColour(white);
    Qorv::Paint::strokeTrace(g, tail, 1.3f);
}

//==============================================================================
QorvChorusLFOVis::QorvChorusLFOVis(const std::atomic<float>* rate, const std::atomic<float>* depthValue)
    : QorvTimedView(periodMs), rateHz(rate), depth(depthValue)
{
    // The painted values start equal to the current ones, so a first tick with a rate of 0 and an
    // unchanged depth repaints nothing.
    paintedPhase = phase;
    paintedDepth = readLimited(depth, 0.0f, 1.0f, defaultDepth);
}

void QorvChorusLFOVis::timerCallback()
{
    // At most 10 Hz: a third of a cycle a frame, so one wrap keeps the phase in 0..1.
    phase += readLimited(rateHz, 0.0f, 10.0f, defaultRate) / 30.0f;
    // For example, 0.9 + 0.3 = 1.2 becomes 0.2.
    if (phase > 1.0f)
        phase -= 1.0f;
    // A wave that stands still (a rate of 0) and keeps its depth is not drawn again.
    const float shownDepth = readLimited(depth, 0.0f, 1.0f, defaultDepth);
    // Exact comparison is enough here, because the painted values are plain copies of the same
    // reads.
    if (phase == paintedPhase && shownDepth == paintedDepth)
        return;
    // Only the band the wave sweeps, before and after: most of the screen above and below it stays as it is.
    repaint(waveArea(paintedDepth).getUnion(waveArea(shownDepth)));
    // Remembered so the next tick repaints both the band drawn now and the band it is about to
    // draw.
    paintedPhase = phase;
    paintedDepth = shownDepth;
}

juce::Rectangle<int> QorvChorusLFOVis::waveArea(float depthRead) const
{
    const auto area = inner(*this, 2.0f);
    // The stroke's half width and its mitered joints stay within 4 pixels of the swing.
    const float swing = area.getHeight() * 0.4f * juce::jmax(depthRead, 0.15f) + 4.0f;
    const float middle = area.getHeight() / 2.0f + area.getY();
    // The band spans the full width and is clipped to the view's bounds.
    return juce::Rectangle<float>(0.0f, middle - swing, (float)getWidth(), 2.0f * swing)
        .getSmallestIntegerContainer()
        .getIntersection(getLocalBounds());
}

void QorvChorusLFOVis::paint(juce::Graphics& g)
{
    drawBackdrop(g);
    const auto area = inner(*this, 2.0f);
    if (area.isEmpty())
        return;
    // A depth of 0 still shows a wave at 0.15 of full swing, so the display never goes flat.
    const float shownDepth = juce::jmax(readLimited(depth, 0.0f, 1.0f, defaultDepth), 0.15f);
    const float middle = area.getHeight() / 2.0f + area.getY();

    juce::Path wave;
    constexpr int steps = 120;
    for (int i = 0; i <= steps; ++i)
    {
        const float t = (float)i / (float)steps;
        const float x = area.getX() + area.getWidth() * t;
        const float y =
            std::sin((3.0f * t + phase) * juce::MathConstants<float>::twoPi) * area.getHeight() * 0.4f * shownDepth +
            middle;
        Qorv::Paint::addTracePoint(wave, i, x, y);
    }
    g.setColour(white);
    Qorv::Paint::strokeTrace(g, wave, 1.5f);
}

//==============================================================================
QorvDelayTaps::QorvDelayTaps(const std::atomic<float>* left, const std::atomic<float>* right,
                             const std::atomic<float>* feedbackValue)
    : QorvTimedView(periodMs), timeLeftMs(left), timeRightMs(right), feedback(feedbackValue)
{
    watchValues({timeLeftMs, timeRightMs, feedback});
}

void QorvDelayTaps::drawLane(juce::Graphics& g, float timeMs, float feedbackAmount, float laneY, float width)
{
    forEachTap(timeMs, feedbackAmount,
               [&](float t, float amplitude)
               {
                   const float dd = dotDiameter(amplitude);
                   g.setColour(white.withAlpha(amplitude));
                   // The tap time maps onto a 0..axisMs axis across the width, offset by the
                   // 4-pixel margin and centred on the dot: a tap at half of axisMs in a 100-pixel
                   // lane sits at x = 54.
                   g.fillEllipse(t / axisMs * width + 4.0f - dd / 2.0f, laneY - dd / 2.0f, dd, dd);
               });
}

void QorvDelayTaps::paint(juce::Graphics& g)
{
    drawBackdrop(g);
    const auto area = inner(*this, 4.0f);
    // The lanes lie at a quarter and three quarters of the inner height, shifted by the 4-pixel
    // margin.
    const float leftLane = area.getHeight() * 0.25f + 4.0f;
    const float rightLane = area.getHeight() * 0.75f + 4.0f;
    const float fb = readLimited(feedback, 0.0f, maxFeedback, defaultFeedback);

    if (area.getWidth() > 0.0f)
    {
        g.setColour(white.withAlpha((juce::uint8)0x40));
        // Truncating the lane's y to an integer keeps the 1-pixel guide on a whole pixel row.
        g.fillRect(juce::Rectangle<float>(4.0f, (float)(int)leftLane, area.getWidth(), 1.0f));
        g.fillRect(juce::Rectangle<float>(4.0f, (float)(int)rightLane, area.getWidth(), 1.0f));
    }
    // Delay times are limited from 1 ms to axisMs, so the first tap always stays on the axis.
    drawLane(g, readLimited(timeLeftMs, 1.0f, axisMs, defaultTimeMs), fb, leftLane, area.getWidth());
    drawLane(g, readLimited(timeRightMs, 1.0f, axisMs, defaultTimeMs), fb, rightLane, area.getWidth());
}

//==============================================================================
QorvDriveCurve::QorvDriveCurve(const std::atomic<float>* typeValue, const std::atomic<float>* amountValue)
    : QorvTimedView(periodMs), type(typeValue), amount(amountValue)
{
    watchValues({type, amount});
}

float QorvDriveCurve::curve(int driveType, float driveAmount, float x)
{
    // The amount scales the input gain from 1 to 10: an amount of 0.5 gives a factor of 5.5, so x
    // = 0.5 becomes 2.75, and Soft gives tanh(2.75) ≈ 0.99.
    const float gain = x * (1.0f + 9.0f * Qorv::clampFinite(driveAmount, 0.0f, 1.0f));
    float y = gain;
    switch (driveType)
    {
        case 0: // Soft
            y = std::tanh(gain);
            break;
        case 1: // Hard
            y = gain;
            break;
        case 2: // Tube
            y = std::tanh(0.7f * gain) + 0.06f * std::sin(4.0f * gain);
            break;
        case 3: // Fold
            // With no drive, x = 0.5 reaches sin(pi / 2) = 1, and higher gains fold the curve back
            // down.
            y = std::sin(juce::MathConstants<float>::pi * gain);
            break;
        // An unknown type draws the same straight line as Hard.
        default:
            break;
    }
    // Hard and unknown types rely on this limit for their flat tops.
    return juce::jlimit(-1.0f, 1.0f, y);
}

void QorvDriveCurve::paint(juce::Graphics& g)
{
    drawBackdrop(g);
    const auto area = inner(*this, 2.0f);
    // The centre includes the 2-pixel margin.
    const float cx = area.getWidth() / 2.0f + 2.0f;
    const float cy = area.getHeight() / 2.0f + 2.0f;
    // A missing type reads as entry 0.
    const int driveType = Qorv::choiceEntryOf(Qorv::readRawParameter(type, 0.0f));
    const float driveAmount = readLimited(amount, 0.0f, 1.0f, 0.0f);

    g.setColour(white.withAlpha((juce::uint8)0x40));
    // Each axis is drawn whenever its own length is positive; the curve needs both.
    if (area.getWidth() > 0.0f)
        g.fillRect(juce::Rectangle<float>(2.0f, (float)(int)cy, area.getWidth(), 1.0f));
    if (area.getHeight() > 0.0f)
        g.fillRect(juce::Rectangle<float>((float)(int)cx, 2.0f, 1.0f, area.getHeight()));
    if (area.isEmpty())
        return;

    juce::Path transfer;
    constexpr int steps = 80;
    for (int i = 0; i <= steps; ++i)
    {
        // x runs from -1 to 1 over 81 points.
        const float x = 2.0f * (float)i / (float)steps - 1.0f;
        const float px = cx + x * area.getWidth() / 2.0f;
        // Scaling by 0.45 of the height leaves 5% of it between a full-scale output and each edge.
        const float py = cy - curve(driveType, driveAmount, x) * area.getHeight() * 0.45f;
        Qorv::Paint::addTracePoint(transfer, i, px, py);
    }
    g.setColour(white);
    Qorv::Paint::strokeTrace(g, transfer, 1.5f);
}

//==============================================================================
std::unique_ptr<QorvReverbDecay> makeReverbDecay(juce::AudioProcessorValueTreeState& tree)
{
    // getRawParameterValue gives null for an unknown identifier, and the view then draws its
    // defaults.
    return std::make_unique<QorvReverbDecay>(tree.getRawParameterValue(ParamIDs::reverbSize),
                                             tree.getRawParameterValue(ParamIDs::reverbDamping));
}

std::unique_ptr<QorvChorusLFOVis> makeChorusLFOVis(juce::AudioProcessorValueTreeState& tree)
{
    return std::make_unique<QorvChorusLFOVis>(tree.getRawParameterValue(ParamIDs::chorusRate),
                                              tree.getRawParameterValue(ParamIDs::chorusDepth));
}

std::unique_ptr<QorvDelayTaps> makeDelayTaps(juce::AudioProcessorValueTreeState& tree)
{
    return std::make_unique<QorvDelayTaps>(tree.getRawParameterValue(ParamIDs::delayTimeL),
                                           tree.getRawParameterValue(ParamIDs::delayTimeR),
                                           tree.getRawParameterValue(ParamIDs::delayFeedback));
}

std::unique_ptr<QorvDriveCurve> makeDriveCurve(juce::AudioProcessorValueTreeState& tree)
{
    return std::make_unique<QorvDriveCurve>(tree.getRawParameterValue(ParamIDs::driveType),
                                            tree.getRawParameterValue(ParamIDs::driveAmount));
}
