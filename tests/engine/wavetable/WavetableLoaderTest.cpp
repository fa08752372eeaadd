/*
 * Checks the wavetable loader across Surge .wt, WAV and Vital inputs by building small byte
 * buffers in memory or temporary files and comparing the result with what is expected. One group
 * pins the exact error text for each kind of bad input. Others cover file-level refusals, float
 * and integer decoding, frame-size detection, channel mixing, keyframe order and the choice
 * between extension and content sniffing. The last test feeds truncated and randomly edited copies
 * of valid fixtures to the loader while the address space is capped. Every in-memory load goes
 * through the local load helper, which captures the error text that loadFromMemory writes through
 * its pointer argument.
 */
#include "support/PlatformTestHelpers.h"
#include "support/WavetableTestFixtures.h"

#include "engine/wavetable/SurgeWtReader.h"
#include "engine/wavetable/WavReader.h"
#include "engine/wavetable/WavetableLoader.h"
#include "engine/wavetable/WavetableReading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>

namespace
{
using Qorv::Wavetable;
using Qorv::WavetableLoader;
namespace WavetableReading = Qorv::WavetableReading;
using namespace WavetableFixtures;

// A quiet NaN planted in otherwise valid fixtures so that the finite-sample checks of each reader
// fire.
const float nan = std::numeric_limits<float>::quiet_NaN();

// Outcome of one load: on rejection table is null and error holds the reason, otherwise table owns
// the decoded wavetable.
struct Loaded
{
    std::unique_ptr<Wavetable> table;
    juce::String error;
};

// The default name "fixture" is what appears in messages that name the table, such as the
// frame-size guess failure for 1000 samples.
Loaded load(const juce::MemoryBlock& data, const juce::String& hint, const juce::String& name = "fixture")
{
    Loaded result;
    result.table = WavetableLoader::loadFromMemory(data.getData(), data.getSize(), hint, name, &result.error);
    return result;
}

// Writes the 'vawt' magic, a 32-bit frame size, 16-bit frame count and 16-bit flags, which makes a
// 12-byte header, then payloadBytes zero bytes. With the default 4 bytes the buffer is 16 bytes,
// one more than the 15 the loader refuses outright, so the header checks themselves are reached.
juce::MemoryBlock wtHeader(juce::uint32 frameSize, int count, int flags, size_t payloadBytes = 4)
{
    juce::MemoryOutputStream out;
    out.write("vawt", 4);
    put32(out, frameSize);
    put16(out, count);
    put16(out, flags);
    for (size_t i = 0; i < payloadBytes; ++i)
        out.writeByte(0);
    return out.getMemoryBlock();
}

// Builds a WAV whose fmt chunk takes any format tag, channel count and bit depth, and whose data
// chunk declares dataDeclared bytes while actually holding dataBytes zeros. This lets a case claim
// far more audio than is present. For 2 channels of 16 bits the byte rate is 48000 * 2 * 16 / 8 =
// 192000 and the block align is 4.
juce::MemoryBlock wavWithFormat(int tag, int channels, int bits, juce::uint32 dataDeclared, size_t dataBytes)
{
    juce::MemoryOutputStream fmt;
    put16(fmt, tag);
    put16(fmt, channels);
    put32(fmt, 48000);
    put32(fmt, 48000u * (juce::uint32)channels * (juce::uint32)bits / 8);
    put16(fmt, channels * bits / 8);
    put16(fmt, bits);

    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    // The RIFF size claims 0xffffffff bytes, so the cases built here are decided by the fmt and
    // data chunks that follow it.
    put32(out, 0xffffffffu);
    out.write("WAVE", 4);
    putChunk(out, "fmt ", fmt.getMemoryBlock());
    out.write("data", 4);
    put32(out, dataDeclared);
    for (size_t i = 0; i < dataBytes; ++i)
        out.writeByte(0);
    return out.getMemoryBlock();
}

// Each malformed input must give a null table and exactly the listed message, so a changed wording
// fails here.
TEST(WavetableLoader, EveryRejectionHasItsMessage)
{
    const juce::String vitalModular =
        "This .vitaltable uses modular components that require Vital's renderer. Open it in Vital and use File > "
        "Export Wavetable to WAV, then load the WAV.";
    // The message holds a multi-byte UTF-8 character, so it is built with fromUTF8 rather than
    // from a plain literal.
    const juce::String vitalInconsistent = juce::String::fromUTF8(
        "Vital keyframes have inconsistent frame sizes \xe2\x80\x94 this file likely needs Vital's renderer. Export "
        "to WAV from Vital instead.");

    // Nine channels of 256 silent samples, one more than any count the WAV reader accepts in these
    // cases.
    Wav nineChannels;
    nineChannels.channels.assign(9, Samples(256, 0.0f));
    // A float WAV that is valid apart from a NaN at index 17, so rejection can only come from the
    // sample check.
    Wav nanWav;
    nanWav.floatData = true;
    nanWav.channels = {Samples(256, 0.1f)};
    nanWav.channels[0][17] = nan;

    // Two 64-sample frames with the NaN in the second one, which shows that validation covers
    // frames after the first. The same frame is reused for the Vital NaN case.
    auto nanFrames = std::vector<Samples>{Samples(64, 0.0f), Samples(64, 0.0f)};
    nanFrames[1][3] = nan;

    // 100000 open brackets, far past the 64-level nesting limit, so depth must be refused before
    // any recursion that deep.
    const std::string deepJson(100000, '[');
    // An array of 300001 numbers, enough to exceed the loader's budget for JSON values.
    std::string manyValues = "{\"a\":[";
    for (int i = 0; i < 300000; ++i)
        manyValues += "0,";
    manyValues += "0]}";
    // 257 keyframes of 2048 samples make 526336 samples, which is maxTableSamples plus one
    // keyframe (the "wav too long" case gives the same total as maxTableSamples + 2048).
    std::string tooManyKeyframes = "{\"k\":[";
    const auto keyframe = "{\"wave_data\":\"" + base64Floats(Samples(2048, 0.0f)).toStdString() + "\"}";
    for (int i = 0; i < 257; ++i)
        tooManyKeyframes += (i > 0 ? "," : "") + keyframe;
    tooManyKeyframes += "]}";

    // what labels the trace, and hint is the format hint, where an empty hint means the format is
    // sniffed from the bytes.
    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
        juce::String hint;
        juce::String message;
    };
    // Worked numbers: "wt truncated" declares 2 frames of 256 floats, needing 2048 payload bytes,
    // and supplies 2047. "wt size -1" shows that the frame size is printed unsigned. "wt too many
    // samples" multiplies 65535 frames by 8192. "wav 1000 samples" fits no frame size. "wav clm
    // 32" takes a clm frame size that the table then refuses.
    const std::vector<Case> cases{
        {"15 bytes", text("vawt12345678901"), "wt", "Buffer too small to contain a wavetable."},
        {"15 bytes sniffed", text("RIFF12345678901"), "", "Buffer too small to contain a wavetable."},
        {"unknown hint", text("0123456789abcdef"), "mp3", "Unrecognised wavetable format."},
        {"unknown content", text("0123456789abcdef"), "", "Unrecognised wavetable format."},

        {"wt magic", text("vawx0123456789abcdef"), "wt", "Not a Surge .wt file (missing 'vawt' magic)."},
        {"wt size 100", wtHeader(100, 1, 0), "wt", "Unsupported Surge .wt frame size: 100"},
        {"wt size 32", wtHeader(32, 1, 0), "wt", "Unsupported Surge .wt frame size: 32"},
        {"wt size 16384", wtHeader(16384, 1, 0), "wt", "Unsupported Surge .wt frame size: 16384"},
        {"wt size -1", wtHeader(0xffffffffu, 1, 0), "wt", "Unsupported Surge .wt frame size: 4294967295"},
        {"wt no frames", wtHeader(256, 0, 0), "wt", "Surge .wt declares zero frames."},
        {"wt sample file", wtHeader(256, 1, 1), "wt", "Surge .wt is a sample file, not a wavetable."},
        {"wt too many samples", wtHeader(8192, 65535, 0), "wt",
         "Surge .wt holds more samples than a wavetable may use (65535 frames of 8192)."},
        {"wt truncated", wtHeader(256, 2, 0, 2047), "wt",
         "Surge .wt is truncated (header promises more data than file holds)."},
        {"wt huge sample", makeWt(64, {Samples(64, 1.0e20f)}), "wt",
         "Surge .wt contains samples that are not finite or lie beyond +/-1000."},
        {"wt NaN", makeWt(64, nanFrames), "wt",
         "Surge .wt contains samples that are not finite or lie beyond +/-1000."},

        {"wav not RIFF", text("RIFX0000WAVEfmt 0000"), "wav", "Not a valid WAV file."},
        {"wav no data", text(std::string("RIFF\x0c\0\0\0WAVEjunk\0\0\0\0", 20)), "wav", "Not a valid WAV file."},
        {"wav compressed", wavWithFormat(0x674f, 1, 16, 512, 512), "wav", "Not a valid WAV file."},
        {"wav 63 samples", makeMonoWav(Samples(63, 0.0f)), "wav", "WAV is too short to contain a single-cycle frame."},
        {"wav 1000 samples", makeMonoWav(Samples(1000, 0.0f)), "wav",
         "Could not determine wavetable frame size for fixture (total samples = 1000)."},
        {"wav clm 32", makeMonoWav(Samples(4096, 0.0f), "<!>32"), "wav",
         "Wavetable construction failed (bad frame dimensions)."},
        {"wav 9 channels", makeWav(nineChannels), "wav", "WAV has an unsupported channel count: 9"},
        {"wav 12 bits", wavWithFormat(1, 1, 12, 0, 0), "wav", "WAV has an unsupported sample size: 12 bits"},
        {"wav asks for 4 GiB", wavWithFormat(1, 2, 16, 0xfffffff0u, 4), "wav",
         "WAV declares more audio data than the file holds."},
        {"wav too long", makeMonoWav(Samples(WavetableReading::maxTableSamples + 2048, 0.0f)), "wav",
         "WAV is too long for a wavetable (total samples = 526336)."},
        {"wav NaN", makeWav(nanWav), "wav", "WAV contains samples that are not finite or lie beyond +/-1000."},

        {"vital root array", text("[1, 2, 3, 4, 5, 6, 7]"), "vitaltable", "Not valid Vital JSON: "},
        {"vital no keyframes", text("{\"groups\": [{\"wave_data\": {\"x\": 1}}]}"), "vitaltable", vitalModular},
        {"vital size 100", makeVital({Samples(100, 0.0f)}), "vitaltable",
         "Vital keyframe has unsupported frame size: 100"},
        {"vital undecodable", text("{\"wave_data\": \"@@@@!!!!\"}"), "vitaltable",
         "Vital keyframe has unsupported frame size: 0"},
        {"vital unequal", makeVital({Samples(256, 0.0f), Samples(512, 0.0f)}), "vitaltable", vitalInconsistent},
        {"vital NaN", makeVital({Samples(64, 0.0f), nanFrames[1]}), "vitaltable",
         "Vital keyframe contains samples that are not finite or lie beyond +/-1000."},
        {"vital too deep", text(deepJson), "vitaltable", "Vital JSON is nested more than 64 levels deep."},
        {"vital too many values", text(manyValues), "vitaltable",
         "Vital JSON holds more values than a wavetable file may have."},
        {"vital too many keyframes", text(tooManyKeyframes), "vitaltable",
         "Vital file holds more samples than a wavetable may use (257 keyframes of 2048)."},
        {"vital not UTF-8", text("{\"name\": \"\xff\xfe\xfd\", \"wave_data\": \"\"}"), "vitaltable",
         "Vital file is not UTF-8 text."},
    };

    for (const auto& c : cases)
    {
        // Labels any failure with the case name, because the loop otherwise reports identical
        // lines.
        SCOPED_TRACE(c.what);
        const auto result = load(c.data, c.hint);
        EXPECT_EQ(result.table, nullptr);
        EXPECT_EQ(result.error, c.message);
    }

    juce::String error;
    // Called directly, the Surge reader has its own message for fewer than 12 header bytes.
    // Through the loader, such buffers stop earlier at the general too-small check.
    EXPECT_EQ(Qorv::SurgeWtReader::load("vawt0000000", 11, "x", &error), nullptr);
    EXPECT_EQ(error, ".wt file too small to contain a header.");
    // A null error text is allowed everywhere.
    EXPECT_EQ(WavetableLoader::loadFromMemory("tiny", 4, "wav", "x", nullptr), nullptr);

    // The parser's detail follows the prefix and is not pinned. Only the prefix is checked, and
    // that some detail follows it, while the root-array case above expects the bare prefix.
    const auto badJson = load(text("{ \"wave_data\": nope }"), "vitaltable");
    EXPECT_TRUE(badJson.error.startsWith("Not valid Vital JSON: "));
    EXPECT_GT(badJson.error.length(), juce::String("Not valid Vital JSON: ").length());
}

// loadFromFile refusals that happen before reading include the full path. A refusal from parsing
// does not.
TEST(WavetableLoader, FileErrorsNameThePath)
{
    TempFolder temp;
    juce::String error;

    const auto missing = temp.dir.getChildFile("missing.wav");
    EXPECT_EQ(WavetableLoader::loadFromFile(missing, &error), nullptr);
    EXPECT_EQ(error, "File does not exist: " + missing.getFullPathName());

    // A directory gets the same message as a missing file.
    EXPECT_EQ(WavetableLoader::loadFromFile(temp.dir, &error), nullptr);
    EXPECT_EQ(error, "File does not exist: " + temp.dir.getFullPathName());

    // A default File has an empty path, so the message ends right after the colon.
    EXPECT_EQ(WavetableLoader::loadFromFile(juce::File(), &error), nullptr);
    EXPECT_EQ(error, "File does not exist: ");

    // A file far larger than any wavetable is refused before it is read (sparse, so it costs no disk).
    const auto huge = temp.dir.getChildFile("huge.wav");
    huge.create();
    // 1 << 33 bytes is 8 GiB. u8path keeps a non-ASCII temporary path intact when it is handed to
    // the filesystem library.
    std::filesystem::resize_file(std::filesystem::u8path(huge.getFullPathName().toStdString()), 1ull << 33);
    EXPECT_EQ(WavetableLoader::loadFromFile(huge, &error), nullptr);
    EXPECT_EQ(error, "File is too large to be a wavetable: " + huge.getFullPathName());

    // A named pipe would block a reader forever.
    if (const auto fifo = temp.dir.getChildFile("pipe.wav"); QorvTest::makeFifo(fifo))
    {
        // Runs only where the platform can create a FIFO. The loader must detect it from file
        // metadata instead of opening and reading it.
        EXPECT_EQ(WavetableLoader::loadFromFile(fifo, &error), nullptr);
        EXPECT_EQ(error, "Not a regular file: " + fifo.getFullPathName());
    }

    // Four bytes pass every file-level check, so the in-memory loader's message comes back
    // unchanged and without the path.
    const auto tiny = temp.write("tiny.wt", text("vawt"));
    EXPECT_EQ(WavetableLoader::loadFromFile(tiny, &error), nullptr);
    EXPECT_EQ(error, "Buffer too small to contain a wavetable.");
}

TEST(WavetableLoader, SurgeFloatAndIntegerData)
{
    const auto frames = std::vector<Samples>{sine(2048, 1), sine(2048, 3)};
    const auto data = makeWt(2048, frames);
    // A 12-byte header plus 2 frames of 2048 four-byte floats is 16396 bytes, which confirms that
    // the fixture writes float data.
    ASSERT_EQ(data.getSize(), 12u + 2u * 2048u * 4u);

    const auto loaded = load(data, "wt");
    ASSERT_NE(loaded.table, nullptr) << loaded.error;
    EXPECT_EQ(loaded.table->getNumFrames(), 2);
    EXPECT_EQ(loaded.table->getFrameSize(), 2048);
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 2048; i += 97)
            ASSERT_NEAR(originalSample(*loaded.table, f, i), frames[(size_t)f][(size_t)i], 1.0e-5f);

    // Dropping the final byte must make the whole file invalid rather than give a shortened last
    // frame.
    juce::MemoryBlock shortByOne(data.getData(), data.getSize() - 1);
    EXPECT_EQ(load(shortByOne, "wt").table, nullptr);

    // Integer data is 15-bit unless flag 0x0008 declares the full 16-bit range.
    const std::vector<Samples> quarterScale{Samples(2048, 16384.0f), Samples(2048, 16384.0f)};
    // Flag 0x0004 selects 16-bit integer samples, and 0x000c also sets 0x0008. A constant 16384
    // then reads as 1.0 in the 15-bit range and as 0.5 in the full 16-bit range.
    struct IntCase
    {
        int flags;
        float expected;
    };
    for (const auto& c : {IntCase{0x0004, 1.0f}, IntCase{0x000c, 0.5f}})
    {
        const auto ints = makeWt(2048, quarterScale, c.flags);
        // Two bytes per sample confirms that the integer flag changed the stored layout.
        ASSERT_EQ(ints.getSize(), 12u + 2u * 2048u * 2u);
        const auto table = load(ints, "wt").table;
        ASSERT_NE(table, nullptr);
        // Both frames are constant, so any read position must return the scaled value.
        EXPECT_NEAR(table->read(0.5f, 0.3f, 2.0f), c.expected, 1.0e-4f) << c.flags;
    }
}

// The frame size comes from a valid clm number when present, otherwise it is guessed from the
// total length.
TEST(WavetableLoader, WavFrameSizeFromClmChunkOrGuessedFromLength)
{
    struct Case
    {
        int samples;
        juce::String clm;
        int frameSize;
        int frames;
    };
    // 6144 and 65536 samples split into 2048-sample frames, 768 into 256, while a lone 4096 or
    // 8192 stays one frame. clm values that are not powers of two, zero, negative or out of range
    // are ignored and the length guess applies.
    const std::vector<Case> cases{
        {4096, "", 4096, 1},
        {6144, "", 2048, 3},
        {65536, "", 2048, 32},
        {768, "", 256, 3},
        {4096, "<!>256", 256, 16},
        {4096, "<!>3000", 4096, 1},
        {4096, "<!>0", 4096, 1},
        {4096, "<!>-256", 4096, 1},
        {4096, "<!>99999999999999999999999", 4096, 1},
        {4096, "<!>4294967552", 4096, 1}, // 2^32 + 256: must not wrap to 256
        {8192, "<!>2048 01000000 wavetable (www.xferrecords.com)", 2048, 4},
        {8192, "no marker", 8192, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.clm + " " + juce::String(c.samples));
        // The fixture is generated from the expected shape, so c.samples serves only as a trace
        // label and must equal frameSize * frames.
        const auto samples = sineFrames(c.frameSize, c.frames);
        const auto loaded = load(makeMonoWav(samples, c.clm), "wav");
        ASSERT_NE(loaded.table, nullptr) << loaded.error;
        EXPECT_EQ(loaded.table->getFrameSize(), c.frameSize);
        EXPECT_EQ(loaded.table->getNumFrames(), c.frames);
        // Checking the last frame catches boundaries that are misaligned. The tolerance of 1/32768
        // allows for quantisation of the stored samples.
        const int last = c.frames - 1;
        for (int i = 0; i < c.frameSize; i += 31)
            ASSERT_NEAR(originalSample(*loaded.table, last, i), samples[(size_t)(last * c.frameSize + i)],
                        1.0f / 32768.0f);
    }
}

// Leading whitespace and whitespace after the marker are skipped, a sign is accepted, digits stop
// at the first non-digit, and overflow saturates at INT_MAX. A missing marker or missing digits
// gives 0, and an embedded NUL ends the text.
TEST(WavetableLoader, ClmNumberParsing)
{
    struct Case
    {
        std::string payload;
        int expected;
    };
    const std::vector<Case> cases{
        {"<!>2048 01000000 wavetable", 2048},
        {"  <!>\t 512xyz", 512},
        {"<!>+64", 64},
        {"<!>-32", -32},
        {"<!>", 0},
        {"no marker 2048", 0},
        {"<!>abc", 0},
        {"<!>99999999999999", std::numeric_limits<int>::max()},
        {std::string("x\0<!>2048", 9), 0}, // the text ends at the NUL
    };
    for (const auto& c : cases)
        EXPECT_EQ(Qorv::WavReader::parseClmFrameSize(juce::MemoryBlock(c.payload.data(), c.payload.size())), c.expected)
            << c.payload;
}

TEST(WavetableLoader, ClmChunkIsFoundAndCutAtTheEnd)
{
    // The payload is returned exactly as written, including text after the number.
    const auto wav = makeMonoWav(Samples(256, 0.0f), "<!>256 wavetable");
    const auto payload = Qorv::WavReader::findClmChunk(wav.getData(), wav.getSize());
    EXPECT_EQ(payload.toString(), "<!>256 wavetable");
    // RIFF, size and WAVE take 12 bytes and a chunk header takes 8, so 19 bytes cannot hold even
    // the first chunk header and the result is empty.
    EXPECT_EQ(Qorv::WavReader::findClmChunk(wav.getData(), 19).getSize(), 0u);

    // A "clm " chunk whose size runs past the end keeps what is there.
    juce::MemoryOutputStream out;
    // A hand-built RIFF whose clm chunk claims 1000 bytes but ends after 6.
    out.write("RIFF", 4);
    put32(out, 100);
    out.write("WAVEclm ", 8);
    put32(out, 1000);
    out.write("<!>128", 6);
    const auto cut = Qorv::WavReader::findClmChunk(out.getData(), out.getDataSize());
    EXPECT_EQ(cut.toString(), "<!>128");
}

TEST(WavetableLoader, WavChannelsAreAveragedAndMetadataIgnored)
{
    Wav stereo;
    stereo.floatData = true;
    stereo.channels = {Samples(2048, 1.0f), Samples(2048, -1.0f)};
    // +1 and -1 average to exactly 0, so mixing is a mean and not a sum or a first-channel pick.
    const auto cancelled = load(makeWav(stereo), "wav");
    ASSERT_NE(cancelled.table, nullptr) << cancelled.error;
    for (int i = 0; i < 2048; i += 101)
        EXPECT_EQ(originalSample(*cancelled.table, 0, i), 0.0f);

    Wav mixed;
    mixed.floatData = true;
    // A 0.8-amplitude sine in one of four channels peaks at index 64 of 256, and averaging with
    // three silent channels gives 0.8 / 4 = 0.2.
    mixed.channels = {sine(256, 1, 0.8f), Samples(256, 0.0f), Samples(256, 0.0f), Samples(256, 0.0f)};
    const auto quarter = load(makeWav(mixed), "wav");
    ASSERT_NE(quarter.table, nullptr) << quarter.error;
    EXPECT_NEAR(originalSample(*quarter.table, 0, 64), 0.2f, 1.0e-5f);

    // A metadata chunk that claims 4 GiB after the audio: JUCE's own parser would loop on it; it never gets there.
    Wav lying;
    lying.channels = {sine(512)};
    juce::MemoryOutputStream trailer;
    trailer.write("LIST", 4);
    put32(trailer, 0xffffff00u);
    trailer.write("adtl", 4);
    trailer.write("labl", 4);
    put32(trailer, 0x7fffffffu);
    lying.trailer = trailer.getMemoryBlock();
    const auto loaded = load(makeWav(lying), "wav");
    ASSERT_NE(loaded.table, nullptr) << loaded.error;
    // The frame size of 512 comes from the audio length alone, which shows the trailer did not
    // disturb reading.
    EXPECT_EQ(loaded.table->getFrameSize(), 512);
}

TEST(WavetableLoader, VitalKeyframesInDocumentOrder)
{
    const auto one = load(makeVital({sine(2048)}), "vitaltable");
    ASSERT_NE(one.table, nullptr) << one.error;
    EXPECT_EQ(one.table->getNumFrames(), 1);
    EXPECT_EQ(one.table->getFrameSize(), 2048);

    const auto three = load(makeVital({sine(2048, 1), sine(2048, 2), sine(2048, 3)}), "vitaltable");
    ASSERT_NE(three.table, nullptr) << three.error;
    ASSERT_EQ(three.table->getNumFrames(), 3);
    for (int f = 0; f < 3; ++f)
        EXPECT_NEAR(originalSample(*three.table, f, 2048 / (4 * (f + 1))), 0.5f, 1.0e-4f) << f;

    // A "wave_data" member that holds an object is searched like any other value; arrays of arrays are walked.
    const auto a = base64Floats(Samples(64, 0.1f));
    const auto b = base64Floats(Samples(64, 0.2f));
    const auto c = base64Floats(Samples(64, 0.3f));
    // Expected order a, b, c: a is found inside a wave_data member that holds an object, b comes
    // from the nested array, and c inside "y" is skipped because it sits under no wave_data key.
    // The top-level wave_data c comes last.
    const auto nested = "\n {\"x\": [[{\"wave_data\": {\"wave_data\": \"" + a + "\"}}], {\"y\": [\"" + c +
                        "\", {\"wave_data\": \"" + b + "\"}]}], \"wave_data\": \"" + c + "\"}";
    // An empty hint with leading whitespace still sniffs as Vital JSON.
    const auto loaded = load(text(nested.toStdString()), "");
    ASSERT_NE(loaded.table, nullptr) << loaded.error;
    ASSERT_EQ(loaded.table->getNumFrames(), 3);
    EXPECT_NEAR(originalSample(*loaded.table, 0, 5), 0.1f, 1.0e-5f);
    EXPECT_NEAR(originalSample(*loaded.table, 1, 5), 0.2f, 1.0e-5f);
    EXPECT_NEAR(originalSample(*loaded.table, 2, 5), 0.3f, 1.0e-5f);
}

TEST(WavetableLoader, ExtensionPicksTheFormatAndOthersAreSniffed)
{
    TempFolder temp;
    struct Case
    {
        const char* fileName;
        juce::MemoryBlock data;
        const char* tableName;
        int frameSize;
    };
    // Extensions match regardless of case. Unknown ones such as .bin, .data and .json fall back to
    // sniffing, and the table name is the file name without its extension.
    const std::vector<Case> cases{
        {"Pad.VITALTABLE", makeVital({sine(1024)}), "Pad", 1024},
        {"Lead.Wav", makeMonoWav(sine(512)), "Lead", 512},
        {"riff.bin", makeMonoWav(sine(256)), "riff", 256},
        {"surge.data", makeWt(128, {sine(128)}), "surge", 128},
        {"vital.json", makeVital({sine(64)}), "vital", 64},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fileName);
        juce::String error;
        const auto table = WavetableLoader::loadFromFile(temp.write(c.fileName, c.data), &error);
        ASSERT_NE(table, nullptr) << error;
        EXPECT_EQ(table->getName(), c.tableName);
        EXPECT_EQ(table->getFrameSize(), c.frameSize);
    }

    // The extension wins over the content: WAV bytes in a ".wt" file are not a Surge table.
    juce::String error;
    // A known extension is not overridden by content, so the Surge magic check fails.
    EXPECT_EQ(WavetableLoader::loadFromFile(temp.write("wrong.wt", makeMonoWav(sine(256))), &error), nullptr);
    EXPECT_EQ(error, "Not a Surge .wt file (missing 'vawt' magic).");
}

// Truncated and mutated copies of every fixture: the loader must return with a table or a message, never throw,
// crash or reach for unbounded memory (a loop that never ends is the test's time-out; how long hostile files take is
// the fuzzers' business, not a figure this suite can hold on a busy machine). The address space is capped while it
// runs, so an oversized allocation shows up as the out-of-memory message.
TEST(WavetableLoader, SurvivesTruncatedAndMutatedFiles)
{
    // Two identical float channels of two 256-sample frames each.
    Wav stereoFloat;
    stereoFloat.floatData = true;
    stereoFloat.channels = {sineFrames(256, 2), sineFrames(256, 2)};
    struct Fixture
    {
        const char* what;
        juce::MemoryBlock data;
        juce::String hint;
    };
    const std::vector<Fixture> fixtures{
        {"wav clm", makeMonoWav(sineFrames(256, 3), "<!>256 wavetable"), "wav"},
        {"wav plain", makeMonoWav(sineFrames(512, 2)), "wav"},
        {"wav float stereo", makeWav(stereoFloat), "wav"},
        {"wt float", makeWt(256, {sine(256, 1), sine(256, 2)}), "wt"},
        {"wt int16", makeWt(128, {Samples(128, 1000.0f), Samples(128, -1000.0f)}, 0x0004), "wt"},
        {"vital one", makeVital({sine(256)}), "vitaltable"},
        {"vital three", makeVital({sine(128, 1), sine(128, 2), sine(128, 3)}), "vitaltable"},
    };

    // Caps the address space at 768 MiB. Using optional lets the cap be lifted before the final
    // expectations.
    std::optional<QorvTest::ScopedAddressSpaceCap> cap(std::in_place, 768u << 20);

    // A fixed seed makes every run apply the same edits.
    juce::Random random(20240611);
    int loadedCount = 0, rejectedCount = 0;
    // Any accepted table must meet the table invariants, and any rejection must carry a message.
    // An escaping exception is recorded and stops that check.
    const auto check = [&](const juce::MemoryBlock& data, const juce::String& hint, const char* what)
    {
        Loaded result;
        try
        {
            result = load(data, hint);
        }
        catch (...)
        {
            ADD_FAILURE() << what << ": exception escaped";
            return;
        }
        EXPECT_FALSE(result.error.startsWith("Not enough memory")) << what;
        if (result.table != nullptr)
        {
            ++loadedCount;
            const auto& t = *result.table;
            // Frame sizes must be powers of two from 64 to 8192, whatever the mutated header
            // claimed.
            EXPECT_TRUE(Wavetable::isPowerOfTwo(t.getFrameSize()) && t.getFrameSize() >= 64 &&
                        t.getFrameSize() <= 8192);
            EXPECT_LE((juce::int64)t.getNumFrames() * t.getFrameSize(), WavetableReading::maxTableSamples);
            // A random read position must give a finite value, which catches NaN or infinite
            // samples that slipped past validation.
            EXPECT_TRUE(std::isfinite(t.read(random.nextFloat(), random.nextFloat(), 3.0f * random.nextFloat())));
        }
        else
        {
            ++rejectedCount;
            EXPECT_TRUE(result.error.isNotEmpty()) << what;
        }
    };

    // 32-bit values at the edges of signed, unsigned and frame-size ranges, written over size and
    // count fields.
    const juce::uint32 extremes[] = {0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu, 0xfffffff0u, 64u, 8192u};
    for (const auto& fixture : fixtures)
    {
        SCOPED_TRACE(fixture.what);
        const auto size = fixture.data.getSize();
        // Every length below 256 is tried, covering each header byte, then every 37th length up to
        // the full size.
        for (size_t length = 0; length < size; length += length < 256 ? 1 : 37)
        {
            juce::MemoryBlock cut(fixture.data.getData(), length);
            check(cut, fixture.hint, "truncated");
            check(cut, "", "truncated, sniffed");
        }

        for (int round = 0; round < 400; ++round)
        {
            // Each round starts from a fresh copy so edits do not pile up across rounds.
            auto mutated = fixture.data;
            auto* bytes = static_cast<juce::uint8*>(mutated.getData());
            const int edits = 1 + random.nextInt(4);
            for (int e = 0; e < edits; ++e)
            {
                // Headers and chunk sizes sit near the start: aim most edits there.
                const auto limit = (int)std::min<size_t>(size, random.nextBool() ? 64 : size);
                const int at = random.nextInt(limit);
                // A 4-byte extreme is written little-endian only when it fits inside the buffer,
                // otherwise one random byte is set.
                if (random.nextBool() && at + 4 <= (int)size)
                {
                    const auto v = extremes[random.nextInt((int)std::size(extremes))];
                    for (int b = 0; b < 4; ++b)
                        bytes[at + b] = (juce::uint8)(v >> (8 * b));
                }
                else
                    bytes[at] = (juce::uint8)random.nextInt(256);
            }
            check(mutated, fixture.hint, "mutated");
        }
    }

    // The cap is lifted before the counts are checked, so later failure output is not affected by
    // the limit.
    cap.reset();
    // Both counts must be positive, which shows the sweep exercised accepted as well as rejected
    // inputs.
    EXPECT_GT(loadedCount, 0);
    EXPECT_GT(rejectedCount, 0);
}
} // namespace
