/*
 * Sets up the process and checks contracts for the fuzz targets. initialiseProcess must run first:
 * it moves HOME into a fresh temporary directory, starts JUCE, and deletes that directory at exit.
 * getSharedProcessor builds a processor on that JUCE instance and keeps it for the whole process.
 * The other functions compare parameter snapshots, check parameter ranges and rendered output, and
 * check that wavetable bytes the loader accepts give a usable table. A broken contract reaches
 * fail, which aborts, so the fuzzer records it as a crash.
 */
#include "FuzzSupport.h"

#include "engine/wavetable/WavetableLoader.h"
#include "engine/wavetable/WavetableReading.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace QorvFuzz
{
namespace
{
// Stays a default File until initialiseProcess has created the temporary home.
juce::File home;

void removeHome()
{
    // A default File names no path, so nothing is deleted unless a home was made.
    if (home != juce::File())
        home.deleteRecursively();
}

bool isWholeNumber(float v)
{
    // NaN compares unequal to itself and so is never whole. For example, 3.0 is whole and 2.5 is
    // not.
    return std::nearbyint(v) == v;
}
} // namespace

void initialiseProcess()
{
    // Later calls return at once, so each target can call this freely.
    static bool done = false;
    if (done)
        return;
    done = true;

    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array rather than a
    // string literal.
    char pattern[] = "/tmp/qorv-fuzz-home-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr)
    {
        std::fprintf(stderr, "qorv fuzz: cannot create a temporary HOME\n");
        std::abort();
    }
    // This runs before JUCE starts and before any processor exists, so folder lookups based on
    // HOME resolve inside the temporary directory. The XDG variables are removed so those lookups
    // cannot point elsewhere.
    setenv("HOME", made, 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");

    // Never destroyed: libFuzzer leaves through exit(), and tearing JUCE down under still-running static
    // destructors gains nothing. The pointer keeps it reachable for the leak checker.
    static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused(juceInitialiser);

    // home is set before removeHome is registered, so the exit handler always has a path to
    // delete.
    home = juce::File(juce::String::fromUTF8(made));
    std::atexit(removeHome);
}

juce::File getHome()
{
    return home;
}

void fail(const juce::String& message)
{
    // The leading newline keeps the message apart from the fuzzer's own output. Flushing first
    // ensures the text is written before abort ends the process.
    std::fprintf(stderr, "\n==QORV contract violation== %s\n", message.toRawUTF8());
    std::fflush(stderr);
    std::abort();
}

QORVAudioProcessor& getSharedProcessor()
{
    // Never destroyed, like the JUCE initialiser it depends on.
    static auto* processor = []
    {
        auto* p = new QORVAudioProcessor();
        // The block size of 256 matches the buffer that requireFiniteRender renders.
        p->setRateAndBufferSizeDetails(48000.0, 256);
        p->prepareToPlay(48000.0, 256);
        return p;
    }();
    return *processor;
}

std::vector<float> readPlainValues(QORVAudioProcessor& processor)
{
    std::vector<float> values;
    // Values follow the order of getParameters, so index i refers to the same parameter in
    // requireSameValues and restoreState. The values are plain, not normalised.
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        require(ranged != nullptr, "every parameter is a ranged parameter");
        values.push_back(processor.getParameterTree().getRawParameterValue(ranged->paramID)->load());
    }
    return values;
}

void requireSameValues(QORVAudioProcessor& processor, const std::vector<float>& expected,
                       const std::vector<float>& actual, const char* message)
{
    // The comparison is exact. The loop then reports the first parameter that differs, and a NaN
    // fails it. If only the lengths differ, the plain message at the end is reported.
    if (expected == actual)
        return;
    const auto& parameters = processor.getParameters();
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i)
        if (!(expected[i] == actual[i]))
            fail(juce::String(message) + ": parameter " +
                 dynamic_cast<juce::RangedAudioParameter*>(parameters[(int)i])->paramID + " was " +
                 juce::String(expected[i], 9) + ", is " + juce::String(actual[i], 9));
    fail(message);
}

void restoreState(QORVAudioProcessor& processor, const juce::ValueTree& reference,
                  const std::vector<float>& referenceValues)
{
    // A copy is passed so the reference tree is not changed by later edits to the processor's
    // state.
    processor.getParameterTree().replaceState(reference.createCopy());
    const auto values = readPlainValues(processor);
    const auto& parameters = processor.getParameters();
    require(values.size() == referenceValues.size(), "the parameter list never changes");
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto& range = dynamic_cast<juce::RangedAudioParameter*>(parameters[(int)i])->getNormalisableRange();
        // The tolerance scales with the span of the range: a range of 20 to 20000 allows about
        // 0.02. Because the test is written as a negation, a NaN fails it.
        if (!(std::abs(values[i] - referenceValues[i]) <= 1.0e-6f * (range.end - range.start)))
            fail("restoring the reference state left parameter " + juce::String((int)i) + " at " +
                 juce::String(values[i], 9) + " instead of " + juce::String(referenceValues[i], 9));
    }
}

void requireParametersInRange(QORVAudioProcessor& processor, const char* context)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        require(ranged != nullptr, "every parameter is a ranged parameter");

        const float normalised = ranged->getValue();
        const float plain = processor.getParameterTree().getRawParameterValue(ranged->paramID)->load();
        const auto& range = ranged->getNormalisableRange();
        // The plain value must be whole only when the steps are whole and the range starts on a
        // whole number. A range of 0 to 3 in steps of 1 requires this; a range of 0.5 to 4.5 in
        // steps of 1 does not.
        const bool stepsInWholeNumbers = range.interval >= 1.0f && isWholeNumber(range.start);

        if (!std::isfinite(normalised) || normalised < 0.0f || normalised > 1.0f || !std::isfinite(plain) ||
            plain < range.start || plain > range.end || (stepsInWholeNumbers && !isWholeNumber(plain)))
        {
            fail(juce::String(context) + ": parameter " + ranged->paramID + " holds " + juce::String(plain, 9) +
                 " (normalised " + juce::String(normalised, 9) + "), range " + juce::String(range.start) + " to " +
                 juce::String(range.end));
        }
    }
}

void requireFiniteRender(QORVAudioProcessor& processor, const char* context)
{
    juce::AudioBuffer<float> buffer(2, 256);
    for (int block = 0; block < 2; ++block)
    {
        juce::MidiBuffer midi;
        // The first block starts two notes, the second at sample 17 within the block. The second
        // block sends full pitch bend and full mod wheel, then releases note 60 and leaves 67
        // held.
        if (block == 0)
        {
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 0);
            midi.addEvent(juce::MidiMessage::noteOn(1, 67, (juce::uint8)80), 17);
        }
        else
        {
            midi.addEvent(juce::MidiMessage::pitchWheel(1, 16383), 0);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, 127), 5);
            midi.addEvent(juce::MidiMessage::noteOff(1, 60), 100);
        }
        // The buffer serves as both input and output, so it is cleared to keep one block's output
        // from feeding the next.
        buffer.clear();
        processor.processBlock(buffer, midi);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (!std::isfinite(buffer.getSample(ch, i)))
                    fail(juce::String(context) + ": output sample " + juce::String(i) + " of channel " +
                         juce::String(ch) + " in block " + juce::String(block) + " is not finite");
    }
    processor.releaseResources();
}

void requireUsableWavetable(const Qorv::Wavetable& table, const juce::String& expectedName)
{
    using Qorv::Wavetable;
    const int frameSize = table.getFrameSize();
    const int numFrames = table.getNumFrames();
    const int numLevels = table.getNumMipLevels();

    require(table.getName() == expectedName, "an accepted wavetable carries the name it was given");
    require(Wavetable::isPowerOfTwo(frameSize) && frameSize >= Wavetable::minFrameSize &&
                frameSize <= Wavetable::maxFrameSize,
            "an accepted wavetable has power-of-two frames of 64 to 8192 samples");
    require(numFrames >= 1 && (juce::int64)numFrames * frameSize <= Qorv::WavetableReading::maxTableSamples,
            "an accepted wavetable has at least one frame and no more samples than the loader allows");

    // order is log2 of the frame size: 2048 gives 11, so 11 levels are expected unless
    // maxMipLevels is lower.
    int order = 0;
    while ((1 << order) < frameSize)
        ++order;
    require(numLevels == std::min(Wavetable::maxMipLevels, order),
            "an accepted wavetable has one mip level per octave of its frame size, at most 11");

    int previousHarmonic = std::numeric_limits<int>::max();
    for (int level = 0; level < numLevels; ++level)
    {
        const int length = table.getLevelLength(level);
        const int harmonic = table.getHighestHarmonic(level);
        require(Wavetable::isPowerOfTwo(length), "every mip level stores a power-of-two number of samples");
        // The highest harmonic must fall strictly from one level to the next and never exceed
        // frameSize / 2.
        require(harmonic >= 1 && harmonic < previousHarmonic && harmonic <= frameSize / 2,
                "every mip level keeps fewer harmonics than the one before, at least the fundamental");
        // The level needs more than two samples per cycle of its highest harmonic to represent it.
        require(length > 2 * harmonic, "every mip level stores enough samples for its highest harmonic");
        previousHarmonic = harmonic;

        for (int frame = 0; frame < numFrames; ++frame)
        {
            const float* samples = table.getLevelFrame(level, frame);
            require(samples != nullptr, "every frame exists in every mip level");
            for (int i = 0; i < length; ++i)
                if (!std::isfinite(samples[i]))
                    fail("mip level " + juce::String(level) + " of frame " + juce::String(frame) + " holds " +
                         juce::String(samples[i]) + " at sample " + juce::String(i));
        }
        require(table.getLevelFrame(level, numFrames) == nullptr && table.getLevelFrame(level, -1) == nullptr,
                "a frame outside the table is not handed out");
    }
    // A table with no levels passes this check because there is nothing to compare.
    require(numLevels == 0 || previousHarmonic == 1, "the top mip level keeps only the fundamental");
    require(table.getLevelLength(numLevels) == 0 && table.getLevelFrame(numLevels, 0) == nullptr,
            "a mip level beyond the last is not handed out");

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The loops make 125 reads, with positions outside 0 to 1, negative and very large phases, mip
    // levels out of range, and NaN in each argument.
    for (const float position : {0.0f, 0.37f, 1.0f, -5.0f, nan})
        for (const float phase : {0.0f, 0.61f, -0.25f, 1.0e9f, nan})
            for (const float mip : {0.0f, 1.5f, 20.0f, -3.0f, nan})
                require(std::isfinite(table.read(position, phase, mip)), "a read of an accepted wavetable is finite");

    const float level = table.getMipLevelForFrequency(440.0f, 48000.0);
    require(std::isfinite(level) && level >= 0.0f && level <= (float)std::max(0, numLevels - 1),
            "the mip level for a frequency lies between the first and the last");
}

void checkWavetableInput(const std::uint8_t* data, std::size_t size, const char* formatHint)
{
    const juce::String name("fuzzed table");
    juce::String error;
    // A rejected table must come with an error message, and an accepted one must come with none.
    const auto table = Qorv::WavetableLoader::loadFromMemory(data, size, formatHint, name, &error);
    if (table == nullptr)
    {
        require(error.isNotEmpty(), "a rejected wavetable explains why");
        return;
    }
    require(error.isEmpty(), "an accepted wavetable reports no error");
    requireUsableWavetable(*table, name);
}
} // namespace QorvFuzz
