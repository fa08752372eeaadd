/*
 * Checks how the processor saves and restores its state as a binary blob: a four-byte magic, a
 * four-byte length, UTF-8 XML text and a zero byte. blobFromText builds such blobs by hand, so a
 * test can claim any header or text, and stateXml pulls the text back out so whole states can be
 * compared as strings. The tests cover round trips, blobs that must be rejected without changing
 * anything, values that are clamped or ignored, byte-identical re-saves, and how the preset name,
 * index and user wavetables come back.
 */
#include "support/TableNameCases.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace
{
// Writes the magic, then the length, then the text bytes, then a zero byte; the default magic is
// one the processor accepts. lengthField replaces only the written length and not the bytes that
// follow, so a test can claim 0, a negative number or more bytes than exist. For example "<a/>"
// gives 4 + 4 + 4 + 1 = 13 bytes.
juce::MemoryBlock blobFromText(const juce::String& xml, juce::uint32 magic = 0x21324356,
                               std::optional<int> lengthField = std::nullopt)
{
    juce::MemoryOutputStream out;
    out.writeInt((int)magic);
    const auto utf8 = xml.toUTF8();
    // strlen counts UTF-8 bytes rather than characters, so the length stays right for non-ASCII
    // text, whose byte count exceeds its character count.
    const int length = (int)std::strlen(utf8.getAddress());
    out.writeInt(lengthField.value_or(length));
    out.write(utf8.getAddress(), (size_t)length);
    // Matches the terminator the processor writes itself, which BlobLayoutIsTheFrameworkWrapper
    // checks, so that size - 9 is the text length for blobs from either source.
    out.writeByte(0);
    return out.getMemoryBlock();
}

// Returns only the XML text, so a state can be compared as an exact string and any change in
// values, attribute order or formatting shows up.
juce::String stateXml(QORVAudioProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation(blob);
    // Skips the 8-byte header and drops the final zero: a 100-byte blob yields the 91 text bytes
    // at offsets 8 to 98.
    return juce::String::fromUTF8((const char*)blob.getData() + 8, (int)blob.getSize() - 9);
}
} // namespace

TEST(PluginState, BlobLayoutIsTheFrameworkWrapper)
{
    QORVAudioProcessor p;
    juce::MemoryBlock blob;
    p.getStateInformation(blob);

    ASSERT_GT(blob.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*>(blob.getData());
    EXPECT_EQ(0, std::memcmp(bytes, "VC2!", 4));
    // The length field counts only the text, leaving out the 8-byte header and the trailing zero.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), (juce::uint32)blob.getSize() - 9);
    EXPECT_EQ(bytes[blob.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8((const char*)bytes + 8, (int)blob.getSize() - 9);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE(text.containsChar('\n'));
    auto xml = juce::XmlDocument::parse(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "QORV");
    // A fixed child count makes any added, missing or stray element under the root fail this test.
    EXPECT_EQ(xml->getNumChildElements(), 144);
    EXPECT_NE(xml->getChildByAttribute("id", "master_pan"), nullptr);
}

TEST(PluginState, RoundTripRestoresEveryParameter)
{
    QORVAudioProcessor source;
    juce::Random random(1234);
    std::vector<float> plain;
    // The plain value is read back after setting it, so the expectation already includes any
    // snapping the parameter applies to the random value.
    for (auto* parameter : source.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        ranged->setValueNotifyingHost(random.nextFloat());
        plain.push_back(ranged->convertFrom0to1(ranged->getValue()));
    }
    juce::MemoryBlock blob;
    source.getStateInformation(blob);

    QORVAudioProcessor target;
    target.setStateInformation(blob.getData(), (int)blob.getSize());
    const auto& parameters = target.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        const float expected = plain[(size_t)i];
        // The tolerance grows with size: 1e-5 for values up to 1 in magnitude, 0.2 for a value of
        // 20000.
        EXPECT_NEAR(ranged->convertFrom0to1(ranged->getValue()), expected, 1e-5f * juce::jmax(1.0f, std::abs(expected)))
            << ranged->paramID;
    }
}

// Each case goes to the same processor, and the cutoff is first moved to 1234, so a blob that
// resets parameters to their defaults is caught as well as one that applies its value of 500.
TEST(PluginState, RejectedBlobsChangeNothing)
{
    QORVAudioProcessor p;
    QorvTest::setPlain(p, "filter_cutoff", 1234.0f);
    const auto before = stateXml(p);

    const juce::String otherValue = "<QORV><PARAM id=\"filter_cutoff\" value=\"500\"/></QORV>";
    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;
    {
        // Magic followed by four zero bytes: a header with length 0 and no text at all.
        juce::MemoryBlock eight(8, true);
        std::memcpy(eight.getData(), "VC2!", 4);
        cases.emplace_back("exactly 8 bytes", eight);
    }
    cases.emplace_back("wrong magic", blobFromText(otherValue, 0x21324357));
    cases.emplace_back("length 0", blobFromText(otherValue, 0x21324356, 0));
    cases.emplace_back("negative length", blobFromText(otherValue, 0x21324356, -5));
    cases.emplace_back("not XML", blobFromText("this is not <xml"));
    cases.emplace_back("other root", blobFromText("<OTHER><PARAM id=\"filter_cutoff\" value=\"500\"/></OTHER>"));
    {
        juce::String deep;
        // 20000 opening tags and no closing ones, so the text is both very deep and not well
        // formed.
        for (int i = 0; i < 20000; ++i)
            deep << "<QORV>";
        cases.emplace_back("deeply nested", blobFromText(deep));
    }
    // The cutoff would become 500 if the entity were expanded, so an unchanged state shows the
    // declaration was refused.
    cases.emplace_back("entity declarations",
                       blobFromText("<!DOCTYPE QORV [<!ENTITY a \"500\">]><QORV><PARAM id=\"filter_cutoff\" "
                                    "value=\"&a;\"/></QORV>"));

    for (const auto& [name, blob] : cases)
    {
        SCOPED_TRACE(name);
        p.setStateInformation(blob.getData(), (int)blob.getSize());
        EXPECT_EQ(stateXml(p), before);
    }
    // A null pointer with a nonzero size must be rejected like the malformed blobs above.
    p.setStateInformation(nullptr, 100);
    EXPECT_EQ(stateXml(p), before);
}

// The length field claims 100000 bytes, far more than exist, yet the cutoff still becomes 500: the
// text that is present is parsed rather than the blob being refused.
TEST(PluginState, OnlyTheBytesPresentAreParsedWhenTheLengthIsTooLarge)
{
    QORVAudioProcessor p;
    const auto blob = blobFromText("<QORV><PARAM id=\"filter_cutoff\" value=\"500\"/></QORV>", 0x21324356, 100000);
    p.setStateInformation(blob.getData(), (int)blob.getSize());
    EXPECT_NEAR(QorvTest::plainValue(p, "filter_cutoff"), 500.0f, 1e-3f);
}

TEST(PluginState, LowerCaseRootIsAcceptedButSavedAsQORV)
{
    QORVAudioProcessor p;
    const auto blob = blobFromText("<qorv><PARAM id=\"filter_cutoff\" value=\"500\"/></qorv>");
    p.setStateInformation(blob.getData(), (int)blob.getSize());
    EXPECT_NEAR(QorvTest::plainValue(p, "filter_cutoff"), 500.0f, 1e-3f);
    EXPECT_TRUE(p.getParameterTree().state.hasType("QORV"));
    const auto saved = juce::XmlDocument::parse(stateXml(p));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getTagName(), "QORV"); // exact case: the root now also carries the preset name
}

// A mapping made before loading survives, while both MIDI_LEARN children in the blob, before and
// after the PARAM, are neither applied nor kept in the tree; the count of one mapping proves
// neither was added.
TEST(PluginState, EveryMidiLearnChildIsDroppedAndMappingsStay)
{
    QORVAudioProcessor p;
    p.getMidiLearn().assignCC(74, "filter_cutoff");
    const auto blob = blobFromText("<QORV><MIDI_LEARN><Map param=\"master_pan\" cc=\"1\"/></MIDI_LEARN>"
                                   "<PARAM id=\"filter_cutoff\" value=\"500\"/>"
                                   "<MIDI_LEARN><Map param=\"master_volume\" cc=\"2\"/></MIDI_LEARN></QORV>");
    p.setStateInformation(blob.getData(), (int)blob.getSize());

    EXPECT_FALSE(p.getParameterTree().state.getChildWithName("MIDI_LEARN").isValid());
    EXPECT_FALSE(stateXml(p).contains("MIDI_LEARN"));
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("filter_cutoff"), 74);
    EXPECT_EQ(p.getMidiLearn().getCCForParameter("master_pan"), -1);
    EXPECT_EQ(p.getMidiLearn().getMappings().size(), 1u);
}

// Each non-finite value is skipped on its own while master_pan in the same blob is still applied,
// and the re-saved text contains none of those spellings.
TEST(PluginState, NonFiniteValuesKeepTheCurrentValue)
{
    QORVAudioProcessor p;
    QorvTest::setPlain(p, "filter_cutoff", 1234.0f);
    QorvTest::setPlain(p, "master_volume", -3.0f);
    QorvTest::setPlain(p, "drive_amount", 0.25f);
    const auto blob = blobFromText("<QORV><PARAM id=\"filter_cutoff\" value=\"nan\"/>"
                                   "<PARAM id=\"master_volume\" value=\"inf\"/>"
                                   "<PARAM id=\"drive_amount\" value=\"-inf\"/>"
                                   "<PARAM id=\"master_pan\" value=\"0.5\"/></QORV>");
    p.setStateInformation(blob.getData(), (int)blob.getSize());

    EXPECT_NEAR(QorvTest::plainValue(p, "filter_cutoff"), 1234.0f, 0.01f);
    EXPECT_NEAR(QorvTest::plainValue(p, "master_volume"), -3.0f, 1e-4f);
    EXPECT_NEAR(QorvTest::plainValue(p, "drive_amount"), 0.25f, 1e-4f);
    EXPECT_NEAR(QorvTest::plainValue(p, "master_pan"), 0.5f, 1e-5f);
    for (auto* parameter : p.getParameters())
        EXPECT_TRUE(std::isfinite(parameter->getValue()));
    for (const char* bad : {"\"nan\"", "\"inf\"", "\"-inf\""})
        EXPECT_FALSE(stateXml(p).containsIgnoreCase(bad)) << bad;
}

// Values beyond either end land on the nearer end of the range: 1e30 becomes 6 and -7 becomes 0.
TEST(PluginState, OutOfRangeValuesAreLimitedToTheRange)
{
    QORVAudioProcessor p;
    const auto blob = blobFromText("<QORV><PARAM id=\"master_volume\" value=\"1e30\"/>"
                                   "<PARAM id=\"osc1_wt_table\" value=\"-7\"/></QORV>");
    p.setStateInformation(blob.getData(), (int)blob.getSize());
    EXPECT_FLOAT_EQ(QorvTest::plainValue(p, "master_volume"), 6.0f);
    EXPECT_FLOAT_EQ(QorvTest::plainValue(p, "osc1_wt_table"), 0.0f);
}

namespace
{
// Every parameter at a random raw normalised value that lies off the grid of the discrete ones: bools away from 0,
// 0.5 and 1, choices and ints between their steps. Half the continuous values crowd towards the bottom of the
// range, where the short times and their longest number texts lie.
void setRandomRawValues(QORVAudioProcessor& p, juce::Random& random)
{
    // A power of 6 pulls half the draws towards 0: a draw of 0.5 becomes about 0.0156.
    for (auto* parameter : p.getParameters())
    {
        float value = std::pow(random.nextFloat(), random.nextBool() ? 1.0f : 6.0f);
        if (parameter->isDiscrete() || parameter->isBoolean())
        {
            // For a discrete or bool parameter the grid spacing is 1/(steps - 1), or 1 when there
            // are fewer than two steps. With 5 steps the spacing is 0.25: 0.6 rounds to 0.5, and
            // an offset of ±0.025 to ±0.1 moves it between grid points. Near the ends jlimit can
            // pull a value back to 0 or 1.
            const int steps = parameter->getNumSteps();
            const float step = steps > 1 ? 1.0f / (float)(steps - 1) : 1.0f;
            const float offset = step * (0.1f + 0.3f * random.nextFloat()) * (random.nextBool() ? 1.0f : -1.0f);
            value = juce::jlimit(0.0f, 1.0f, std::round(value / step) * step + offset);
        }
        parameter->setValueNotifyingHost(value);
    }
}

// The normalised value that each parameter's saved plain value stands for.
std::map<juce::String, float> savedNormalisedValues(QORVAudioProcessor& p, const juce::MemoryBlock& blob)
{
    // Maps each id in the blob to the normalised form of its saved plain value. Children whose id
    // names no parameter are skipped, so a size check against the parameter count shows every
    // parameter was saved.
    std::map<juce::String, float> values;
    const auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), (int)blob.getSize());
    for (auto* child : xml->getChildIterator())
        if (auto* parameter = p.getParameterTree().getParameter(child->getStringAttribute("id")))
            values[parameter->paramID] = parameter->convertTo0to1((float)child->getDoubleAttribute("value"));
    return values;
}
} // namespace

// Restore must match exactly, with no tolerance, so the saved text has to carry enough digits for
// each value to convert back to the same float.
TEST(PluginState, RestoreGivesEveryParameterExactlyTheSavedNormalisedValue)
{
    for (const juce::int64 seed : {1, 2, 3})
    {
        SCOPED_TRACE(seed);
        QORVAudioProcessor p;
        juce::Random random(seed);
        setRandomRawValues(p, random);
        juce::MemoryBlock blob;
        p.getStateInformation(blob);
        const auto saved = savedNormalisedValues(p, blob);
        ASSERT_EQ(saved.size(), (size_t)p.getParameters().size());

        // Disturbed to other raw values; every bool stays on the side of 0.5 that was saved.
        setRandomRawValues(p, random);
        for (auto* parameter : p.getParameters())
            if (parameter->isBoolean())
                parameter->setValueNotifyingHost(
                    saved.at(dynamic_cast<juce::RangedAudioParameter*>(parameter)->paramID) < 0.5f ? 0.3f : 0.7f);
        // The blob is restored into the same processor after it has been disturbed, so values left
        // unchanged from before the restore would fail the exact comparison.
        p.setStateInformation(blob.getData(), (int)blob.getSize());

        for (auto* parameter : p.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
            EXPECT_EQ(ranged->getValue(), saved.at(ranged->paramID)) << ranged->paramID;
        }
    }
}

// Saving, restoring and saving again must give identical bytes, both in the disturbed source and
// in a fresh processor, so restore leaves nothing behind that would change the output.
TEST(PluginState, SaveRestoreSaveGivesTheSameBytes)
{
    // Seed 0 keeps the defaults.
    for (const juce::int64 seed : {0, 4, 5, 6, 7})
    {
        SCOPED_TRACE(seed);
        QORVAudioProcessor source;
        juce::Random random(seed);
        if (seed != 0)
            setRandomRawValues(source, random);
        juce::MemoryBlock first;
        source.getStateInformation(first);

        // Into the same processor, disturbed, and into a fresh one.
        setRandomRawValues(source, random);
        QORVAudioProcessor fresh;
        for (auto* p : {&source, &fresh})
        {
            p->setStateInformation(first.getData(), (int)first.getSize());
            juce::MemoryBlock second;
            p->getStateInformation(second);
            // On failure this prints the re-saved XML text.
            EXPECT_EQ(second, first) << juce::String::fromUTF8((const char*)second.getData() + 8,
                                                               (int)second.getSize() - 9);
        }
    }
}

// The source has preset 12 selected, then a custom name, then an edited cutoff, so the saved name
// belongs to no list entry.
TEST(PluginState, ThePresetNameTravelsWithTheStateAndOlderStatesKeepTheShownName)
{
    QORVAudioProcessor source;
    source.getPresetManager().selectPreset(12);
    source.getPresetManager().setCurrentPresetName("My Pad v1.2");
    QorvTest::setPlain(source, "filter_cutoff", 640.0f);
    juce::MemoryBlock blob;
    source.getStateInformation(blob);

    const auto longName = juce::String::repeatedString("n", 5000);
    struct Case
    {
        const char* what;
        juce::MemoryBlock state;
        juce::String shownName;
        int index; // where steps start and what the host reads
    };
    // In "a state from before names were kept" the blob has no presetName, so the target keeps the
    // name and index 5 it had before loading. An overlong name is cut to its first 256 characters,
    // and control characters are removed from a name.
    const std::vector<Case> cases{
        // A name that is no list entry's and no user file's cannot be found again.
        {"a saved state", blob, "My Pad v1.2", 0},
        {"a state from before names were kept",
         blobFromText("<QORV><PARAM id=\"filter_cutoff\" value=\"640\"/></QORV>"), "<as before>", 5},
        {"an overlong name", blobFromText("<QORV presetName=\"" + longName + "\"/>"), longName.substring(0, 256), 0},
        {"a name with control characters",
         blobFromText("<QORV presetName=\"My&#10;Pad&#x85;\"><PARAM id=\"filter_cutoff\" value=\"640\"/></QORV>"),
         "MyPad", 0},
    };
    for (const auto& c : cases)
    {
        QORVAudioProcessor target;
        target.getPresetManager().selectPreset(5);
        const auto before = target.getPresetManager().getCurrentPresetName();
        target.setStateInformation(c.state.getData(), (int)c.state.getSize());

        EXPECT_EQ(target.getPresetManager().getCurrentPresetName(), c.shownName == "<as before>" ? before : c.shownName)
            << c.what;
        EXPECT_EQ(target.getPresetManager().getCurrentPresetIndex(), c.index) << c.what;
        // The preset lives in the manager; the parameter tree (whose copies become preset files) does not carry it.
        for (const auto* property : {"presetName", "presetIndex", "presetFile"})
            EXPECT_FALSE(target.getParameterTree().state.hasProperty(property)) << c.what << " " << property;
        // The overlong-name blob has no PARAM child, so the cutoff is not checked for that case.
        if (c.shownName != longName.substring(0, 256))
        {
            EXPECT_NEAR(QorvTest::plainValue(target, "filter_cutoff"), 640.0f, 0.05f) << c.what;
        }
    }

    auto saved = juce::XmlDocument::parse(stateXml(source));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getStringAttribute("presetName"), "My Pad v1.2");
}

namespace
{
// What a restored processor shows: its preset index, the name on display, whether that name equals
// the list entry's own, and the index that nextPreset moves to.
struct RestoredPreset
{
    int index;
    juce::String name;
    bool ticked; // the list entry at the index is ticked in the preset menu: its own name is shown
    int afterNext;
};

// Calls nextPreset, which changes the processor, so this must be the last thing done to it. It
// also checks that the host's program equals the manager's index.
RestoredPreset restoredPreset(QORVAudioProcessor& p)
{
    auto& m = p.getPresetManager();
    const int index = m.getCurrentPresetIndex();
    RestoredPreset r{index, m.getCurrentPresetName(), m.getCurrentPresetName() == m.getPresetName(index), -1};
    EXPECT_EQ(p.getCurrentProgram(), index);
    m.nextPreset();
    r.afterNext = m.getCurrentPresetIndex();
    return r;
}
} // namespace

// A reloaded project shows the preset it was saved on, and the display, the menu's tick, the steps and the host's
// program agree; a preset that cannot be found again (a state from before, a file since deleted, a list that
// changed) shows its name over "INIT".
TEST(PluginState, TheSavedPresetIsCurrentAgainWhenItStillExists)
{
    // Uses the real user preset folder; the test writes a file into it and deletes the whole
    // folder recursively at the end.
    const auto userFolder = Qorv::PresetManager::getUserPresetFolder();
    const auto userFile = userFolder.getChildFile("Warm Pad.qrvpreset");
    const auto writeUserFile = [&]
    {
        userFolder.createDirectory();
        userFile.replaceWithText("<QORV><PARAM id=\"filter_cutoff\" value=\"900\"/></QORV>");
    };
    const auto stateOf = [](const std::function<void(QORVAudioProcessor&)>& prepare)
    {
        QORVAudioProcessor source;
        prepare(source);
        juce::MemoryBlock blob;
        source.getStateInformation(blob);
        return blob;
    };
    const auto name5 = QORVAudioProcessor().getPresetManager().getPresetName(5);

    struct Case
    {
        const char* what;
        juce::MemoryBlock state;
        std::function<void()> meanwhile;
        RestoredPreset expected;
    };
    // The file must exist before the cases are built, because their prepare functions load it or
    // save over it.
    writeUserFile();
    const std::vector<Case> cases{
        {"a built-in, edited on top",
         stateOf(
             [](QORVAudioProcessor& p)
             {
                 p.setCurrentProgram(5);
                 QorvTest::setPlain(p, "filter_cutoff", 640.0f);
             }),
         [] {},
         {5, name5, true, 6}},
        {"a user preset loaded over entry 7",
         stateOf(
             [&](QORVAudioProcessor& p)
             {
                 p.setCurrentProgram(7);
                 p.getPresetManager().loadUserPreset(userFile);
             }),
         [] {},
         {7, "Warm Pad", false, 8}},
        {"a user preset saved over entry 9",
         stateOf(
             [&](QORVAudioProcessor& p)
             {
                 p.setCurrentProgram(9);
                 p.getPresetManager().saveUserPreset(userFile);
             }),
         [] {},
         {9, "Warm Pad", false, 10}},
        {"a user preset deleted since",
         stateOf(
             [&](QORVAudioProcessor& p)
             {
                 p.setCurrentProgram(7);
                 p.getPresetManager().loadUserPreset(userFile);
             }),
         [&] { userFile.deleteFile(); },
         {0, "Warm Pad", false, 1}},
        {"a state from before presets were identified",
         blobFromText("<QORV presetName=\"" + name5 + "\"/>"),
         [] {},
         {0, name5, false, 1}},
        {"an entry that carries another name now",
         blobFromText("<QORV presetName=\"Warm Pad\" presetIndex=\"5\"/>"),
         [] {},
         {0, "Warm Pad", false, 1}},
        {"an index beyond the list",
         blobFromText("<QORV presetName=\"" + name5 + "\" presetIndex=\"5000\"/>"),
         [] {},
         {0, name5, false, 1}},
        {"a file outside the user folder",
         blobFromText("<QORV presetName=\"Warm Pad\" presetIndex=\"7\" presetFile=\"../QORV Presets/Warm "
                      "Pad.qrvpreset\"/>"),
         [] {},
         {0, "Warm Pad", false, 1}},
    };
    // Every target starts on program 3, so a restore that fails to set the index shows 3 rather
    // than the expected value. The file is rewritten for each case because "a user preset deleted
    // since" removes it before the target loads.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeUserFile();
        c.meanwhile();
        QORVAudioProcessor target;
        target.setCurrentProgram(3);
        target.setStateInformation(c.state.getData(), (int)c.state.getSize());
        const auto restored = restoredPreset(target);
        EXPECT_EQ(restored.index, c.expected.index);
        EXPECT_EQ(restored.name, c.expected.name);
        EXPECT_EQ(restored.ticked, c.expected.ticked);
        EXPECT_EQ(restored.afterNext, c.expected.afterNext);
    }
    userFolder.deleteRecursively();
}

// A song brings back the user's table it was saved with when the folder has changed since: the state carries the
// table's name beside its index, and the host hears the index the name chose.
TEST(PluginState, AUserTableComesBackByNameWhenTheFolderChanges)
{
    // The source is saved while a user table named "Mine" exists, and the saved XML is checked
    // against the name "Mine" and 6 before any case edits it.
    juce::MemoryBlock saved;
    {
        WavetableFixtures::UserWavetables tables;
        tables.add("Mine");
        QORVAudioProcessor source;
        QorvTest::chooseSavedTables(source);
        source.getStateInformation(saved);
    }
    const auto savedXml = juce::AudioProcessor::getXmlFromBinary(saved.getData(), (int)saved.getSize());
    ASSERT_NE(savedXml, nullptr);
    QorvTest::expectSavedNames(*savedXml, "Mine", 6);

    // Each case edits a copy of the saved XML, wraps it with copyXmlToBinary, and rebuilds the
    // user tables, which c.meanwhile may change, before a fresh target loads it.
    for (const auto& c : QorvTest::tableNameCases())
    {
        SCOPED_TRACE(c.what);
        auto xml = std::make_unique<juce::XmlElement>(*savedXml);
        QorvTest::editAsSaved(*xml, c.saved);
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary(*xml, blob);

        WavetableFixtures::UserWavetables tables;
        tables.add("Mine");
        c.meanwhile(tables);
        QORVAudioProcessor target;
        // The counter is attached before the restore so that it records the changes the host hears
        // while the state loads.
        QorvTest::ChangeCounter heard(target);
        target.setStateInformation(blob.getData(), (int)blob.getSize());

        QorvTest::expectRestoredTables(target, heard, c);
        // Saved again, the state names the table at the index it has now.
        const auto again = juce::XmlDocument::parse(stateXml(target));
        ASSERT_NE(again, nullptr);
        QorvTest::expectSavedNames(*again, c.osc1Table, c.osc1);
    }
}
