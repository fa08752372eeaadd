// Inputs that the fuzz targets (fuzz/) found to crash, hang or break a reader's contract, cut down to the few bytes
// that trigger each fault.
#include "support/PlatformTestHelpers.h"
#include "support/PresetTestHelpers.h"

#include "engine/wavetable/WavetableLoader.h"
#include "foundation/UntrustedNumber.h"
#include "foundation/UntrustedXml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
juce::MemoryBlock stateBlob(const char* text, size_t bytes)
{
    juce::MemoryOutputStream out;
    out.write("VC2!", 4);
    out.writeInt((int)bytes);
    out.write(text, bytes);
    out.writeByte(0);
    return out.getMemoryBlock();
}

juce::MemoryBlock stateBlob(const juce::String& text)
{
    return stateBlob(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void restore(QORVAudioProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation(blob.getData(), (int)blob.getSize());
}

// A processor with values away from the defaults, so that a reset or a NaN shows.
class FuzzRegression : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QorvTest::setPlain(p, "filter_cutoff", 1234.0f);
        QorvTest::setPlain(p, "master_volume", -3.0f);
    }

    void expectUnchanged()
    {
        EXPECT_NEAR(QorvTest::plainValue(p, "filter_cutoff"), 1234.0f, 0.01f);
        EXPECT_NEAR(QorvTest::plainValue(p, "master_volume"), -3.0f, 1e-4f);
        for (auto* parameter : QorvTest::allParameters(p))
            EXPECT_TRUE(std::isfinite(parameter->getValue())) << parameter->paramID;
    }

    QORVAudioProcessor p;
    QorvTest::TempFolder folder;
};

// JUCE's parser loops for ever on such input; a child process that must finish within seconds turns a regression
// into a failed test instead of a stalled suite.
template <typename Action> void expectFinishesWithinSeconds(Action action)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QorvTest::endProcessAfterSeconds(20);
            std::_Exit(action() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace

// Found by fuzz_state: a lead byte at the end of the text made the nesting scan step over the string's end.
TEST_F(FuzzRegression, StateTextThatIsNotUtf8IsIgnored)
{
    const char text[] = "<QORV><PARAM id=\"filter_cutoff\" value=\"500\"/></QORV>\xf7";
    restore(p, stateBlob(text, sizeof(text) - 1));
    expectUnchanged();
}

TEST_F(FuzzRegression, XmlThatIsNotUtf8IsRefused)
{
    for (const char* bytes : {"<a>\xff</a>", "<a/>\xc3", "<a>\x80</a>", "<a b=\"\xf0\x9f\"/>", "<a/>\xf7\xbf"})
    {
        const auto text = juce::String(juce::CharPointer_UTF8(bytes));
        EXPECT_EQ(Qorv::parseUntrustedXml(text), nullptr) << juce::String::toHexString(bytes, (int)strlen(bytes));
    }
    EXPECT_NE(Qorv::parseUntrustedXml(juce::String::fromUTF8("<a b=\"\xc3\xa9\"/>")), nullptr);
}

// Bytes from a host are checked before they become text: JUCE's conversion expects valid UTF-8. (A conversion before
// the check would still be refused later, but shows as an assertion in the build with JUCE's checks on.)
TEST_F(FuzzRegression, BytesThatAreNotUtf8AreRefusedBeforeTheyBecomeText)
{
    for (const char* bytes : {"<a>\xff</a>", "<a/>\xc3", "<a>\x80</a>", "<a b=\"\xf0\x9f\"/>", "<a/>\xf7\xbf"})
        EXPECT_EQ(Qorv::parseUntrustedXmlBytes(bytes, strlen(bytes)), nullptr)
            << juce::String::toHexString(bytes, (int)strlen(bytes));

    const char accented[] = "<a b=\"\xc3\xa9\"/>";
    EXPECT_NE(Qorv::parseUntrustedXmlBytes(accented, sizeof(accented) - 1), nullptr);
    // The length given is the end: a character cut in two by it is not UTF-8.
    EXPECT_EQ(Qorv::parseUntrustedXmlBytes(accented, 7), nullptr);
    // So is the first NUL, as for any C string.
    const char afterNul[] = "<a/>\0\xff";
    EXPECT_NE(Qorv::parseUntrustedXmlBytes(afterNul, sizeof(afterNul) - 1), nullptr);
}

// Found by fuzz_preset: a processing instruction inside an element with text after it made JUCE's parser loop.
TEST_F(FuzzRegression, ProcessingInstructionInsideTheRootIsRefusedWithoutHanging)
{
    const juce::String text("<QORV><?x?>text<PARAM id=\"filter_cutoff\" value=\"500\"/></QORV>");
    const auto file = folder.write("instruction.qrvpreset", text);

    expectFinishesWithinSeconds([&] { return Qorv::parseUntrustedXml(text) == nullptr; });
    expectFinishesWithinSeconds([&] { return !p.getPresetManager().loadPresetFile(file); });
    expectFinishesWithinSeconds(
        [&]
        {
            restore(p, stateBlob(text));
            return QorvTest::plainValue(p, "filter_cutoff") > 1000.0f;
        });

    // The declaration before the root stays allowed.
    EXPECT_NE(Qorv::parseUntrustedXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<QORV/>"), nullptr);
}

// Found by fuzz_preset: after "&#x" JUCE's parser skips the character that should be the ';', which at the end of the
// text is the terminator, and reads on past the end; it also parses the text of an unknown entity again as XML, so
// "&<R>&#x;" did the same inside the entity's own string.
TEST_F(FuzzRegression, OnlyPredefinedEntitiesAndTerminatedCharacterReferencesAreRead)
{
    EXPECT_FALSE(p.getPresetManager().loadPresetFile(folder.write("reference.qrvpreset", "<P>&#x")));
    EXPECT_FALSE(p.getPresetManager().loadPresetFile(folder.write("entity.qrvpreset", "<Q>&<R>&#x;")));
    restore(p, stateBlob("<QORV><PARAM id=\"filter_cutoff\" value=\"500\"/>&#x41"));
    expectUnchanged();

    for (const char* text :
         {"<a>&#x</a>", "<a b=\"&#65\"/>", "<a>&#x4g;</a>", "<a>&#;</a>", "<a>&copy;</a>", "<a>&</a>"})
        EXPECT_EQ(Qorv::parseUntrustedXml(text), nullptr) << text;
    const auto parsed = Qorv::parseUntrustedXml("<a b=\"&#x41;&#66;&amp;&lt;&gt;&quot;&apos;\">&#x43;</a>");
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->getStringAttribute("b"), "AB&<>\"'");
    EXPECT_EQ(parsed->getAllSubText(), "C");
}

// Found by fuzz_preset: JUCE's decoder read one byte beyond a file that holds nothing but a UTF-8 byte-order mark.
TEST_F(FuzzRegression, PresetFileOfOnlyAByteOrderMarkIsRefused)
{
    const auto bom = folder.file("bom.qrvpreset");
    ASSERT_TRUE(bom.replaceWithData("\xef\xbb\xbf", 3));
    EXPECT_FALSE(p.getPresetManager().loadPresetFile(bom));
    expectUnchanged();

    const auto withBom = folder.file("with-bom.qrvpreset");
    const auto text = juce::String::fromUTF8("\xef\xbb\xbf") + QorvTest::presetText({{"filter_cutoff", "500"}});
    ASSERT_TRUE(withBom.replaceWithData(text.toRawUTF8(), text.getNumBytesAsUTF8()));
    EXPECT_TRUE(p.getPresetManager().loadPresetFile(withBom));
    EXPECT_NEAR(QorvTest::plainValue(p, "filter_cutoff"), 500.0f, 0.01f);
}

// Found by fuzz_state and fuzz_preset: JUCE reads an exponent into an int without a bound, so nine significant
// digits is the most a value may carry.
TEST_F(FuzzRegression, ExponentsTooLongToReadAreNoNumber)
{
    struct Case
    {
        const char* text;
        bool usable;
        double value;
    };
    const Case cases[] = {{"1e9999999999", false, 0.0},   {"-2.5E+12345678901", false, 0.0},
                          {"1e-00000000005", true, 1e-5}, {"3e999999999", false, 0.0},
                          {"4.5e2", true, 450.0},         {"7e-999999999", true, 0.0}};
    for (const auto& c : cases)
    {
        const auto number = Qorv::readUntrustedNumber(juce::var(c.text));
        ASSERT_EQ(number.has_value(), c.usable) << c.text;
        if (c.usable)
        {
            EXPECT_DOUBLE_EQ(*number, c.value) << c.text;
        }
    }

    const auto document =
        QorvTest::presetText({{"filter_cutoff", "1e9999999999"}, {"master_volume", "-1e99999999999"}});
    restore(p, stateBlob(document));
    expectUnchanged();
    // Nothing in it is usable, so the file loads nothing and says so.
    EXPECT_FALSE(p.getPresetManager().loadPresetFile(folder.write("exponent.qrvpreset", document)));
    expectUnchanged();
}

// Found by fuzz_state: the framework binds a parameter to any child carrying its "id", not only to "PARAM" children,
// so a NaN in another child reached the parameter (and then the saved state).
TEST_F(FuzzRegression, StateChildOfAnyTypeCannotSetAnUnusableValue)
{
    restore(p,
            stateBlob("<QORV><X id=\"filter_cutoff\" value=\"nan\"/><Y id=\"master_volume\" value=\"inf\"/></QORV>"));
    expectUnchanged();

    juce::MemoryBlock saved;
    p.getStateInformation(saved);
    const auto text = juce::String::fromUTF8((const char*)saved.getData() + 8, (int)saved.getSize() - 9);
    EXPECT_FALSE(text.containsIgnoreCase("\"nan\"") || text.containsIgnoreCase("\"inf\"")) << text;
}

// Found by fuzz_state: JUCE keeps both copies of a repeated attribute; the tree read the first "value" but saved the
// last, so restoring the saved state changed the sound.
TEST_F(FuzzRegression, RepeatedAttributesAreRefused)
{
    restore(p, stateBlob("<QORV><PARAM id=\"filter_cutoff\" value=\"x\" value=\"500\"/></QORV>"));
    expectUnchanged();
    EXPECT_FALSE(p.getPresetManager().loadPresetFile(folder.write(
        "repeated.qrvpreset", "<QORV><PARAM id=\"master_volume\" id=\"filter_cutoff\" value=\"1\"/></QORV>")));
    expectUnchanged();

    EXPECT_EQ(Qorv::parseUntrustedXml("<a><b c=\"1\" d=\"2\" c=\"3\"/></a>"), nullptr);
    EXPECT_NE(Qorv::parseUntrustedXml("<a c=\"1\"><b c=\"1\" d=\"2\"/></a>"), nullptr);

    juce::String many("<a");
    for (int i = 0; i < 65; ++i)
        many << " n" << i << "=\"" << i << "\"";
    EXPECT_EQ(Qorv::parseUntrustedXml(many + "/>"), nullptr);
}

// Found by fuzz_vitaltable: JUCE's JSON reader adds up long integers and exponents without a bound, and takes what
// follows a minus sign as a digit, even the end of the text, from where it read on into bytes after a NUL that no
// check had seen (continuation bytes 0xb0 to 0xb9 read as digits).
TEST_F(FuzzRegression, VitalNumbersTheReaderCannotTakeAreRefused)
{
    const auto keyframe = [](const juce::String& extra)
    {
        juce::MemoryOutputStream floats;
        for (int i = 0; i < 64; ++i)
            floats.writeFloat(std::sin((float)i * 0.1f));
        return "{\"groups\": [{\"keyframes\": [{" + extra + "\"wave_data\": \"" +
               juce::Base64::toBase64(floats.getData(), floats.getDataSize()) + "\"}]}]}";
    };
    const auto load = [](const juce::String& json, juce::String& error)
    {
        return Qorv::WavetableLoader::loadFromMemory(json.toRawUTF8(), json.getNumBytesAsUTF8(), "vitaltable", "t",
                                                     &error);
    };

    for (const char* number : {"12345678901234567890123", "-9999999999999999999", "1e12345678901", "2.5E-9999999999"})
    {
        juce::String error;
        EXPECT_EQ(load(keyframe("\"position\": " + juce::String(number) + ", "), error), nullptr) << number;
        EXPECT_EQ(error, "Vital JSON holds a number that cannot be read.") << number;
    }
    {
        const char bytes[] = "{\"keyframes\": [{\"position\": -\0\xb2\xb2\xb2\xb2\xb2\xb2\xb2\xb2\xb2\xb2\xb2\xb2\xb2"
                             "\xb2\xb2\xb2\xb2\xb2\xb2\xb2\xb2\xb2\xb2\xb2\xb2, \"wave_data\": \"AAAA\"}]}";
        juce::String error;
        EXPECT_EQ(Qorv::WavetableLoader::loadFromMemory(bytes, sizeof(bytes) - 1, "vitaltable", "t", &error), nullptr);
        EXPECT_EQ(error, "Vital JSON holds a number that cannot be read.");
        EXPECT_EQ(load(keyframe("\"position\": -}, {"), error), nullptr);
        EXPECT_EQ(error, "Vital JSON holds a number that cannot be read.");
    }
    for (const char* number : {"0.33333334326744079589843750000001", "123456789012345678", "1e0000000000005", "-0"})
    {
        juce::String error;
        EXPECT_NE(load(keyframe("\"position\": " + juce::String(number) + ", "), error), nullptr) << number << error;
    }
}
