#pragma once

#include "parameters/ParameterChoices.h"

#include "engine/dsp/PolyBlep.h"
#include "foundation/FastSine.h"
#include "foundation/Phase.h"

namespace Qorv
{
// Mono sub oscillator one or two octaves below the voice's untransposed pitch (or at it): sine, triangle or a
// band-limited square. Muted, with its phase still running, should its pitch ever reach Nyquist.
class SubOscillator
{
public:
    using Shape = SubWaveform;

    static constexpr int minimumOctave = -2;
    static constexpr int maximumOctave = 0;

    void prepare(double newSampleRate) noexcept;
    void resetPhase() noexcept { phase = 0.0f; }

    // Octave held to -2..0; the increment follows at once.
    void setOctave(int newOctave) noexcept;
    void setBaseFrequency(float hz) noexcept;
    void setShape(Shape newShape) noexcept { shape = newShape; }
    void updateIncrement() noexcept;

    inline float getNextSample() noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

    double sampleRate = 48000.0;
    Shape shape = Shape::Sine;
    int octave = -1;
    float baseFrequency = 440.0f;
    float phase = 0.0f;
    float increment = 0.0f;
};

inline float SubOscillator::getNextSample() noexcept
{
    const float p = phase;
    const float dt = increment;
    float s = 0.0f;
    if (dt < 0.5f)
    {
        switch (shape)
        {
            case Shape::Sine:
                s = sinTwoPi(p);
                break;
            case Shape::Triangle:
                s = 1.0f - 2.0f * std::abs(2.0f * p - 1.0f);
                break;
            case Shape::Square:
                // The analog oscillator's pulse at width 0.5, which has no DC to remove.
                s = polyBlepPulse(p, dt, 0.5f);
                break;
            default:
                break;
        }
    }
    phase = advancePhase(p, dt);
    return s;
}
} // namespace Qorv
