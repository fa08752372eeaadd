#pragma once

#include "foundation/SafeMath.h"
#include "parameters/ParameterChoices.h"

#include <cmath>

namespace Qorv
{
// ADSR generator of a voice. Each stage moves from the value it starts at toward its target along one of three
// curves, so a note-on continues from the current level and a release starts wherever the envelope is.
//
// Progress and its increment are doubles: a 10 s stage at 96 kHz advances by about 1e-6 per sample, which a float
// accumulator would round by a percent over the stage. The Exp and Log curves are tracked as running products of
// e^(-5 x) and e^(5 x), so a tick costs two multiplies instead of two library exponentials; applyCurve stays the
// reference law.
class Envelope
{
public:
    enum Stage
    {
        Idle = 0,
        Attack,
        Decay,
        Sustain,
        Release
    };

    using Curve = EnvelopeCurve;

    static constexpr float minimumTime = 0.0001f;
    static constexpr float maximumTime = 3600.0f;

    void prepare(double newSampleRate) noexcept;
    void reset() noexcept;
    void clear() noexcept;

    // Parameters, written once per block. Times apply from the next entry into their stage.
    void setAttack(float seconds) noexcept { attack = sanitiseTime(seconds); }
    void setDecay(float seconds) noexcept { decay = sanitiseTime(seconds); }
    void setRelease(float seconds) noexcept { release = sanitiseTime(seconds); }
    void setSustain(float level) noexcept;
    void setVelocityAmount(float amount) noexcept;
    void setCurve(Curve newCurve) noexcept { curve = newCurve; }

    void noteOn(float velocity) noexcept;
    void noteOff() noexcept;

    inline float getNextSample() noexcept;

    // Shaped progress, 0 at x = 0 and 1 at x = 1, for the current curve.
    float applyCurve(float x) const noexcept;
    static float applyCurve(Curve curve, float x) noexcept;

    bool isActive() const noexcept { return stage != Idle; }
    int getStage() const noexcept { return stage; }
    float getValue() const noexcept { return value; }
    float getPeak() const noexcept { return peak; }
    double getSampleRate() const noexcept { return sampleRate; }

    // Stage entries behind noteOn and noteOff.
    void enterAttack() noexcept;
    void enterDecay() noexcept;
    void enterSustain() noexcept;
    void forceRelease() noexcept;

    double sampleRate = defaultSampleRate;
    int stage = Idle;
    Curve curve = Curve::Exp;
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.8f;
    float release = 0.1f;
    float velocityAmount = 0.0f;
    float value = 0.0f;
    float stageStart = 0.0f;
    float stageTarget = 0.0f;
    double progress = 0.0;
    double increment = 0.0;
    float peak = 1.0f;

private:
    static float sanitiseTime(float seconds) noexcept;
    void startStage(int newStage, float target, float seconds) noexcept;
    inline float shapedProgress() const noexcept;
    inline bool advance() noexcept;

    // e^(-5 progress) and e^(5 progress), and their factors per tick.
    double fallingExp = 1.0;
    double risingExp = 1.0;
    double fallingStep = 1.0;
    double risingStep = 1.0;
};

inline float Envelope::shapedProgress() const noexcept
{
    // 1 - e^-5 and e^5 - 1.
    constexpr double expNorm = 0.99326205300091453;
    constexpr double logNorm = 147.41315910257660;
    switch (curve)
    {
        case Curve::Exp:
            return static_cast<float>((1.0 - fallingExp) / expNorm);
        case Curve::Log:
            return static_cast<float>((risingExp - 1.0) / logNorm);
        default:
            return static_cast<float>(progress);
    }
}

inline bool Envelope::advance() noexcept
{
    progress += increment;
    fallingExp *= fallingStep;
    risingExp *= risingStep;
    // The tolerance lets a stage of a whole number of samples end on its last sample despite the rounding of the
    // sum; it is far below the smallest increment that a stage can have.
    return progress >= 1.0 - 1.0e-10;
}

inline float Envelope::getNextSample() noexcept
{
    switch (stage)
    {
        case Attack:
            if (advance())
            {
                value = stageTarget;
                enterDecay();
                return value;
            }
            break;
        case Decay:
            if (advance())
            {
                value = stageTarget;
                stage = Sustain;
                return value;
            }
            break;
        case Sustain:
            value = peak * sustain;
            return value;
        case Release:
            if (advance())
            {
                value = 0.0f;
                stage = Idle;
                return 0.0f;
            }
            break;
        default:
            return 0.0f;
    }
    value = stageStart + shapedProgress() * (stageTarget - stageStart);
    return value;
}
} // namespace Qorv
