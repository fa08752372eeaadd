#pragma once

// Wavetable files written by the tests themselves: WAV with and without a "clm " chunk, Surge ".wt" in float and
// int16, Vital ".vitaltable" with one or several keyframes.

#include "engine/wavetable/Wavetable.h"
#include "engine/wavetable/WavetableBank.h"
#include "support/TempFolder.h"

#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace WavetableFixtures
{
using Samples = std::vector<float>;

inline void put32(juce::MemoryOutputStream& out, juce::uint32 v)
{
    out.writeInt((int)v);
}

inline void put16(juce::MemoryOutputStream& out, int v)
{
    out.writeShort((short)v);
}

inline void putChunk(juce::MemoryOutputStream& out, const char* id, const juce::MemoryBlock& payload)
{
    out.write(id, 4);
    put32(out, (juce::uint32)payload.getSize());
    out << payload;
    if ((payload.getSize() & 1) != 0)
        out.writeByte(0);
}

struct Wav
{
    std::vector<Samples> channels{Samples{}};
    bool floatData = false; // else 16-bit PCM
    juce::String clm;       // "clm " chunk text; none when empty
    // Extra raw bytes appended after the data chunk (for chunks with lying headers).
    juce::MemoryBlock trailer;
};

inline juce::MemoryBlock makeWav(const Wav& wav)
{
    const int numChannels = (int)wav.channels.size();
    const int length = numChannels > 0 ? (int)wav.channels[0].size() : 0;
    const int bytesPerSample = wav.floatData ? 4 : 2;

    juce::MemoryOutputStream fmt;
    put16(fmt, wav.floatData ? 3 : 1);
    put16(fmt, numChannels);
    put32(fmt, 48000);
    put32(fmt, (juce::uint32)(48000 * numChannels * bytesPerSample));
    put16(fmt, numChannels * bytesPerSample);
    put16(fmt, bytesPerSample * 8);

    juce::MemoryOutputStream data;
    for (int i = 0; i < length; ++i)
    {
        for (const auto& channel : wav.channels)
        {
            const float s = channel[(size_t)i];
            if (wav.floatData)
                data.writeFloat(s);
            else
                put16(data, juce::jlimit(-32768, 32767, (int)std::lround(s * 32768.0f)));
        }
    }

    juce::MemoryOutputStream body;
    body.write("WAVE", 4);
    putChunk(body, "fmt ", fmt.getMemoryBlock());
    if (wav.clm.isNotEmpty())
        putChunk(body, "clm ", juce::MemoryBlock(wav.clm.toRawUTF8(), wav.clm.getNumBytesAsUTF8()));
    putChunk(body, "data", data.getMemoryBlock());
    body << wav.trailer;

    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    put32(out, (juce::uint32)body.getDataSize());
    out << body.getMemoryBlock();
    return out.getMemoryBlock();
}

inline juce::MemoryBlock makeMonoWav(const Samples& samples, const juce::String& clm = {})
{
    Wav wav;
    wav.channels = {samples};
    wav.clm = clm;
    return makeWav(wav);
}

// Surge ".wt": frames of equal length written as floats, or as int16 when flags has 0x0004 (values are the raw
// integers divided by `intScale`'s reciprocal: pass the intended integer value through `samples` directly).
inline juce::MemoryBlock makeWt(int frameSize, const std::vector<Samples>& frames, int flags = 0)
{
    juce::MemoryOutputStream out;
    out.write("vawt", 4);
    put32(out, (juce::uint32)frameSize);
    put16(out, (int)frames.size());
    put16(out, flags);
    for (const auto& frame : frames)
        for (const float s : frame)
        {
            if ((flags & 0x0004) != 0)
                put16(out, (int)s);
            else
                out.writeFloat(s);
        }
    return out.getMemoryBlock();
}

inline juce::String base64Floats(const Samples& samples)
{
    juce::MemoryOutputStream bytes;
    for (const float s : samples)
        bytes.writeFloat(s);
    return juce::Base64::toBase64(bytes.getData(), bytes.getDataSize());
}

// A Vital file: keyframes as an array of objects inside the groups/components layout that Vital writes.
inline juce::MemoryBlock makeVital(const std::vector<Samples>& keyframes)
{
    juce::String keyframeList;
    for (size_t k = 0; k < keyframes.size(); ++k)
        keyframeList << (k > 0 ? "," : "") << "{\"position\":" << (int)k << ",\"wave_data\":\""
                     << base64Floats(keyframes[k]) << "\"}";
    const juce::String json = "{\"name\":\"Test\",\"version\":\"1.0\",\"groups\":[{\"components\":[{\"type\":"
                              "\"Wave Source\",\"keyframes\":[" +
                              keyframeList + "]}]}]}";
    return juce::MemoryBlock(json.toRawUTF8(), json.getNumBytesAsUTF8());
}

inline juce::MemoryBlock text(const std::string& s)
{
    return juce::MemoryBlock(s.data(), s.size());
}

// One cycle of a sine with `harmonic` periods, at amplitude `amp`.
inline Samples sine(int length, int harmonic = 1, float amp = 0.5f)
{
    Samples s((size_t)length);
    for (int i = 0; i < length; ++i)
        s[(size_t)i] = amp * (float)std::sin(6.283185307179586 * harmonic * i / length);
    return s;
}

// `count` cycles of sines (harmonic 1, 2, ...) one after another: frames that differ from each other.
inline Samples sineFrames(int frameSize, int count)
{
    Samples all;
    for (int f = 0; f < count; ++f)
    {
        const auto frame = sine(frameSize, f + 1);
        all.insert(all.end(), frame.begin(), frame.end());
    }
    return all;
}
using TempFolder = QorvTest::TempFolder;

// Small table files in the user's wavetable folder (under the test's home), which a processor reads when it is
// built; removed with the folder at the end.
class UserWavetables
{
public:
    UserWavetables() { folder.createDirectory(); }
    ~UserWavetables() { folder.deleteRecursively(); }
    UserWavetables(const UserWavetables&) = delete;
    UserWavetables& operator=(const UserWavetables&) = delete;

    // A one-frame table named after the file, e.g. add("Mine") writes "Mine.wt".
    void add(const juce::String& name) const
    {
        const auto data = makeWt(64, {sine(64)});
        folder.getChildFile(name + ".wt").replaceWithData(data.getData(), data.getSize());
    }
    void remove(const juce::String& name) const { folder.getChildFile(name + ".wt").deleteFile(); }

    const juce::File folder = Qorv::WavetableBank::getUserFolder();
};

// Sample i of a frame as it was given to the table (level 0 holds it at every stride-th stored sample).
inline float originalSample(const Qorv::Wavetable& table, int frame, int i)
{
    const int stride = table.getLevelLength(0) / table.getFrameSize();
    return table.getLevelFrame(0, frame)[(size_t)(i * stride)];
}

// Magnitude spectrum (bins 0 to n/2) of a block whose length is a power of two.
inline std::vector<double> magnitudes(const std::vector<float>& block)
{
    const int order = juce::roundToInt(std::log2((double)block.size()));
    juce::dsp::FFT fft(order);
    std::vector<float> data(block.size() * 2, 0.0f);
    std::copy(block.begin(), block.end(), data.begin());
    fft.performFrequencyOnlyForwardTransform(data.data(), true);
    return std::vector<double>(data.begin(), data.begin() + (ptrdiff_t)block.size() / 2 + 1);
}

// Sine amplitude of every harmonic (index = harmonic number) of a frame as it was given to the table.
inline std::vector<double> harmonicAmplitudes(const Qorv::Wavetable& table, int frame)
{
    std::vector<float> block((size_t)table.getFrameSize());
    for (int i = 0; i < table.getFrameSize(); ++i)
        block[(size_t)i] = originalSample(table, frame, i);
    auto mags = magnitudes(block);
    for (auto& m : mags)
        m *= 2.0 / table.getFrameSize();
    return mags;
}
} // namespace WavetableFixtures
