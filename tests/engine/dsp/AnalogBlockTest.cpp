/*
 * Checks that rendering an analog oscillator in blocks gives the same samples and leaves the same
 * state as rendering it one sample at a time. Both renders start from copies of one prepared
 * oscillator. Both get the same pitch and pulse-width modulation, passed as arrays to the block
 * render and set before each sample on the per-sample one. Every shape, three pitches, and runs
 * with and without modulation are compared.
 */
#include "engine/dsp/AnalogOscillator.h"

#include <gtest/gtest.h>

#include <cmath>

using Qorv::AnalogOscillator;

namespace
{
AnalogOscillator makeOscillator(int waveform, float hz)
{
    // Seven unison voices with 0.6 detune at 48 kHz, with drift off, as the comparison requires.
    AnalogOscillator osc;
    osc.prepare(48000.0);
    osc.drift = 0.0f;
    osc.waveform = static_cast<AnalogOscillator::Waveform>(waveform);
    osc.setNumVoices(7);
    osc.setDetune(0.6f);
    osc.setFrequency(hz);
    return osc;
}
} // namespace

// The voice renders analog oscillators a step at a time; without drift that must be the per-sample sound, pitch
// and pulse-width modulation included, at every shape and at pitches whose upper unison voices are muted.
TEST(AnalogOscillator, BlockRenderMatchesPerSampleRender)
{
    // The cast value 5 is not among the named shapes, so that case is checked too.
    for (int waveform : {(int)AnalogOscillator::Waveform::Saw, (int)AnalogOscillator::Waveform::Square,
                         (int)AnalogOscillator::Waveform::Triangle, (int)AnalogOscillator::Waveform::Sine, 5})
        for (float hz : {110.0f, 3520.0f, 23500.0f})
            for (bool modulated : {false, true})
            {
                AnalogOscillator block = makeOscillator(waveform, hz);
                // The reference is a copy, so both renders start from identical state.
                AnalogOscillator reference = block;
                float pitch[37], width[37];
                float worst = 0.0f;
                for (int step = 0; step < 40; ++step)
                {
                    // Blocks alternate between 37 and 8 samples, 900 samples over 40 steps.
                    const int length = step % 2 == 0 ? 37 : 8;
                    for (int i = 0; i < length; ++i)
                    {
                        pitch[i] = 3.0f * std::sin(0.01f * (float)(step * 37 + i));
                        // The width swings from -0.1 to 1.1, beyond 0 to 1 at both ends.
                        width[i] = 0.5f + 0.6f * std::sin(0.05f * (float)(step * 37 + i));
                    }
                    float left[37], right[37];
                    // Without modulation the block render gets null arrays.
                    block.renderBlock(left, right, length, modulated ? pitch : nullptr, modulated ? width : nullptr);
                    for (int i = 0; i < length; ++i)
                    {
                        if (modulated)
                        {
                            // The per-sample render gets the same values, set one sample at a
                            // time.
                            reference.pitchModSemitones = pitch[i];
                            reference.setPulseWidth(width[i]);
                        }
                        float l, r;
                        reference.renderSample(l, r);
                        worst = std::max({worst, std::abs(l - left[i]), std::abs(r - right[i])});
                    }
                }
                EXPECT_LT(worst, 2.0e-5f) << waveform << " " << hz << " " << modulated;
                // Matching phase and modulation values after the run mean that later blocks would
                // continue alike.
                EXPECT_NEAR(block.voices[3].phase, reference.voices[3].phase, 1.0e-5f);
                EXPECT_EQ(block.pitchModSemitones, reference.pitchModSemitones);
                EXPECT_EQ(block.pulseWidth, reference.pulseWidth);
            }
}
