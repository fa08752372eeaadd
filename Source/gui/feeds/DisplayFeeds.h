#pragma once

#include "foundation/SteadyClock.h"
#include "gui/layout/EditorLayout.h"

#include <juce_core/juce_core.h>

#include <functional>

class QORVAudioProcessor;

namespace Qorv
{
class WavetableBank;
}

// What the editor's live displays show, and how it is read from the running processor. Everything here runs on
// the message thread and reads the audio thread's values as relaxed atomics, never under a lock: a display that
// waited for the audio thread could hold it up.
namespace Qorv::Feeds
{
// A source of milliseconds; injected where time decides what is drawn, so that tests control it.
using Clock = std::function<juce::int64()>;

// Milliseconds of a clock that never steps back: what the animations run on, and what the processor stamps its
// blocks with.
using Qorv::monotonicMs;

// The time of day in milliseconds: the clock the audio thread stamps incoming MIDI with.
juce::int64 wallClockMs();

// "00" .. "16": the count with at least two digits.
juce::String voiceCountText(int activeVoices);

// The host tempo in whole beats per minute, truncated ("99" for 99.9); "---" for a tempo that is not finite or lies
// outside 0..999, which a host may report and no three-digit display can show.
juce::String tempoText(double bpm);

// The processor's rule for the MIDI light (QORVAudioProcessor::isMidiActiveAt), at a clock the caller reads.
bool isMidiActive(juce::int64 lastMidiMs, juce::int64 nowMs);

// The name of the table a table parameter value selects (nearest index); "---" when that index names no table.
juce::String wavetableNameText(const WavetableBank& bank, float tableValue);

// One step of the CPU bar's smoothing: 70 % of the shown load and 30 % of the new one. A load that is not a finite
// value of at least 0 counts as 0, so one bad reading cannot freeze the bar.
float smoothCpuLoad(float smoothed, float load);

// The feeds of the editor's displays over one processor. Each function hands out a callable that reads the
// processor when called; the processor outlives the editor and the widgets that hold the callables.
//
// The output level, the CPU load, the scope and the voice count read as silence (0, an empty trace, "00") while the
// audio is not running: before the first block, after the engine was released, and once restAfterMs passed without
// a block, since a host may stop calling the processor without releasing it. The displays then fall to rest.
class ProcessorFeeds
{
public:
    // Each clock must be the one the processor stamps with: wallClockMs for MIDI, monotonicMs for blocks; tests
    // pass their own.
    explicit ProcessorFeeds(QORVAudioProcessor& processor, Clock midiClock = wallClockMs,
                            Clock blockClock = monotonicMs);

    std::function<float()> outputLevel() const;
    std::function<float()> cpuLoad() const;
    std::function<int()> scopeWritePosition() const;
    std::function<float(int)> scopeSample() const;
    std::function<bool()> midiActive() const;
    std::function<juce::String()> presetNameText() const;
    std::function<juce::String()> voiceCountText() const;
    std::function<juce::String()> tempoText() const;
    // The name of the table the parameter selects; a missing or non-finite value reads as table 0, as the voices
    // read it.
    std::function<juce::String()> wavetableNameText(const juce::String& tableId) const;

    // The text feed of a display row (preset name, wavetable name with the row's table parameter, voice count,
    // tempo); empty for a feed that is not a text.
    std::function<juce::String()> textFeed(Layout::Feed feed, const juce::String& tableId = {}) const;

private:
    QORVAudioProcessor& processor;
    Clock midiClock, blockClock;
};
} // namespace Qorv::Feeds
