#pragma once

#include "support/TestHelpers.h"

#include <cmath>
#include <vector>

// Rendering and measuring helpers for the voice tests: MIDI in, audio out, through the processor.
namespace VoiceTest
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct Render
{
    std::vector<float> left, right;
};

inline juce::MidiMessage noteOn(int note, int velocity = 127, int channel = 1)
{
    return juce::MidiMessage::noteOn(channel, note, (juce::uint8)velocity);
}

inline juce::MidiMessage noteOff(int note, int channel = 1)
{
    return juce::MidiMessage::noteOff(channel, note);
}

// A processor (prepared at 48 kHz unless told otherwise) that renders in 512-sample blocks, with MIDI events placed
// at sample positions counted from the start of each render call.
class Player
{
public:
    explicit Player(bool prepare = true)
    {
        if (prepare)
            processor.prepareToPlay(rate, blockSize);
    }

    void set(const juce::String& id, float value) { QorvTest::setPlain(processor, id, value); }
    template <typename Choice, typename = std::enable_if_t<std::is_enum_v<Choice>>>
    void set(const juce::String& id, Choice choice)
    {
        QorvTest::setPlain(processor, id, choice);
    }

    // Slot 1 alone: one sine voice without drift, starting in phase, through an open filter, with a 1 ms linear
    // attack to full level.
    void sinePatch()
    {
        set("osc1_waveform", Qorv::OscWaveform::Sine);
        set("osc1_unison_voices", 1.0f);
        set("osc1_drift", 0.0f);
        set("osc1_unison_phase", 1.0f);
        set("osc2_level", 0.0f);
        set("filter_cutoff", 20000.0f);
        set("amp_attack", 0.001f);
        set("amp_sustain", 1.0f);
        set("amp_curve", Qorv::EnvelopeCurve::Linear);
    }

    void setSlot(int slot, int source, int destination, float amount)
    {
        set("modslot" + juce::String(slot) + "_source", (float)source);
        set("modslot" + juce::String(slot) + "_dest", (float)destination);
        set("modslot" + juce::String(slot) + "_amount", amount);
    }

    void setSlot(int slot, Qorv::ModSource source, Qorv::ModDestination destination, float amount)
    {
        setSlot(slot, (int)source, (int)destination, amount);
    }

    void at(int samplePosition, const juce::MidiMessage& message) { pending.addEvent(message, samplePosition); }

    Render render(double seconds) { return renderSamples((int)std::lround(seconds * rate)); }

    Render renderSamples(int numSamples)
    {
        Render out;
        out.left.reserve((size_t)numSamples);
        out.right.reserve((size_t)numSamples);
        for (int done = 0; done < numSamples; done += blockSize)
        {
            const int n = std::min(blockSize, numSamples - done);
            juce::MidiBuffer midi;
            for (const auto metadata : pending)
                if (metadata.samplePosition >= done && metadata.samplePosition < done + n)
                    midi.addEvent(metadata.getMessage(), metadata.samplePosition - done);
            juce::AudioBuffer<float> buffer(2, n);
            buffer.clear();
            processor.processBlock(buffer, midi);
            for (int i = 0; i < n; ++i)
            {
                out.left.push_back(buffer.getSample(0, i));
                out.right.push_back(buffer.getSample(1, i));
            }
        }
        // Events beyond this render move to the next one, counted from its start.
        juce::MidiBuffer rest;
        for (const auto metadata : pending)
            if (metadata.samplePosition >= numSamples)
                rest.addEvent(metadata.getMessage(), metadata.samplePosition - numSamples);
        pending.swapWith(rest);
        return out;
    }

    QORVAudioProcessor processor;

private:
    juce::MidiBuffer pending;
};

inline int sampleAt(double seconds)
{
    return (int)std::lround(seconds * rate);
}

// Frequency from the rising zero crossings in [from, to), each placed by linear interpolation.
inline double measureFrequency(const std::vector<float>& x, int from, int to)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = std::max(from, 1); i < std::min(to, (int)x.size()); ++i)
    {
        if (x[(size_t)i - 1] < 0.0f && x[(size_t)i] >= 0.0f)
        {
            const double a = x[(size_t)i - 1], b = x[(size_t)i];
            const double t = (double)(i - 1) + a / (a - b);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings < 2 ? 0.0 : (double)(crossings - 1) * rate / (last - first);
}

inline double semitonesBetween(double frequency, double reference)
{
    return 12.0 * std::log2(frequency / reference);
}

inline double rms(const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    int n = 0;
    for (int i = std::max(from, 0); i < std::min(to, (int)x.size()); ++i, ++n)
        sum += (double)x[(size_t)i] * x[(size_t)i];
    return n > 0 ? std::sqrt(sum / n) : 0.0;
}

inline float peak(const std::vector<float>& x, int from, int to)
{
    float p = 0.0f;
    for (int i = std::max(from, 0); i < std::min(to, (int)x.size()); ++i)
        p = std::max(p, std::abs(x[(size_t)i]));
    return p;
}

// RMS of the difference of two signals over [from, to), relative to the RMS of b.
inline double relativeDifference(const std::vector<float>& a, const std::vector<float>& b, int from, int to)
{
    double diff = 0.0, ref = 0.0;
    for (int i = from; i < std::min({to, (int)a.size(), (int)b.size()}); ++i)
    {
        const double d = (double)a[(size_t)i] - b[(size_t)i];
        diff += d * d;
        ref += (double)b[(size_t)i] * b[(size_t)i];
    }
    return ref > 0.0 ? std::sqrt(diff / ref) : (diff > 0.0 ? 1.0 : 0.0);
}

// Magnitude of one frequency in [from, to) (Goertzel), scaled so that a sine of amplitude A reads about A.
inline double magnitudeAt(const std::vector<float>& x, double frequency, int from, int to)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * frequency / rate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    int n = 0;
    for (int i = from; i < std::min(to, (int)x.size()); ++i, ++n)
    {
        const double s0 = x[(size_t)i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return n > 0 ? 2.0 * std::sqrt(std::max(power, 0.0)) / n : 0.0;
}

// A host position with a fixed tempo, for the tempo-synced rates.
class FixedTempo : public juce::AudioPlayHead
{
public:
    explicit FixedTempo(double bpmToReport) : bpm(bpmToReport) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(bpm);
        return info;
    }

private:
    double bpm;
};
} // namespace VoiceTest
