// Loads the QORV VST3 bundle through JUCE's VST3 hosting code and checks what a host sees: the plug-in's name and
// kind, its parameters, buses, programs, state and that it renders finite audio from MIDI.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

namespace
{
int passed = 0, failed = 0;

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
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cout << "usage: qorv_vst3_host_check <path to QORV.vst3>" << std::endl;
        return 2;
    }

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
