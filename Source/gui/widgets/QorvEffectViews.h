#pragma once

#include "foundation/SafeMath.h"

#include "gui/widgets/QorvLiveViewSupport.h"
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// The effects page's pictures of the settings: the reverb tail, the chorus LFO, the delay echoes and the drive
// curve. They read the parameters' raw values on every frame; a missing parameter or a value that is not finite (a
// host can send NaN) reads as the view's default, and every value is limited to the range the drawing makes sense
// for. They illustrate the settings and are not the effect units' exact formulas. Their timers keep running while
// the page is hidden; a hidden component's repaint draws nothing.

// The shape of the reverb tail, from slow (large room, no damping) to fast (small room, full damping).
class QorvReverbDecay : public QorvTimedView
{
public:
    static constexpr int periodMs = 100;
    static constexpr float defaultSize = 0.5f, defaultDamping = 0.5f;

    QorvReverbDecay(const std::atomic<float>* size, const std::atomic<float>* damping);

    void paint(juce::Graphics& g) override;

    // The exponent of the drawn curve exp(-rate * t) over the width, t from 0 to 1.
    static float decayRate(float size, float damping);

private:
    const std::atomic<float>* size;
    const std::atomic<float>* damping;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvReverbDecay)
};

// Three cycles of the chorus LFO, scrolling at its rate; a depth below 0.15 is drawn as 0.15 so the wave stays
// visible.
class QorvChorusLFOVis : public QorvTimedView
{
public:
    static constexpr int periodMs = 33;
    static constexpr float defaultRate = 0.5f, defaultDepth = 0.3f;

    QorvChorusLFOVis(const std::atomic<float>* rateHz, const std::atomic<float>* depth);

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    float getPhase() const { return phase; }
    const std::atomic<float>* getRateValue() const noexcept { return rateHz; }
    const std::atomic<float>* getDepthValue() const noexcept { return depth; }

private:
    // The rows the wave can cover at a depth as read.
    juce::Rectangle<int> waveArea(float depthRead) const;

    const std::atomic<float>* rateHz;
    const std::atomic<float>* depth;
    float phase = 0.0f;
    // What the last repaint was asked for; the depth as read, before its lower limit.
    float paintedPhase = -1.0f, paintedDepth = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvChorusLFOVis)
};

// The echoes of the left (upper lane) and right (lower lane) delay lines on a 2-second axis: one dot per repeat,
// smaller and fainter as the feedback lowers it, until it falls to 1 %.
class QorvDelayTaps : public QorvTimedView
{
public:
    static constexpr int periodMs = 66;
    static constexpr float defaultTimeMs = 250.0f, defaultFeedback = 0.3f;
    static constexpr float axisMs = 2000.0f;
    static constexpr float maxFeedback = 0.98f;

    QorvDelayTaps(const std::atomic<float>* timeLeftMs, const std::atomic<float>* timeRightMs,
                  const std::atomic<float>* feedback);

    void paint(juce::Graphics& g) override;

    // Calls visit(timeMs, amplitude) for each dot of one lane, in time order: times limited to 1..2000 ms,
    // feedback to 0..0.98.
    template <typename Visit> static void forEachTap(float timeMs, float feedback, Visit&& visit);

    // A dot's diameter for its amplitude.
    static float dotDiameter(float amplitude) { return amplitude * 5.0f + 2.0f; }

private:
    void drawLane(juce::Graphics& g, float timeMs, float feedback, float laneY, float width);

    const std::atomic<float>* timeLeftMs;
    const std::atomic<float>* timeRightMs;
    const std::atomic<float>* feedback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvDelayTaps)
};

// A picture of the drive type's transfer curve over -1..1, the input scaled up to ten times by the amount.
class QorvDriveCurve : public QorvTimedView
{
public:
    static constexpr int periodMs = 100;

    QorvDriveCurve(const std::atomic<float>* type, const std::atomic<float>* amount);

    void paint(juce::Graphics& g) override;

    // The drawn output for an input of -1..1: Soft, Hard, Tube, Fold (types 0..3); any other type is the diagonal.
    static float curve(int type, float amount, float x);

private:
    const std::atomic<float>* type;
    const std::atomic<float>* amount;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvDriveCurve)
};

template <typename Visit> void QorvDelayTaps::forEachTap(float timeMs, float feedbackAmount, Visit&& visit)
{
    const float step = Qorv::clampFinite(timeMs, 1.0f, axisMs, defaultTimeMs);
    const float decay = Qorv::clampFinite(feedbackAmount, 0.0f, maxFeedback, defaultFeedback);
    float amplitude = 1.0f;
    for (float t = step; t < axisMs; t += step)
    {
        if (amplitude <= 0.01f)
            break;
        visit(t, amplitude);
        amplitude *= decay;
    }
}

// The views over the parameter tree's "reverb_size" / "reverb_damping", "chorus_rate" / "chorus_depth",
// "delay_time_l" / "delay_time_r" / "delay_feedback" and "drive_type" / "drive_amount".
std::unique_ptr<QorvReverbDecay> makeReverbDecay(juce::AudioProcessorValueTreeState& tree);
std::unique_ptr<QorvChorusLFOVis> makeChorusLFOVis(juce::AudioProcessorValueTreeState& tree);
std::unique_ptr<QorvDelayTaps> makeDelayTaps(juce::AudioProcessorValueTreeState& tree);
std::unique_ptr<QorvDriveCurve> makeDriveCurve(juce::AudioProcessorValueTreeState& tree);
