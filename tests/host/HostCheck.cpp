// Loads the QORV VST3 bundle through JUCE's VST3 hosting code and checks what a host sees: the plug-in's name and
// kind, its parameters, buses, programs, state, that it renders finite audio from MIDI and that a note sounds in
// tune. With --restore-exact it checks instead that a saved state brings back every parameter's exact value.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <vector>

namespace juce
{
// The Linux message queue's own dispatch step; a console app has no modal loops to run it for us.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
int passed = 0, failed = 0;
constexpr double hostRate = 48000.0;
constexpr int hostBlock = 512;

void check(bool condition, const juce::String& what)
{
    if (condition)
        ++passed;
    else
    {
        ++failed;
        std::cout << "FAILED: " << what << std::endl;
    }
}
void pumpMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// Fundamental by normalised autocorrelation between 100 Hz and 2 kHz: the shortest lag that correlates nearly as
// well as the best one (so that neither an octave above nor one below passes for A4), refined by a parabola through
// that lag and its neighbours.
double estimateFundamental(const std::vector<float>& x)
{
    const int minLag = (int)(hostRate / 2000.0), maxLag = (int)(hostRate / 100.0);
    const int length = (int)x.size() - maxLag - 1;
    if (length <= 0)
        return 0.0;
    std::vector<double> score((size_t)maxLag + 2, 0.0);
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0, energyA = 0.0, energyB = 0.0;
        for (int i = 0; i < length; ++i)
        {
            sum += (double)x[(size_t)i] * x[(size_t)(i + lag)];
            energyA += (double)x[(size_t)i] * x[(size_t)i];
            energyB += (double)x[(size_t)(i + lag)] * x[(size_t)(i + lag)];
        }
        score[(size_t)lag] = sum / std::sqrt(energyA * energyB + 1.0e-30);
    }
    const double highest = *std::max_element(score.begin() + minLag, score.begin() + maxLag + 1);
    int best = minLag;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        if (score[(size_t)lag] >= 0.9 * highest && score[(size_t)lag] >= score[(size_t)lag - 1] &&
            score[(size_t)lag] >= score[(size_t)lag + 1])
        {
            best = lag;
            break;
        }
    }
    const double a = score[(size_t)best - 1], b = score[(size_t)best], c = score[(size_t)best + 1];
    const double denominator = a - 2.0 * b + c;
    const double offset = std::abs(denominator) > 1.0e-12 ? 0.5 * (a - c) / denominator : 0.0;
    return hostRate / ((double)best + offset);
}

// Holds A4 on the INIT patch and listens to the middle of the note, past the attack: it must be clearly audible and
// at 440 Hz.
void checkNoteIsAudibleAndInTune(juce::AudioPluginInstance& instance)
{
    instance.prepareToPlay(hostRate, hostBlock);
    juce::AudioBuffer<float> buffer(2, hostBlock);
    std::vector<float> mono;
    const int numBlocks = (int)(1.5 * hostRate) / hostBlock;
    for (int block = 0; block < numBlocks; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 69, (juce::uint8)100), 0);
        buffer.clear();
        instance.processBlock(buffer, midi);
        for (int i = 0; i < hostBlock; ++i)
            mono.push_back(0.5f * (buffer.getSample(0, i) + buffer.getSample(1, i)));
    }
    juce::MidiBuffer off;
    off.addEvent(juce::MidiMessage::noteOff(1, 69), 0);
    instance.processBlock(buffer, off);
    instance.releaseResources();

    const std::vector<float> steady(mono.begin() + (std::ptrdiff_t)(0.5 * hostRate), mono.end());
    double sumSquares = 0.0;
    for (float v : steady)
        sumSquares += (double)v * v;
    const double rmsDb = 10.0 * std::log10(sumSquares / (double)steady.size() + 1.0e-30);
    check(rmsDb > -40.0, "A4 is audible, level " + juce::String(rmsDb, 1) + " dBFS");

    const double frequency = estimateFundamental(steady);
    const double cents = 1200.0 * std::log2(std::max(frequency, 1.0) / 440.0);
    std::cout << "A4: " << juce::String(frequency, 2) << " Hz, " << juce::String(rmsDb, 1) << " dBFS" << std::endl;
    check(std::abs(cents) < 5.0,
          "A4 sounds at 440 Hz, got " + juce::String(frequency, 2) + " Hz (" + juce::String(cents, 1) + " cents)");
}

// A saved state brings every parameter back to exactly the value the state holds, however the host moved it in
// between: stepped parameters (switches, choices, whole numbers) to a raw value just off the stored step on the same
// side of its rounding (0.3 for a switch the state holds off), the others elsewhere. Hosts compare these values to
// decide whether a project changed, so the host's own view of each value must follow the restore too.
void checkStateRestoresEveryParameterExactly(juce::AudioPluginInstance& instance)
{
    // The synthesizer's own parameters come first; the wrapper's bypass, program and MIDI controller parameters
    // follow them and are not part of its state (setting the program parameter would load a preset).
    juce::Array<juce::AudioProcessorParameter*> parameters;
    for (auto* parameter : instance.getParameters())
    {
        if (parameter == instance.getBypassParameter())
            break;
        parameters.add(parameter);
    }
    check(parameters.size() == 144, "144 parameters before the wrapper's own, got " + juce::String(parameters.size()));
    const auto intervalsOf = [](juce::AudioProcessorParameter* parameter)
    {
        const int steps = parameter->getNumSteps();
        return steps >= 2 && steps < 1000 ? steps - 1 : 0;
    };

    // Random raw values, off the grid wherever there is one, then saved.
    juce::Random random(20261212);
    for (auto* parameter : parameters)
    {
        const int intervals = intervalsOf(parameter);
        float value = random.nextFloat();
        if (intervals > 0)
            value = ((float)random.nextInt(intervals) + 0.3f + 0.4f * random.nextFloat()) / (float)intervals;
        parameter->setValueNotifyingHost(value);
    }
    pumpMessages();
    juce::MemoryBlock state;
    instance.getStateInformation(state);

    const auto restore = [&]
    {
        instance.setStateInformation(state.getData(), (int)state.getSize());
        pumpMessages();
        std::vector<float> values;
        for (auto* parameter : parameters)
            values.push_back(parameter->getValue());
        return values;
    };

    // What the state holds, as the host sees it after a restore: stepped parameters on their steps.
    const auto held = restore();
    int offGrid = 0;
    for (int i = 0; i < parameters.size(); ++i)
    {
        const int intervals = intervalsOf(parameters[i]);
        const float scaled = held[(size_t)i] * (float)intervals;
        if (intervals > 0 && std::abs(scaled - std::round(scaled)) > 1.0e-4f && ++offGrid <= 10)
            std::cout << "  " << parameters[i]->getName(100) << " restored off its steps: " << held[(size_t)i]
                      << std::endl;
    }
    check(offGrid == 0, juce::String(offGrid) + " stepped parameters restored off their steps");

    // The host moves everything, stepped parameters only by a fraction of a step, then restores the same state.
    for (int i = 0; i < parameters.size(); ++i)
    {
        const int intervals = intervalsOf(parameters[i]);
        const float value = held[(size_t)i];
        if (intervals > 0)
            parameters[i]->setValueNotifyingHost(value + (value < 0.5f ? 0.3f : -0.3f) / (float)intervals);
        else
            parameters[i]->setValueNotifyingHost(value < 0.5f ? 0.95f : 0.05f);
    }
    pumpMessages();
    const auto restored = restore();

    int mismatches = 0;
    for (int i = 0; i < parameters.size(); ++i)
    {
        if (restored[(size_t)i] != held[(size_t)i] && ++mismatches <= 10)
            std::cout << std::setprecision(9) << "  " << parameters[i]->getName(100) << ": the state holds "
                      << held[(size_t)i] << ", restored " << restored[(size_t)i] << std::endl;
    }
    check(mismatches == 0, juce::String(mismatches) + " of " + juce::String(parameters.size()) +
                               " parameters restored to a value other than the one the state holds");

    // Saving right after a restore gives the same bytes, so the host sees an unchanged project.
    juce::MemoryBlock again;
    instance.getStateInformation(again);
    check(again == state, "saving right after a restore gives the same state");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cout << "usage: qorv_vst3_host_check <path to QORV.vst3> [--restore-exact]" << std::endl;
        return 2;
    }
    const bool restoreExactOnly = argc > 2 && juce::String(argv[2]) == "--restore-exact";

    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, juce::String(argv[1]));

    check(types.size() == 1, "the bundle holds one plug-in class");
    if (types.isEmpty())
    {
        std::cout << passed << " passed, " << failed << " failed" << std::endl;
        return 1;
    }

    const auto& description = *types[0];
    check(description.name == "QORV", "name is QORV, got " + description.name);
    check(description.isInstrument, "it is an instrument");
    check(description.category.contains("Instrument") && description.category.contains("Synth"),
          "category Instrument|Synth, got " + description.category);
    check(description.version == "1.0.0", "version 1.0.0, got " + description.version);
    check(description.numInputChannels == 0, "no audio input");
    check(description.numOutputChannels == 2, "stereo output");

    juce::String error;
    auto instance = format.createInstanceFromDescription(description, 48000.0, 512, error);
    check(instance != nullptr, "instance created: " + error);
    if (instance == nullptr)
    {
        std::cout << passed << " passed, " << failed << " failed" << std::endl;
        return 1;
    }

    if (restoreExactOnly)
    {
        checkStateRestoresEveryParameterExactly(*instance);
        instance.reset();
        std::cout << passed << " passed, " << failed << " failed" << std::endl;
        return failed == 0 ? 0 : 1;
    }

    const auto& parameters = instance->getParameters();
    check(parameters.size() >= 144, "at least the 144 parameters, got " + juce::String(parameters.size()));
    if (parameters.size() >= 144)
    {
        check(parameters[0]->getName(100) == "OSC 1 Mode", "first parameter OSC 1 Mode");
        check(parameters[85]->getName(100) == "Mod 1 Source", "parameter 85 is Mod 1 Source");
        check(parameters[143]->getName(100) == "Master Pan", "parameter 143 is Master Pan");
    }
    check(instance->acceptsMidi(), "accepts MIDI");
    check(!instance->producesMidi(), "produces no MIDI");
    // The wrapper publishes a program list only when there is more than one program.
    if (instance->getNumPrograms() > 1)
        check(instance->getProgramName(0) == "INIT", "program 0 is INIT, got " + instance->getProgramName(0));

    instance->setPlayConfigDetails(0, 2, 48000.0, 512);
    checkNoteIsAudibleAndInTune(*instance);

    instance->prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    bool finite = true;
    for (int block = 0; block < 50; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 0);
        if (block == 30)
            midi.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
        buffer.clear();
        instance->processBlock(buffer, midi);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                finite = finite && std::isfinite(buffer.getSample(ch, i));
    }
    check(finite, "rendered audio is finite");
    instance->releaseResources();

    // State: move one parameter, save, move it again, restore.
    if (parameters.size() >= 144)
    {
        auto* cutoff = parameters[45];
        cutoff->setValueNotifyingHost(0.25f);
        juce::MemoryBlock state;
        instance->getStateInformation(state);
        check(state.getSize() > 100, "state blob is written");
        cutoff->setValueNotifyingHost(0.75f);
        instance->setStateInformation(state.getData(), (int)state.getSize());
        check(std::abs(cutoff->getValue() - 0.25f) < 1e-3f,
              "state restores the cutoff, got " + juce::String(cutoff->getValue()));
    }

    instance.reset();
    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed == 0 ? 0 : 1;
}
