// Preset files through Qorv::PresetManager::loadPresetFile (and so the preset file reader). A rejected file changes
// no parameter; an accepted one leaves every parameter finite and inside its range and plays without producing NaN
// or infinity. Neither changes the current preset's index or shown name.
#include "FuzzSupport.h"

#include "parameters/ParamIDs.h"
#include "presets/PresetFile.h"

#include <cstdio>

namespace
{
// The state every input starts from; values are those before the current input.
struct Baseline
{
    juce::ValueTree state;
    std::vector<float> stateValues;
    std::vector<float> values;
    int index = 0;
    juce::String name;
};

Baseline baseline;
juce::File inputFile;

void makeBaseline(QORVAudioProcessor& processor)
{
    auto& presets = processor.getPresetManager();
    presets.selectPreset(7);

    // A user preset loaded over it gives the current preset a name of its own as well as an index.
    presets.setParameterValue(ParamIDs::filterCutoff, 1234.0f);
    const auto named = QorvFuzz::getHome().getChildFile("Baseline Sound.qrvpreset");
    QorvFuzz::require(Qorv::PresetFile::write(processor.getParameterTree().copyState(), named) &&
                          presets.loadUserPreset(named),
                      "the baseline preset can be written and loaded");

    baseline.state = processor.getParameterTree().copyState();
    baseline.stateValues = QorvFuzz::readPlainValues(processor);
    baseline.values = baseline.stateValues;
    baseline.index = presets.getCurrentPresetIndex();
    baseline.name = presets.getCurrentPresetName();
    QorvFuzz::require(baseline.index == 7 && baseline.name == "Baseline Sound", "the baseline is as intended");
}

void writeInput(const std::uint8_t* data, std::size_t size)
{
    // Plain stdio: JUCE's replaceWithData deletes the file for empty data, and an empty file is worth a test too.
    std::FILE* f = std::fopen(inputFile.getFullPathName().toRawUTF8(), "wb");
    QorvFuzz::require(f != nullptr, "the input file can be written");
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    QorvFuzz::require(std::fclose(f) == 0 && written, "the input file can be written");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QorvFuzz::initialiseProcess();
    inputFile = QorvFuzz::getHome().getChildFile("input.qrvpreset");
    makeBaseline(QorvFuzz::getSharedProcessor());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& processor = QorvFuzz::getSharedProcessor();
    auto& presets = processor.getPresetManager();

    writeInput(data, size);
    const bool accepted = presets.loadPresetFile(inputFile);

    QorvFuzz::require(presets.getCurrentPresetIndex() == baseline.index, "loading a preset file keeps the index");
    QorvFuzz::require(presets.getCurrentPresetName() == baseline.name, "loading a preset file keeps the shown name");

    const auto values = QorvFuzz::readPlainValues(processor);
    if (!accepted)
    {
        QorvFuzz::requireSameValues(processor, baseline.values, values, "a rejected preset file changed a parameter");
        return 0;
    }

    QorvFuzz::requireParametersInRange(processor, "accepted preset file");
    if (values != baseline.values)
    {
        QorvFuzz::requireFiniteRender(processor, "accepted preset file");
        QorvFuzz::restoreState(processor, baseline.state, baseline.stateValues);
        baseline.values = QorvFuzz::readPlainValues(processor);
    }
    return 0;
}
