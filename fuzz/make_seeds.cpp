// Writes the seed corpora of the fuzz targets, every file made here from the program's own code: state blobs and
// preset files saved by a real processor, and wavetables in each format and its variants. Also writes a dictionary
// of the parameter identifiers for the state and preset targets.
//
// Usage: qorv_make_seeds <output folder>  -> <output folder>/<target>/<seed>, <output folder>/parameters.dict
#include "FuzzSupport.h"

#include "engine/wavetable/WavetableLoader.h"
#include "presets/PresetFile.h"
#include "presets/WavetableNames.h"

#include <cmath>
#include <cstdio>

namespace
{
juce::File outputFolder;
int seedCount = 0;

void writeSeed(const juce::String& target, const juce::String& name, const juce::MemoryBlock& data)
{
    const auto folder = outputFolder.getChildFile(target);
    QorvFuzz::require(folder.createDirectory().wasOk(), "the seed folder can be created");
    QorvFuzz::require(folder.getChildFile(name).replaceWithData(data.getData(), data.getSize()),
                      "a seed file can be written");
    ++seedCount;
}

using Frames = std::vector<std::vector<float>>;

// Frames that move from a sine to a band-limited saw, so that neighbouring frames differ and every level has content.
Frames makeFrames(int numFrames, int frameSize, float peak = 0.9f)
{
    Frames frames((size_t)numFrames, std::vector<float>((size_t)frameSize));
    for (int f = 0; f < numFrames; ++f)
    {
        const float mix = numFrames > 1 ? (float)f / (float)(numFrames - 1) : 0.0f;
        for (int j = 0; j < frameSize; ++j)
        {
            const double phase = juce::MathConstants<double>::twoPi * j / frameSize;
            double saw = 0.0;
            for (int h = 1; h <= 8; ++h)
                saw += std::sin(h * phase) / h;
            frames[(size_t)f][(size_t)j] = peak * (float)((1.0 - mix) * std::sin(phase) + mix * 0.55 * saw);
        }
    }
    return frames;
}

//==============================================================================
// WAV files, written by hand so that every variant the reader meets can be made: the sample formats, the
// extensible header, a "clm " chunk (with an odd size, so the pad byte is exercised) and a chunk before "fmt ".
struct WavLayout
{
    int channels = 1;
    int bits = 16;
    bool isFloat = false;
    bool extensible = false;
    juce::String clm; // payload of a "clm " chunk; none when empty
    bool chunkBeforeFormat = false;
};

void writeSample(juce::MemoryOutputStream& out, const WavLayout& layout, float s)
{
    s = juce::jlimit(-1.0f, 1.0f, s);
    if (layout.isFloat)
        out.writeFloat(s);
    else if (layout.bits == 8)
        out.writeByte((char)(juce::uint8)juce::roundToInt(128.0f + s * 127.0f));
    else if (layout.bits == 16)
        out.writeShort((short)juce::roundToInt(s * 32767.0f));
    else if (layout.bits == 24)
    {
        const int v = juce::roundToInt(s * 8388607.0f);
        out.writeByte((char)(v & 0xff));
        out.writeByte((char)((v >> 8) & 0xff));
        out.writeByte((char)((v >> 16) & 0xff));
    }
    else
        out.writeInt((int)std::lround((double)s * 2147483647.0));
}

void writeChunk(juce::MemoryOutputStream& out, const char* id, const juce::MemoryBlock& payload)
{
    out.write(id, 4);
    out.writeInt((int)payload.getSize());
    out.write(payload.getData(), payload.getSize());
    if ((payload.getSize() & 1) != 0)
        out.writeByte(0);
}

// Channel c of every sample frame is the frames' sample scaled by (1 - 0.3 c), so stereo files are not mono twice.
juce::MemoryBlock makeWav(const WavLayout& layout, const Frames& frames)
{
    juce::MemoryOutputStream format;
    const int blockAlign = layout.channels * layout.bits / 8;
    format.writeShort((short)(layout.extensible ? 0xfffe : layout.isFloat ? 3 : 1));
    format.writeShort((short)layout.channels);
    format.writeInt(48000);
    format.writeInt(48000 * blockAlign);
    format.writeShort((short)blockAlign);
    format.writeShort((short)layout.bits);
    if (layout.extensible)
    {
        format.writeShort(22);
        format.writeShort((short)layout.bits);
        format.writeInt(layout.channels == 1 ? 0x4 : 0x3);
        // The sub-format GUID: the format tag followed by the fixed tail of every WAVE sub-format GUID.
        const juce::uint8 tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
        format.writeShort((short)(layout.isFloat ? 3 : 1));
        format.write(tail, sizeof(tail));
    }

    juce::MemoryOutputStream samples;
    for (const auto& frame : frames)
        for (const float s : frame)
            for (int c = 0; c < layout.channels; ++c)
                writeSample(samples, layout, s * (1.0f - 0.3f * (float)c));

    juce::MemoryOutputStream body;
    body.write("WAVE", 4);
    if (layout.chunkBeforeFormat)
    {
        static const char info[] = "INFOISFT\x06\x00\x00\x00qorv\x00\x00";
        writeChunk(body, "LIST", juce::MemoryBlock(info, sizeof(info) - 1));
    }
    writeChunk(body, "fmt ", format.getMemoryBlock());
    if (layout.clm.isNotEmpty())
        writeChunk(body, "clm ", juce::MemoryBlock(layout.clm.toRawUTF8(), layout.clm.getNumBytesAsUTF8()));
    writeChunk(body, "data", samples.getMemoryBlock());

    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    out.writeInt((int)body.getDataSize());
    out << body.getMemoryBlock();
    return out.getMemoryBlock();
}

//==============================================================================
juce::MemoryBlock makeSurgeWt(const Frames& frames, int flags)
{
    juce::MemoryOutputStream out;
    out.write("vawt", 4);
    out.writeInt((int)frames.front().size());
    out.writeShort((short)frames.size());
    out.writeShort((short)flags);
    const float intScale = (flags & 0x0008) != 0 ? 32767.0f : 16384.0f;
    for (const auto& frame : frames)
        for (const float s : frame)
        {
            if ((flags & 0x0004) != 0)
                out.writeShort((short)juce::roundToInt(juce::jlimit(-1.0f, 1.0f, s) * intScale));
            else
                out.writeFloat(s);
        }
    return out.getMemoryBlock();
}

//==============================================================================
juce::String base64Floats(const std::vector<float>& frame)
{
    juce::MemoryOutputStream bytes;
    for (const float s : frame)
        bytes.writeFloat(s);
    return juce::Base64::toBase64(bytes.getData(), bytes.getDataSize());
}

// Keyframes sit where a wavetable editor would put them: inside the components of a group, each with a position.
juce::MemoryBlock makeVitalTable(const Frames& frames)
{
    juce::Array<juce::var> keyframes;
    for (size_t f = 0; f < frames.size(); ++f)
    {
        auto* keyframe = new juce::DynamicObject();
        keyframe->setProperty("position", (int)(f * 256 / frames.size()));
        keyframe->setProperty("wave_data", base64Floats(frames[f]));
        keyframes.add(juce::var(keyframe));
    }
    auto* component = new juce::DynamicObject();
    component->setProperty("type", "Wave Source");
    component->setProperty("keyframes", keyframes);
    auto* group = new juce::DynamicObject();
    group->setProperty("components", juce::Array<juce::var>{juce::var(component)});
    auto* root = new juce::DynamicObject();
    root->setProperty("name", "seed");
    root->setProperty("version", "1.0.0");
    root->setProperty("groups", juce::Array<juce::var>{juce::var(group)});

    const auto text = juce::JSON::toString(juce::var(root), true);
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::MemoryBlock textBlock(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// A seed marked as valid must load, with a usable table: a seed the reader refuses would teach the fuzzer little.
void writeWavetableSeed(const char* target, const char* format, const juce::String& name, const juce::MemoryBlock& data,
                        bool valid)
{
    if (valid)
    {
        juce::String error;
        const auto table = Qorv::WavetableLoader::loadFromMemory(data.getData(), data.getSize(), format, name, &error);
        if (table == nullptr)
            QorvFuzz::fail("the seed " + name + " does not load: " + error);
        QorvFuzz::requireUsableWavetable(*table, name);
    }
    writeSeed(target, name, data);
}

void writeWavetableSeeds()
{
    struct WavSeed
    {
        const char* name;
        WavLayout layout;
        int numFrames, frameSize;
        bool valid;
    };
    const WavSeed wavSeeds[] = {
        {"mono16-4096.wav", {1, 16, false, false, {}, false}, 1, 4096, true},
        {"mono16-clm256.wav", {1, 16, false, false, "<!>256 wavetable", false}, 8, 256, true},
        {"stereo-float-clm1024.wav", {2, 32, true, false, "<!>1024 ", false}, 1, 1024, true},
        {"mono24-guessed256.wav", {1, 24, false, false, {}, true}, 3, 256, true},
        {"mono8-512.wav", {1, 8, false, false, {}, false}, 1, 512, true},
        {"mono32int-clm128.wav", {1, 32, false, false, "<!>128", false}, 4, 128, true},
        {"extensible16-clm64.wav", {2, 16, false, true, "<!>64", false}, 6, 64, true},
        {"clm32-too-small.wav", {1, 16, false, false, "<!>32", false}, 4, 64, false},
        {"clm-negative.wav", {1, 16, false, false, "<!>-256", false}, 1, 256, false},
    };
    for (const auto& seed : wavSeeds)
        writeWavetableSeed("fuzz_wav", "wav", seed.name,
                           makeWav(seed.layout, makeFrames(seed.numFrames, seed.frameSize)), seed.valid);

    struct WtSeed
    {
        const char* name;
        int numFrames, frameSize, flags;
    };
    const WtSeed wtSeeds[] = {
        {"float-2x256.wt", 2, 256, 0},
        {"int16-4x64.wt", 4, 64, 0x0004},
        {"int16-full-range-1x128.wt", 1, 128, 0x000c},
        {"float-1x2048.wt", 1, 2048, 0},
    };
    for (const auto& seed : wtSeeds)
        writeWavetableSeed("fuzz_wt", "wt", seed.name,
                           makeSurgeWt(makeFrames(seed.numFrames, seed.frameSize), seed.flags), true);
    auto truncated = makeSurgeWt(makeFrames(2, 64), 0);
    truncated.setSize(truncated.getSize() - 1);
    writeWavetableSeed("fuzz_wt", "wt", "truncated.wt", truncated, false);

    writeWavetableSeed("fuzz_vitaltable", "vitaltable", "one-keyframe.vitaltable", makeVitalTable(makeFrames(1, 256)),
                       true);
    writeWavetableSeed("fuzz_vitaltable", "vitaltable", "three-keyframes.vitaltable",
                       makeVitalTable(makeFrames(3, 128)), true);
    writeWavetableSeed("fuzz_vitaltable", "vitaltable", "one-keyframe-2048.vitaltable",
                       makeVitalTable(makeFrames(1, 2048)), true);
    writeWavetableSeed("fuzz_vitaltable", "vitaltable", "array-root.vitaltable",
                       textBlock("[{\"wave_data\": \"" + base64Floats(makeFrames(1, 64)[0]) + "\"}]"), false);
    writeWavetableSeed("fuzz_vitaltable", "vitaltable", "no-keyframes.vitaltable",
                       textBlock("{\"groups\": [{\"components\": [{\"type\": \"Audio File Source\"}]}]}"), false);
}

//==============================================================================
juce::MemoryBlock stateBlob(QORVAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation(blob);
    return blob;
}

juce::MemoryBlock blobFromXml(const juce::XmlElement& xml)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(xml, blob);
    return blob;
}

// A file or blob that names only a few parameters, with values that need the range's help: a fraction for an
// integer, a choice beyond the last, a value past the range's end, one without a value, and text.
std::unique_ptr<juce::XmlElement> partialState(const juce::String& rootName)
{
    auto xml = std::make_unique<juce::XmlElement>(rootName);
    const std::pair<const char*, const char*> settings[] = {{"osc1_unison_voices", "2.6"}, {"filter_type", "9"},
                                                            {"filter_cutoff", "1e9"},      {"master_pan", nullptr},
                                                            {"amp_attack", "fast"},        {"lfo1_rate", "-0.0"}};
    for (const auto& [id, value] : settings)
    {
        auto* child = xml->createNewChildElement("PARAM");
        child->setAttribute("id", id);
        if (value != nullptr)
            child->setAttribute("value", value);
    }
    return xml;
}

// Table parameters that carry names: one that the bank holds elsewhere (followed), one whose index is stale, one the
// bank does not hold and one that no name may be (a control character).
std::unique_ptr<juce::XmlElement> namedTablesState()
{
    auto xml = std::make_unique<juce::XmlElement>("QORV");
    const struct
    {
        const char* id;
        const char* value;
        const char* table;
        const char* tableIndex;
    } settings[] = {
        {"osc1_wt_table", "0", "Bell", "0"},
        {"osc2_wt_table", "2.6", "Vocal", "2"},
        {"osc2_wt_table", "5", "Not in the bank", "5"},
        {"osc1_wt_table", "4", "Glass\tShimmer", "4"},
    };
    for (const auto& setting : settings)
    {
        auto* child = xml->createNewChildElement("PARAM");
        child->setAttribute("id", setting.id);
        child->setAttribute("value", setting.value);
        child->setAttribute("table", setting.table);
        child->setAttribute("tableIndex", setting.tableIndex);
    }
    return xml;
}

void writeStateAndPresetSeeds()
{
    auto& processor = QorvFuzz::getSharedProcessor();
    auto& presets = processor.getPresetManager();

    const juce::File presetScratch = QorvFuzz::getHome().getChildFile("seed.qrvpreset");
    const auto writeBoth = [&](const juce::String& name)
    {
        writeSeed("fuzz_state", name + ".state", stateBlob(processor));
        // As the preset manager saves: with the names of the oscillators' tables.
        auto tree = processor.getParameterTree().copyState();
        Qorv::WavetableNames::write(tree, processor.getWavetableBank());
        QorvFuzz::require(Qorv::PresetFile::write(tree, presetScratch), "a preset file can be written");
        juce::MemoryBlock file;
        QorvFuzz::require(presetScratch.loadFileAsData(file), "a written preset file can be read");
        writeSeed("fuzz_preset", name + ".qrvpreset", file);
    };

    writeBoth("default");
    for (const int index : {3, 13, 23})
    {
        QorvFuzz::require(presets.selectPreset(index), "a built-in preset can be selected");
        writeBoth("preset-" + juce::String(index));
    }

    const auto saved = stateBlob(processor);
    auto xml = juce::AudioProcessor::getXmlFromBinary(saved.getData(), (int)saved.getSize());
    QorvFuzz::require(xml != nullptr, "a saved state holds XML");

    // Incoming state may carry MIDI-learn mappings from older versions; they are dropped, never installed.
    auto withLearn = std::make_unique<juce::XmlElement>(*xml);
    auto* learn = withLearn->createNewChildElement("MIDI_LEARN");
    auto* mapping = learn->createNewChildElement("MAPPING");
    mapping->setAttribute("cc", 74);
    mapping->setAttribute("id", "filter_cutoff");
    writeSeed("fuzz_state", "midi-learn.state", blobFromXml(*withLearn));

    auto lowerCase = std::make_unique<juce::XmlElement>(*xml);
    lowerCase->setTagName("qorv");
    writeSeed("fuzz_state", "lower-case-root.state", blobFromXml(*lowerCase));

    writeSeed("fuzz_state", "partial.state", blobFromXml(*partialState("QORV")));
    writeSeed("fuzz_preset", "partial.qrvpreset", textBlock(partialState("QORV")->toString()));
    writeSeed("fuzz_preset", "other-root.qrvpreset", textBlock(partialState("Sound")->toString()));
    writeSeed("fuzz_state", "table-names.state", blobFromXml(*namedTablesState()));
    writeSeed("fuzz_preset", "table-names.qrvpreset", textBlock(namedTablesState()->toString()));
}

void writeParameterDictionary()
{
    juce::String dict("# The parameter identifiers, written by qorv_make_seeds.\n");
    for (auto* parameter : QorvFuzz::getSharedProcessor().getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            dict << "\"" << ranged->paramID << "\"\n";
    QorvFuzz::require(outputFolder.getChildFile("parameters.dict").replaceWithText(dict),
                      "the dictionary can be written");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: qorv_make_seeds <output folder>\n");
        return 2;
    }
    QorvFuzz::initialiseProcess();

    outputFolder = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[1]));
    // Seeds only: the corpora the fuzzers grow live elsewhere, so a rewrite never loses what they found.
    outputFolder.deleteRecursively();
    QorvFuzz::require(outputFolder.createDirectory().wasOk(), "the output folder can be created");

    writeWavetableSeeds();
    writeStateAndPresetSeeds();
    writeParameterDictionary();

    std::printf("qorv_make_seeds: %d seeds in %s\n", seedCount, outputFolder.getFullPathName().toRawUTF8());
    return 0;
}
