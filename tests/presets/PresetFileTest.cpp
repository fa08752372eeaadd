/*
 * Checks PresetFile, which writes a parameter tree's state as a .qrvpreset XML file, reads such
 * files back, lists them in a folder and adds the extension to a name, together with the
 * PresetManager calls that load through it. Cases cover the exact written text, a randomised round
 * trip, extension handling, paths beyond ASCII, which elements and values a read accepts, and
 * files that must fail without touching any parameter. The PresetTest helpers (folder, presetText,
 * plainValue, defaultPlain) build the inputs; PlatformTestHelpers makes the device link and FIFO.
 */
#include "support/PlatformTestHelpers.h"
#include "support/PresetTestHelpers.h"

#include "presets/PresetFile.h"

#include <gtest/gtest.h>

using namespace QorvTest;

namespace
{
// Adds nothing to PresetTest; it only gives the suite its name.
class PresetFiles : public PresetTest
{
};
} // namespace

TEST_F(PresetFiles, WrittenFileIsTheParameterTreeAsXmlWithCrLfLines)
{
    const auto file = folder.file("Saved.qrvpreset");
    // ASSERT stops the test when write reports failure, before an absent file is read.
    ASSERT_TRUE(Qorv::PresetFile::write(processor.getParameterTree().copyState(), file));

    const auto text = file.loadFileAsString();
    // The declaration, a blank line and the QORV root, each ending in CR LF.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QORV>\r\n"));
    EXPECT_TRUE(text.endsWith("</QORV>\r\n"));

    juce::StringArray lines;
    // Splitting on "\n" alone leaves each line's "\r" in place for the loop to check; the blank
    // line after the declaration becomes an empty token and is removed.
    lines.addTokens(text, "\n", "");
    lines.removeEmptyStrings();
    int paramLines = 0;
    for (const auto& line : lines)
    {
        EXPECT_TRUE(line.endsWith("\r")) << line;
        // Counts lines shaped as two spaces, then `<PARAM id="…" value="…"/>`; trimEnd drops the
        // "\r" before the "/>" check.
        if (line.startsWith("  <PARAM id=\"") && line.contains("\" value=\"") && line.trimEnd().endsWith("/>"))
            ++paramLines;
    }
    EXPECT_EQ(paramLines, 144);
}

TEST_F(PresetFiles, WrittenAndReadBackRestoresEveryParameter)
{
    // Fixed seed, so every run writes the same values.
    juce::Random random(7);
    for (auto* parameter : allParameters(processor))
        parameter->setValueNotifyingHost(random.nextFloat());
    const auto saved = snapshot(processor);

    const auto file = folder.file("RoundTrip.qrvpreset");
    ASSERT_TRUE(Qorv::PresetFile::write(processor.getParameterTree().copyState(), file));
    manager.resetToInit();
    // Proves the reset really changed something, so the restore below cannot pass on values that
    // never moved.
    ASSERT_NE(snapshot(processor), saved);

    ASSERT_TRUE(manager.loadPresetFile(file));
    // Skewed ranges turn plain values back into positions with a rounding step of their own.
    for (const auto& [id, value] : snapshot(processor))
        EXPECT_NEAR(value, saved.at(id), 2e-6f * juce::jmax(1.0f, std::abs(value))) << id;
}

TEST_F(PresetFiles, SaveNameGetsTheExtensionUnlessItHasItInAnyCase)
{
    // The extension check ignores case, so "Bass.QRVPRESET" is kept as typed; "Lead v1.2" and
    // "Pad.txt" carry other extensions and still gain ".qrvpreset".
    const std::vector<std::pair<const char*, const char*>> cases{
        {"Bass", "Bass.qrvpreset"},           {"Bass.QRVPRESET", "Bass.QRVPRESET"},
        {"Bass.qrvpreset", "Bass.qrvpreset"}, {"Lead v1.2", "Lead v1.2.qrvpreset"},
        {"Pad.txt", "Pad.txt.qrvpreset"},
    };
    for (const auto& [typed, written] : cases)
        EXPECT_EQ(Qorv::PresetFile::withPresetExtension(folder.file(typed)).getFileName(), written) << typed;
}

// A Windows user's documents may lie under C:\Users\José, and a preset may be named in any script: such files are
// listed and load like any other (a narrow file name would reach none of them).
TEST_F(PresetFiles, FilesUnderANameBeyondAsciiAreListedAndLoad)
{
    // CharPointer_UTF8 makes JUCE read the u8 literal as UTF-8 rather than as narrow text.
    const auto user = folder.file(juce::CharPointer_UTF8(u8"José"));
    ASSERT_TRUE(user.createDirectory());
    const auto file = user.getChildFile(juce::CharPointer_UTF8(u8"Ωmega Bass.qrvpreset"));
    ASSERT_TRUE(file.replaceWithText(presetText({{"filter_cutoff", "500"}})));

    const auto listed = Qorv::PresetFile::findInFolder(user);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0], file);
    ASSERT_TRUE(manager.loadUserPreset(listed[0]));
    EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 500.0f, 0.01f);
    // The shown name is the file name without its extension.
    EXPECT_EQ(manager.getCurrentPresetName(), juce::String(juce::CharPointer_UTF8(u8"Ωmega Bass")));
}

// A file loads when its root is a preset's and it sets at least one parameter; one that sets nothing has loaded
// nothing and says so.
TEST_F(PresetFiles, ReadingTakesDirectChildrenWithIdAndUsableValue)
{
    struct Case
    {
        const char* what;
        juce::String text;
        const char* id;
        float expected; // plain value after the load; NAN = the default
        // The expected result of loadPresetFile for this text.
        bool loads;
    };
    using E = ParamEntry;
    // The root name must be QORV in any case, and PARAM elements count only as direct children,
    // though their own element name is not checked. Values are clamped to the range, e.g. 99999 or
    // 1e300 to 20000 and -1e300 to 20, choices to their last index 4, and integers round, 2.6 to
    // 3. NaN, infinities, empty, absent or non-numeric values are dropped. A file loads only when
    // at least one value is usable, and empty or unknown IDs are skipped.
    const std::vector<Case> cases{
        {"plain value", presetText({E{"filter_cutoff", "500"}}), "filter_cutoff", 500.0f, true},
        {"root in lower case", presetText({E{"filter_cutoff", "500"}}, "qorv"), "filter_cutoff", 500.0f, true},
        {"other root name", presetText({E{"filter_cutoff", "500"}}, "Whatever"), "filter_cutoff", NAN, false},
        {"a web page", "<html><PARAM id=\"filter_cutoff\" value=\"500\"/><body>Not found</body></html>",
         "filter_cutoff", NAN, false},
        {"wrapped a level deeper", "<QORV><GROUP><PARAM id=\"filter_cutoff\" value=\"500\"/></GROUP></QORV>",
         "filter_cutoff", NAN, false},
        {"other child name", "<QORV><P id=\"filter_cutoff\" value=\"500\"/></QORV>", "filter_cutoff", 500.0f, true},
        {"choice beyond its last index", presetText({E{"filter_type", "9"}}), "filter_type", 4.0f, true},
        {"integer snaps to nearest", presetText({E{"osc1_semi", "2.6"}}), "osc1_semi", 3.0f, true},
        {"above the range", presetText({E{"filter_cutoff", "99999"}}), "filter_cutoff", 20000.0f, true},
        {"beyond float", presetText({E{"filter_cutoff", "1e300"}}), "filter_cutoff", 20000.0f, true},
        {"below float", presetText({E{"filter_cutoff", "-1e300"}}), "filter_cutoff", 20.0f, true},
        {"nan", presetText({E{"filter_cutoff", "nan"}}), "filter_cutoff", NAN, false},
        {"NaN", presetText({E{"filter_cutoff", "NaN"}}), "filter_cutoff", NAN, false},
        {"inf", presetText({E{"filter_cutoff", "inf"}}), "filter_cutoff", NAN, false},
        {"-inf", presetText({E{"filter_cutoff", "-inf"}}), "filter_cutoff", NAN, false},
        {"every value unusable", presetText({E{"filter_cutoff", "nan"}, E{"osc1_level", "inf"}, E{"amp_attack", "x"}}),
         "osc1_level", NAN, false},
        {"no value", presetText({E{"filter_cutoff", nullptr}}), "filter_cutoff", NAN, false},
        {"empty value", presetText({E{"filter_cutoff", ""}}), "filter_cutoff", NAN, false},
        {"not a number", presetText({E{"filter_cutoff", "loud"}}), "filter_cutoff", NAN, false},
        {"one unusable, one usable", presetText({E{"filter_cutoff", "nan"}, E{"osc1_level", "0.5"}}), "osc1_level",
         0.5f, true},
        {"empty id", presetText({E{"", "500"}, E{"osc1_level", "0.5"}}), "osc1_level", 0.5f, true},
        {"unknown id", presetText({E{"no_such_thing", "1"}, E{"osc1_level", "0.5"}}), "osc1_level", 0.5f, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from the defaults, so a case that loads nothing can be compared with
        // defaultPlain.
        manager.resetToInit();
        // Every case overwrites the same file name.
        EXPECT_EQ(manager.loadPresetFile(folder.write("case.qrvpreset", c.text)), c.loads);
        const float expected = std::isnan(c.expected) ? defaultPlain(processor, c.id) : c.expected;
        EXPECT_NEAR(plainValue(processor, c.id), expected, 1e-3f);
        // No parameter may end non-finite, whatever the file held.
        for (auto* parameter : allParameters(processor))
            ASSERT_TRUE(std::isfinite(parameter->getValue())) << parameter->paramID;
    }
}

TEST_F(PresetFiles, ParametersTheFileDoesNotNameKeepTheirValues)
{
    setPlain(processor, "filter_resonance", 0.7f);
    setPlain(processor, "amp_attack", 2.0f);
    // The file names only the cutoff and osc1_level; the two values set above must survive.
    ASSERT_TRUE(manager.loadPresetFile(
        folder.write("few.qrvpreset", presetText({{"filter_cutoff", "500"}, {"osc1_level", "0.2"}}))));
    EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 500.0f, 0.01f);
    EXPECT_NEAR(plainValue(processor, "osc1_level"), 0.2f, 1e-6f);
    EXPECT_NEAR(plainValue(processor, "filter_resonance"), 0.7f, 1e-6f);
    EXPECT_NEAR(plainValue(processor, "amp_attack"), 2.0f, 1e-5f);
}

// Files come from anywhere: whatever is wrong with one, loading it changes nothing and does not hang or crash.
TEST_F(PresetFiles, UnusableFilesChangeNothing)
{
    const auto valid = presetText({{"filter_cutoff", "500"}});

    // 20000 nested elements inside the root, with a valid PARAM after them, so depth alone must
    // cause the rejection.
    juce::String deep = "<QORV>";
    for (int i = 0; i < 20000; ++i)
        deep << "<a>";
    for (int i = 0; i < 20000; ++i)
        deep << "</a>";
    deep << "<PARAM id=\"filter_cutoff\" value=\"500\"/></QORV>";

    // A comment of 1,100,000 characters pushes the file over a megabyte; the padded case at the
    // end, with 1,000,000, still loads, so the size limit lies between the two.
    const auto oversized = valid.replace("<QORV>", "<QORV><!--" + juce::String::repeatedString("x", 1100000) + "-->");

    // A directory that carries the preset extension.
    folder.file("dir.qrvpreset").createDirectory();

    std::vector<std::pair<const char*, juce::File>> cases{
        {"nested 20000 levels deep", folder.write("deep.qrvpreset", deep)},
        {"over a megabyte", folder.write("big.qrvpreset", oversized)},
        {"not well-formed", folder.write("broken.qrvpreset", valid.dropLastCharacters(8))},
        {"empty", folder.write("empty.qrvpreset", "")},
        {"entity declarations",
         folder.write("entity.qrvpreset",
                      "<!DOCTYPE QORV [<!ENTITY v \"500\">]>" + valid.fromFirstOccurrenceOf("<QORV>", true, false))},
        {"a directory", folder.file("dir.qrvpreset")},
        {"missing", folder.file("missing.qrvpreset")},
        {"no path", juce::File()},
    };
    // Windows' file systems hold neither.
    if (makeLinkToEndlessDevice(folder.file("zero.qrvpreset")))
        cases.push_back({"a device", folder.file("zero.qrvpreset")});
    // makeFifo and makeLinkToEndlessDevice return false where they cannot be made, and the case is
    // then left out.
    if (makeFifo(folder.file("fifo.qrvpreset")))
        cases.push_back({"a FIFO", folder.file("fifo.qrvpreset")});

    for (const auto& [what, file] : cases)
    {
        SCOPED_TRACE(what);
        manager.resetToInit();
        // Both the low-level read and the manager's load must fail.
        EXPECT_FALSE(Qorv::PresetFile::read(file).isValid());
        EXPECT_FALSE(manager.loadPresetFile(file));
        // Exact comparison: an untouched cutoff equals its default bit for bit.
        EXPECT_EQ(plainValue(processor, "filter_cutoff"), defaultPlain(processor, "filter_cutoff"));
    }

    // Shallow nesting and a size well under the limit still load.
    const auto padded = valid.replace("<QORV>", "<QORV><!--" + juce::String::repeatedString("x", 1000000) + "-->");
    EXPECT_TRUE(manager.loadPresetFile(folder.write("padded.qrvpreset", padded)));
    EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 500.0f, 0.01f);
}
