// Loads the QORV VST3 bundle through JUCE's VST3 hosting code and checks what a host sees: the plug-in's name and
// kind, its parameters, buses, programs, state, that it renders finite audio from MIDI and that a note sounds in
// tune. With --restore-exact it checks instead that a saved state brings back every parameter's exact value; with
// --programs that a program change and a state restore the host asks for reach it as changed values, not as edits.
// Two loops of many instances check that the host keeps its values and survives: --values-loop <seed> <rounds>
// sets values right after program changes and restores states on the host's message thread; --worker-loop <seed>
// <cycles> drives instances from a worker thread while the main thread runs the message loop, as plug-in
// validators do; each fails when fewer rounds or cycles ran their checks than asked, --stop-half-way after either
// too: it stops the loop half way on purpose, so that it fails only while that count works. Every mode fails when the
// host's own JUCE logged an assertion, --assert-on-purpose too: it makes the host's JUCE assert once, so that it
// fails only while the assertion log hears the host.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

namespace juce
{
// The system message queue's own dispatch step (JUCE's Linux and Windows message loops both have one); a console app
// has no modal loops to run it for us.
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
// The round or cycle at which a loop stops on purpose (--stop-half-way); none otherwise.
int stopOnPurposeAt = -1;

// What the loops were doing last, for the word a crash leaves: the process ends without one otherwise.
std::atomic<const char*> lastStep{"running the checks"};

void sayWhereItCrashed(int signalNumber)
{
    const char* const pieces[] = {"CRASHED while ", lastStep.load(), "\n"};
    for (const char* piece : pieces)
        if (write(STDOUT_FILENO, piece, std::strlen(piece)) < 0)
            break;
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void pumpMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// The plug-in answers the host after the host's call has returned, from its own message thread; the host hears it
// on its own once it pumps. The minute only ends a hang.
bool pumpUntil(const std::function<bool()>& done)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + 60000;
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > giveUp)
            return false;
        juce::Thread::sleep(2);
        pumpMessages();
    }
    return true;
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

// The steps between a stepped parameter's values (a switch, a choice, a whole number); 0 for a continuous one.
int intervalsOf(const juce::AudioProcessorParameter& parameter)
{
    const int steps = parameter.getNumSteps();
    return steps >= 2 && steps < 1000 ? steps - 1 : 0;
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

    // Random raw values, off the grid wherever there is one, then saved.
    juce::Random random(20261212);
    for (auto* parameter : parameters)
    {
        const int intervals = intervalsOf(*parameter);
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
        const int intervals = intervalsOf(*parameters[i]);
        const float scaled = held[(size_t)i] * (float)intervals;
        if (intervals > 0 && std::abs(scaled - std::round(scaled)) > 1.0e-4f && ++offGrid <= 10)
            std::cout << "  " << parameters[i]->getName(100) << " restored off its steps: " << held[(size_t)i]
                      << std::endl;
    }
    check(offGrid == 0, juce::String(offGrid) + " stepped parameters restored off their steps");

    // The host moves everything, stepped parameters only by a fraction of a step, then restores the same state.
    for (int i = 0; i < parameters.size(); ++i)
    {
        const int intervals = intervalsOf(*parameters[i]);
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

// What the host hears from the plug-in: gestures, and value changes per parameter. When the plug-in asks the host
// to read every value again, JUCE's host re-reads each of its parameters once and notifies its listeners of each,
// the wrapper's bypass parameter too, which nothing else moves here; any value change of a parameter beyond that
// count is an edit the plug-in reported.
struct HostEars : juce::AudioProcessorListener
{
    HostEars(int numParameters, int bypassIndex) : heard((size_t)numParameters, 0), bypass(bypassIndex) {}

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        if (juce::isPositiveAndBelow(index, (int)heard.size()))
            ++heard[(size_t)index];
    }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    void reset()
    {
        std::fill(heard.begin(), heard.end(), 0);
        gestures = 0;
    }
    int rereads() const { return heard[(size_t)bypass]; }
    // Edits of the parameters before the bypass, the synthesizer's own.
    int edits() const
    {
        int extra = 0;
        for (int i = 0; i < bypass; ++i)
            extra += std::max(0, heard[(size_t)i] - rereads());
        return extra;
    }

    std::vector<int> heard;
    const int bypass;
    int gestures = 0;
};

juce::Array<juce::AudioProcessorParameter*> synthParameters(juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> parameters;
    for (auto* parameter : instance.getParameters())
    {
        if (parameter == instance.getBypassParameter())
            break;
        parameters.add(parameter);
    }
    return parameters;
}

std::vector<float> hostValues(const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    std::vector<float> values;
    for (auto* parameter : parameters)
        values.push_back(parameter->getValue());
    return values;
}

// Blocks as the audio thread renders them, without the message loop.
void renderBlocks(juce::AudioPluginInstance& instance, int count)
{
    juce::AudioBuffer<float> buffer(2, hostBlock);
    for (int block = 0; block < count; ++block)
    {
        juce::MidiBuffer midi;
        buffer.clear();
        instance.processBlock(buffer, midi);
    }
}

void processOneBlock(juce::AudioPluginInstance& instance)
{
    renderBlocks(instance, 1);
    pumpMessages();
}

// What the plug-in itself holds, as the host reads it after a save and a restore of its state.
std::vector<float> pluginValues(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation(state);
    instance.setStateInformation(state.getData(), (int)state.getSize());
    pumpMessages();
    return hostValues(synthParameters(instance));
}

int countDifferences(const juce::Array<juce::AudioProcessorParameter*>& parameters, const std::vector<float>& got,
                     const std::vector<float>& expected, const char* what)
{
    int differences = 0;
    for (int i = 0; i < parameters.size(); ++i)
        if (got[(size_t)i] != expected[(size_t)i] && ++differences <= 5)
            std::cout << std::setprecision(9) << "  " << what << ": " << parameters[i]->getName(100) << " reads "
                      << got[(size_t)i] << ", expected " << expected[(size_t)i] << std::endl;
    return differences;
}

// A program the host picks and a state it restores are the host's own doing: the plug-in reports no edit and no
// gesture for them, only that every value changed, and every value the host reads afterwards is the program's or
// the state's. A host that heard edits would record them as the user's and replay them over a reloaded project.
void checkProgramsAndRestoresAreNotEdits(juce::AudioPluginFormat& format, const juce::PluginDescription& description)
{
    juce::String error;
    auto reference = format.createInstanceFromDescription(description, hostRate, hostBlock, error);
    auto instance = format.createInstanceFromDescription(description, hostRate, hostBlock, error);
    if (reference == nullptr || instance == nullptr)
    {
        check(false, "two instances created: " + error);
        return;
    }
    constexpr int program = 5;
    check(instance->getNumPrograms() > program, "the plug-in lists programs");
    for (auto* i : {reference.get(), instance.get()})
    {
        i->setPlayConfigDetails(0, 2, hostRate, hostBlock);
        i->prepareToPlay(hostRate, hostBlock);
    }

    // The values of the program, as a fresh instance holds them.
    reference->setCurrentProgram(program);
    pumpMessages();
    processOneBlock(*reference);
    const auto programValues = pluginValues(*reference);

    // The other instance starts elsewhere: every parameter moved by the host, off the program's values.
    const auto parameters = synthParameters(*instance);
    juce::Random random(5);
    for (auto* parameter : parameters)
        parameter->setValueNotifyingHost(random.nextFloat());
    pumpMessages();
    processOneBlock(*instance);

    // Each step below waits for what that step itself brings: the re-read and the values it must show. A restart
    // the plug-in posted for an earlier call (its creation, an earlier restore) may reach the host at any time and
    // is a re-read too, but it never brings the values of this step.
    HostEars ears(instance->getParameters().size(), parameters.size());
    instance->addListener(&ears);
    ears.reset();
    instance->setCurrentProgram(program);
    check(pumpUntil([&] { return ears.rereads() > 0 && hostValues(parameters) == programValues; }),
          "the host is told to read every value again after the program change, and reads the program's values");
    std::cout << "program change: " << ears.edits() << " edits, " << ears.gestures << " gestures, " << ears.rereads()
              << " re-reads" << std::endl;
    check(ears.edits() == 0, juce::String(ears.edits()) + " edits reported during the host's program change");
    check(ears.gestures == 0, juce::String(ears.gestures) + " gestures reported during the host's program change");
    check(countDifferences(parameters, hostValues(parameters), programValues, "after the program change") == 0,
          "the host reads every parameter at the program's value");
    check(instance->getCurrentProgram() == program,
          "the host reads program " + juce::String(program) + ", got " + juce::String(instance->getCurrentProgram()));
    processOneBlock(*instance);
    check(countDifferences(parameters, pluginValues(*instance), programValues, "the plug-in after a block") == 0,
          "the plug-in holds the program's values after the host's next block");

    // The user's edits on top of the program, saved; the host then picks another program and the saved one again
    // before it restores the state, as Ardour does when it reopens a session.
    parameters[45]->setValueNotifyingHost(0.125f);
    parameters[3]->setValueNotifyingHost(0.875f);
    pumpMessages();
    processOneBlock(*instance);
    // The state's values as the plug-in holds them (a value the host set may sit a bit off on the plug-in's side).
    const auto savedValues = pluginValues(*instance);
    juce::MemoryBlock saved;
    instance->getStateInformation(saved);

    // A burst of programs, as a host stepping through its list: the host ends on the last one.
    for (const int step : {3, 7, 2, program})
        instance->setCurrentProgram(step);
    check(pumpUntil([&] { return hostValues(parameters) == programValues; }),
          "the host reads the last program's values after a burst of programs");
    check(countDifferences(parameters, hostValues(parameters), programValues, "after a burst of programs") == 0,
          "after a burst of programs the host reads every parameter at the last program's value");
    ears.reset();
    instance->setStateInformation(saved.getData(), (int)saved.getSize());
    check(pumpUntil([&] { return ears.rereads() > 0 && hostValues(parameters) == savedValues; }),
          "the host is told to read every value again after the state restore, and reads the state's values");
    std::cout << "state restore: " << ears.edits() << " edits, " << ears.gestures << " gestures, " << ears.rereads()
              << " re-reads" << std::endl;
    check(ears.edits() == 0, juce::String(ears.edits()) + " edits reported during the state restore");
    check(ears.gestures == 0, juce::String(ears.gestures) + " gestures reported during the state restore");
    check(countDifferences(parameters, hostValues(parameters), savedValues, "after the restore") == 0,
          "the host reads every parameter at the state's value");
    processOneBlock(*instance);
    check(countDifferences(parameters, pluginValues(*instance), savedValues, "the restored plug-in after a block") == 0,
          "the user's edits survive the reopening");

    // A restore brings back the program the state was saved on.
    constexpr int otherProgram = 9;
    reference->setCurrentProgram(otherProgram);
    pumpMessages();
    processOneBlock(*reference);
    const auto otherProgramValues = pluginValues(*reference);
    ears.reset();
    instance->setCurrentProgram(otherProgram);
    check(pumpUntil([&] { return ears.rereads() > 0 && hostValues(parameters) == otherProgramValues; }),
          "the host reads program " + juce::String(otherProgram) + "'s values after it picks that program");
    ears.reset();
    instance->setStateInformation(saved.getData(), (int)saved.getSize());
    check(pumpUntil([&] { return ears.rereads() > 0 && hostValues(parameters) == savedValues; }),
          "the host reads the state's values after the restore that follows another program");
    check(instance->getCurrentProgram() == program, "after a restore the host reads program " + juce::String(program) +
                                                        ", got " + juce::String(instance->getCurrentProgram()));

    instance->removeListener(&ears);
    for (auto* i : {reference.get(), instance.get()})
        i->releaseResources();
}

// A value a host may set: on the parameter's steps where it has any.
float randomValueFor(const juce::AudioProcessorParameter& parameter, juce::Random& random)
{
    const int intervals = intervalsOf(parameter);
    return intervals > 0 ? (float)random.nextInt(intervals + 1) / (float)intervals : random.nextFloat();
}

// The host's message loop for a while: whatever the plug-in posted to the host meanwhile arrives.
void runMessageLoopFor(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)milliseconds;
    pumpMessages();
    while (juce::Time::getMillisecondCounter() < end)
    {
        juce::Thread::sleep(1);
        pumpMessages();
    }
}

// The wrapper's own program parameter, which comes after its bypass parameter.
juce::AudioProcessorParameter* programParameterOf(juce::AudioPluginInstance& instance)
{
    bool pastBypass = false;
    for (auto* parameter : instance.getParameters())
    {
        if (pastBypass && parameter->getName(100) == "Program")
            return parameter;
        pastBypass = pastBypass || parameter == instance.getBypassParameter();
    }
    return nullptr;
}

// Counts the values the host reads other than those it must read, and shows the first few.
struct LostValues
{
    void count(int round, const char* when, const juce::Array<juce::AudioProcessorParameter*>& parameters,
               const std::vector<float>& expected)
    {
        const auto got = hostValues(parameters);
        compared += parameters.size();
        for (int i = 0; i < parameters.size(); ++i)
        {
            if (got[(size_t)i] == expected[(size_t)i])
                continue;
            ++total;
            if (++shown <= 8)
                std::cout << std::setprecision(9) << "  round " << round << ", " << when << ": "
                          << parameters[i]->getName(100) << " reads " << got[(size_t)i] << ", expected "
                          << expected[(size_t)i] << std::endl;
        }
    }

    int total = 0, shown = 0, compared = 0;
};

// Rounds of what a host does with a fresh instance: it picks a program and at once sets its own values (as when it
// loads a project, or replays automation over a program), renders and runs its message loop for a while, saves,
// moves everything, restores. It must read back exactly the values it set, and after the restore the ones it
// saved: the plug-in's "read every value again" arriving late would bring the program's values, or the moved ones,
// back over the host's. Each round ends with another program change and the instance destroyed at once, while
// whatever the plug-in has still to tell the host may be on its way. Returns how many rounds compared every value
// both times and reached their end.
int checkHostValuesHoldOverProgramsAndRestores(juce::AudioPluginFormat& format,
                                               const juce::PluginDescription& description, int seed, int rounds)
{
    juce::Random random(seed);
    LostValues lost;
    int roundsWithLosses = 0, completed = 0;
    for (int round = 0; round < rounds && round != stopOnPurposeAt; ++round)
    {
        const int comparedBefore = lost.compared;
        lastStep = "creating an instance";
        juce::String error;
        auto instance = format.createInstanceFromDescription(description, hostRate, hostBlock, error);
        if (instance == nullptr)
        {
            check(false, "instance created in round " + juce::String(round) + ": " + error);
            return completed;
        }
        instance->setPlayConfigDetails(0, 2, hostRate, hostBlock);
        instance->prepareToPlay(hostRate, hostBlock);
        const auto parameters = synthParameters(*instance);
        const int numPrograms = instance->getNumPrograms();

        lastStep = "setting values after a program";
        instance->setCurrentProgram(random.nextInt(numPrograms));
        std::vector<float> set;
        for (auto* parameter : parameters)
        {
            set.push_back(randomValueFor(*parameter, random));
            parameter->setValueNotifyingHost(set.back());
        }
        renderBlocks(*instance, 2);
        runMessageLoopFor(random.nextInt(21));
        renderBlocks(*instance, 2);
        runMessageLoopFor(30);
        const int lostBefore = lost.total;
        lost.count(round, "the host's values after a program", parameters, set);

        // What the state holds, as the host reads it right after a restore: a value the host set may sit a bit off
        // on the plug-in's side, and the state holds the plug-in's.
        lastStep = "saving and restoring";
        juce::MemoryBlock state;
        instance->getStateInformation(state);
        instance->setStateInformation(state.getData(), (int)state.getSize());
        const auto saved = hostValues(parameters);
        for (auto* parameter : parameters)
            parameter->setValueNotifyingHost(randomValueFor(*parameter, random));
        renderBlocks(*instance, 1);
        instance->setStateInformation(state.getData(), (int)state.getSize());
        renderBlocks(*instance, 1);
        runMessageLoopFor(30);
        lost.count(round, "after the restore", parameters, saved);
        if (lost.total > lostBefore)
            ++roundsWithLosses;

        lastStep = "destroying an instance right after a program change";
        instance->setCurrentProgram(random.nextInt(numPrograms));
        instance.reset();
        if (!parameters.isEmpty() && lost.compared == comparedBefore + 2 * parameters.size())
            ++completed;
    }
    std::cout << "seed " << seed << ": " << lost.total << " values lost in " << roundsWithLosses << " of " << completed
              << " rounds" << std::endl;
    check(lost.total == 0, juce::String(lost.total) + " values the host set or restored read back otherwise, in " +
                               juce::String(roundsWithLosses) + " of " + juce::String(completed) + " rounds");
    return completed;
}

// Runs on the host's message thread and waits for it, as a host's worker thread does for what must run there.
template <typename Function> void onMessageThread(Function&& function)
{
    juce::WaitableEvent done;
    juce::MessageManager::callAsync(
        [&]
        {
            function();
            done.signal();
        });
    done.wait();
}

// A host whose checks run on a worker thread while its main thread runs the message loop, as plug-in validators
// do: each cycle creates an instance on the message thread, sets values and a program from the worker, saves and
// restores, then moves parameters one by one (now and then the program too) and restores the state again, which
// must bring each one back. The worker destroys the instance itself, while the plug-in may still be calling the host
// from elsewhere. Returns how many cycles moved and checked parameters and reached their end.
int workerCycles(juce::AudioPluginFormat& format, const juce::PluginDescription& description, int seed, int cycles)
{
    juce::Random random(seed);
    int mismatches = 0, moved = 0, completed = 0;
    for (int cycle = 0; cycle < cycles && cycle != stopOnPurposeAt; ++cycle)
    {
        const int movedBefore = moved;
        lastStep = "creating an instance for the worker thread";
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::String error;
        onMessageThread(
            [&]
            {
                instance = format.createInstanceFromDescription(description, hostRate, hostBlock, error);
                if (instance != nullptr)
                {
                    instance->setPlayConfigDetails(0, 2, hostRate, hostBlock);
                    instance->prepareToPlay(hostRate, hostBlock);
                }
            });
        if (instance == nullptr)
        {
            check(false, "instance created in cycle " + juce::String(cycle) + ": " + error);
            return completed;
        }
        const auto parameters = synthParameters(*instance);
        auto* programParameter = programParameterOf(*instance);
        check(programParameter != nullptr, "the host sees the wrapper's program parameter");

        lastStep = "setting values and a program from the worker thread";
        for (auto* parameter : parameters)
            parameter->setValueNotifyingHost(randomValueFor(*parameter, random));
        instance->setCurrentProgram(random.nextInt(instance->getNumPrograms()));
        juce::Thread::sleep(60);

        lastStep = "moving parameters from the worker thread and restoring the state";
        juce::MemoryBlock state;
        const auto restore = [&] { instance->setStateInformation(state.getData(), (int)state.getSize()); };
        onMessageThread(
            [&]
            {
                instance->getStateInformation(state);
                restore();
            });
        const auto held = hostValues(parameters);

        constexpr int stride = 12;
        for (int i = random.nextInt(stride); i < parameters.size(); i += stride)
        {
            parameters[i]->setValueNotifyingHost(random.nextFloat());
            if (programParameter != nullptr && random.nextInt(4) == 0)
                programParameter->setValueNotifyingHost(random.nextFloat());
            onMessageThread(restore);
            ++moved;
            const float got = parameters[i]->getValue();
            if (std::abs(got - held[(size_t)i]) > 0.1f && ++mismatches <= 8)
                std::cout << "  cycle " << cycle << ": " << parameters[i]->getName(100) << " reads " << got
                          << " after the restore, the state holds " << held[(size_t)i] << std::endl;
        }

        // JUCE's host cleans an instance up on its message thread and destroys the rest, its parameter timer among
        // them, on the calling thread, where that timer can still be firing on the message thread: a race of the
        // hosting code's own (ThreadSanitizer shows it), which once corrupted the heap here whatever the plug-in
        // did. So the worker holds the message thread while it destroys the instance, released first on the message
        // thread as the host's own checks want; whatever the plug-in still sends the host meanwhile, from a thread
        // of its own, reaches the host while it is being destroyed.
        lastStep = "releasing an instance on the message thread";
        onMessageThread([&] { instance->releaseResources(); });
        lastStep = "destroying an instance from the worker thread";
        {
            const juce::MessageManagerLock hold;
            instance.reset();
        }
        if (moved > movedBefore)
            ++completed;
    }
    std::cout << "seed " << seed << ": " << completed << " cycles, " << mismatches << " of " << moved
              << " moved parameters not back after a restore" << std::endl;
    check(mismatches == 0, juce::String(mismatches) + " of " + juce::String(moved) +
                               " moved parameters not brought back by the restore");
    return completed;
}

// Runs work on a worker thread while the caller, the host's message thread, runs the message loop, as plug-in
// validators do; returns once the work is done.
void onAWorkerThread(const std::function<void()>& work)
{
    std::atomic<bool> workerDone{false};
    std::thread worker(
        [&]
        {
            work();
            workerDone = true;
            juce::MessageManager::callAsync([] {}); // wakes the loop below
        });
    while (!workerDone)
        juce::dispatchNextMessageOnSystemQueue(false);
    worker.join();
    pumpMessages();
}

// Whole-number parameters reach the host with their steps, so it draws them as stepped controls and lanes.
void checkWholeNumberParametersHaveSteps(juce::AudioPluginInstance& instance)
{
    const std::vector<std::pair<const char*, int>> wholeNumbers{
        {"OSC 1 Unison Voices", 8}, {"OSC 1 Octave", 5}, {"OSC 1 Semi", 25},       {"OSC 1 WT Table", 64},
        {"OSC 2 Unison Voices", 8}, {"OSC 2 Octave", 5}, {"OSC 2 Semi", 25},       {"OSC 2 WT Table", 64},
        {"Sub Octave", 3},          {"Voices", 16},      {"Pitch Bend Range", 24}, {"Chorus Voices", 3},
    };
    for (const auto& [name, steps] : wholeNumbers)
    {
        const juce::AudioProcessorParameter* found = nullptr;
        for (auto* parameter : instance.getParameters())
            if (parameter->getName(100) == name)
                found = parameter;
        check(found != nullptr, juce::String("the host sees ") + name);
        if (found != nullptr)
            check(found->isDiscrete() && found->getNumSteps() == steps,
                  juce::String(name) + " has " + juce::String(steps) + " steps, the host sees " +
                      juce::String(found->isDiscrete() ? found->getNumSteps() : 0));
    }
}

// Every assertion of this program's own JUCE, the host's, built to log them in any build. Each is the host's code
// finding what it does not expect, such as a restart the plug-in asked for from a thread other than the host's
// message thread. The plug-in has its own copy of JUCE with its own logger, so none of its assertions count here.
struct HostAssertions : juce::Logger
{
    void logMessage(const juce::String& message) override
    {
        if (!message.startsWith("JUCE Assertion failure"))
            return;
        const std::lock_guard<std::mutex> guard(mutex);
        logged.add(message);
    }

    juce::StringArray taken()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return logged;
    }

private:
    std::mutex mutex;
    juce::StringArray logged;
};

void runChecks(const juce::String& bundle, const juce::String& mode, int seed, int count)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, bundle);

    check(types.size() == 1, "the bundle holds one plug-in class");
    if (types.isEmpty())
        return;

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
        return;

    if (mode == "--values-loop" || mode == "--worker-loop")
    {
        instance.reset();
        int ran = 0;
        if (mode == "--values-loop")
            ran = checkHostValuesHoldOverProgramsAndRestores(format, description, seed, count);
        else
            onAWorkerThread([&] { ran = workerCycles(format, description, seed, count); });
        // A loop that stopped early, or never started, would pass having checked little or nothing.
        const juce::String unit = mode == "--values-loop" ? "rounds" : "cycles";
        check(ran == count,
              juce::String(ran) + " of the " + juce::String(count) + " " + unit + " asked for ran their checks");
        return;
    }

    if (mode == "--assert-on-purpose")
    {
        // The host's JUCE asserts when it is asked for a state from a thread other than its message thread, through
        // the same check as a restart a plug-in asks for from there. This mode must fail on that assertion: one that
        // passes means the log hears none, and every other mode would pass over such a restart.
        juce::MemoryBlock state;
        onAWorkerThread([&] { instance->getStateInformation(state); });
        check(state.getSize() > 0, "the state was read from the worker thread");
        instance.reset();
        return;
    }

    if (mode == "--programs")
    {
        instance.reset();
        checkProgramsAndRestoresAreNotEdits(format, description);
        return;
    }

    if (mode == "--restore-exact")
    {
        checkStateRestoresEveryParameterExactly(*instance);
        instance.reset();
        return;
    }

    const auto& parameters = instance->getParameters();
    check(parameters.size() >= 144, "at least the 144 parameters, got " + juce::String(parameters.size()));
    if (parameters.size() >= 144)
    {
        check(parameters[0]->getName(100) == "OSC 1 Mode", "first parameter OSC 1 Mode");
        check(parameters[85]->getName(100) == "Mod 1 Source", "parameter 85 is Mod 1 Source");
        check(parameters[143]->getName(100) == "Master Pan", "parameter 143 is Master Pan");
    }
    checkWholeNumberParametersHaveSteps(*instance);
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
}
} // namespace

int main(int argc, char** argv)
{
    const juce::String mode = argc > 2 ? juce::String(argv[2]) : juce::String();
    const bool loop = mode == "--values-loop" || mode == "--worker-loop";
    const int seed = loop && argc >= 5 ? juce::String(argv[3]).getIntValue() : 0;
    const bool stopHalfWay = loop && argc == 6 && juce::String(argv[5]) == "--stop-half-way";
    const int count = loop && (argc == 5 || stopHalfWay) ? juce::String(argv[4]).getIntValue() : 0;
    if (argc < 2 ||
        (mode.isNotEmpty() && mode != "--restore-exact" && mode != "--programs" && mode != "--assert-on-purpose" &&
         !loop) ||
        (loop && ((argc != 5 && !stopHalfWay) || count < 1)))
    {
        std::cout << "usage: qorv_vst3_host_check <path to QORV.vst3> [--restore-exact | --programs |"
                     " --values-loop <seed> <rounds> [--stop-half-way] | --worker-loop <seed> <cycles>"
                     " [--stop-half-way] | --assert-on-purpose]"
                  << std::endl;
        return 2;
    }
    if (stopHalfWay)
        stopOnPurposeAt = count / 2;

    for (const int signalNumber : {SIGSEGV, SIGABRT, SIGFPE, SIGILL})
        std::signal(signalNumber, sayWhereItCrashed);
#ifdef SIGBUS // POSIX's alone: Windows has no such signal
    std::signal(SIGBUS, sayWhereItCrashed);
#endif
    HostAssertions assertions;
    juce::Logger::setCurrentLogger(&assertions);
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        runChecks(juce::String(argv[1]), mode, seed, count);
    }
    juce::Logger::setCurrentLogger(nullptr);

    // Each distinct assertion once, with how often it came.
    const auto logged = assertions.taken();
    juce::StringArray distinct(logged);
    distinct.removeDuplicates(false);
    for (const auto& line : distinct)
    {
        int times = 0;
        for (const auto& other : logged)
            times += other == line ? 1 : 0;
        std::cout << "host: " << line << " (" << times << (times == 1 ? " time)" : " times)") << std::endl;
    }
    check(logged.isEmpty(), juce::String(logged.size()) + " assertions of the host's JUCE logged");

    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed == 0 ? 0 : 1;
}
