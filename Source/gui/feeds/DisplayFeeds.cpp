/*
 * Turns the running processor into the values the editor's displays show. The free functions
 * format or smooth single readings. ProcessorFeeds hands out lambdas that hold the processor by
 * reference and a copy of one of its two clocks, so each callable still works after the
 * ProcessorFeeds object is gone. The level, CPU, scope-sample and voice-count feeds first check
 * the block clock and read as zero while audio is not running. textFeed picks one of the text
 * feeds by a row's Feed kind.
 */
#include "gui/feeds/DisplayFeeds.h"

#include "core/processor/PluginProcessor.h"
#include "engine/wavetable/WavetableBank.h"
#include "foundation/SafeMath.h"
#include "foundation/TempoSync.h"
#include "parameters/ParameterChoices.h"
#include "parameters/RawParameter.h"

namespace Qorv::Feeds
{
juce::int64 wallClockMs()
{
    return juce::Time::currentTimeMillis();
}

// A negative count clamps to 0, so 5 gives "05", 16 gives "16" and -3 gives "00".
juce::String voiceCountText(int activeVoices)
{
    return juce::String(juce::jmax(0, activeVoices)).paddedLeft('0', 2);
}

juce::String tempoText(double bpm)
{
    // Checked before the conversion: a NaN or a tempo beyond int's range has no defined int value.
    if (!(bpm >= 0.0 && bpm <= 999.0))
        return "---";
    // The cast truncates toward zero, so 120.7 shows as "120".
    return juce::String((int)bpm);
}

bool isMidiActive(juce::int64 lastMidiMs, juce::int64 nowMs)
{
    return QORVAudioProcessor::isMidiActiveAt(lastMidiMs, nowMs);
}

juce::String wavetableNameText(const WavetableBank& bank, float tableValue)
{
    if (const auto* table = bank.getTable(choiceEntryOf(tableValue)))
        return table->getName();
    return "---";
}

// Example: with smoothed 0.5 and load 1.0, the result is 0.35 + 0.3 = 0.65.
float smoothCpuLoad(float smoothed, float load)
{
    // Loads far above 1 (a stalled block) draw as a full bar all the same; the cap keeps the sum finite.
    return smoothed * 0.7f + clampFinite(load, 0.0f, 100.0f, 0.0f) * 0.3f;
}

namespace
{
bool isAudioRunning(const QORVAudioProcessor& p, const Clock& clock)
{
    return QORVAudioProcessor::isAudioRunningAt(p.getLastBlockMs(), clock());
}
} // namespace

// An empty clock (for example nullptr) is replaced by the default one, so no callable ever invokes
// an empty std::function.
ProcessorFeeds::ProcessorFeeds(QORVAudioProcessor& p, Clock midi, Clock block)
    : processor(p), midiClock(std::move(midi)), blockClock(std::move(block))
{
    if (!midiClock)
        midiClock = wallClockMs;
    if (!blockClock)
        blockClock = monotonicMs;
}

std::function<float()> ProcessorFeeds::outputLevel() const
{
    return [&p = processor, clock = blockClock] { return isAudioRunning(p, clock) ? p.getOutputLevel() : 0.0f; };
}

std::function<float()> ProcessorFeeds::cpuLoad() const
{
    return [&p = processor, clock = blockClock] { return isAudioRunning(p, clock) ? p.getCpuLoad() : 0.0f; };
}

std::function<int()> ProcessorFeeds::scopeWritePosition() const
{
    // Not gated by the block clock: the index may keep its last value while audio is stopped, and
    // scopeSample then returns zeros, which draws a flat trace.
    return [&p = processor] { return p.getScopeWriteIndex(); };
}

std::function<float(int)> ProcessorFeeds::scopeSample() const
{
    return [&p = processor, clock = blockClock](int index)
    { return isAudioRunning(p, clock) ? p.getScopeSample(index) : 0.0f; };
}

std::function<bool()> ProcessorFeeds::midiActive() const
{
    return [&p = processor, clock = midiClock] { return isMidiActive(p.getLastMidiTimeMs(), clock()); };
}

std::function<juce::String()> ProcessorFeeds::presetNameText() const
{
    return [&manager = processor.getPresetManager()] { return manager.getCurrentPresetName(); };
}

std::function<juce::String()> ProcessorFeeds::voiceCountText() const
{
    // The count the synthesiser publishes after each block: walking the voices would take its lock.
    return [&p = processor, clock = blockClock]
    { return Feeds::voiceCountText(isAudioRunning(p, clock) ? p.getNumActiveVoices() : 0); };
}

std::function<juce::String()> ProcessorFeeds::tempoText() const
{
    return [&p = processor] { return Feeds::tempoText(p.getHostBpm()); };
}

std::function<juce::String()> ProcessorFeeds::wavetableNameText(const juce::String& tableId) const
{
    // The parameter is looked up once, when the feed is made; the lambda reads the same pointer on
    // every call, with 0.0f as the fallback.
    const auto* raw = processor.getParameterTree().getRawParameterValue(tableId);
    return [&bank = processor.getWavetableBank(), raw]
    { return Feeds::wavetableNameText(bank, readRawParameter(raw, 0.0f)); };
}

std::function<juce::String()> ProcessorFeeds::textFeed(Layout::Feed feed, const juce::String& tableId) const
{
    switch (feed)
    {
        case Layout::Feed::presetName:
            return presetNameText();
        case Layout::Feed::wavetableName:
            return wavetableNameText(tableId);
        case Layout::Feed::voiceCount:
            return voiceCountText();
        case Layout::Feed::tempo:
            return tempoText();
        // An empty std::function, which callers must test before calling.
        default:
            return {};
    }
}
} // namespace Qorv::Feeds
