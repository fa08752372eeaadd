#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Qorv
{
// The synthesiser's single sound: it plays every note on every channel.
class QorvSound : public juce::SynthesiserSound
{
public:
    bool appliesToNote(int) override { return true; }
    bool appliesToChannel(int) override { return true; }
};
} // namespace Qorv
