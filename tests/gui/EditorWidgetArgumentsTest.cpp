#include "gui/EditorTestSupport.h"

#include "foundation/UserFolders.h"
#include "gui/widgets/QorvChoiceControls.h"
#include "gui/widgets/QorvControls.h"
#include "gui/widgets/QorvEffectViews.h"
#include "gui/widgets/QorvIndicators.h"
#include "gui/widgets/QorvModSlots.h"
#include "gui/widgets/QorvVisualisers.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace QorvTest;

// What the editor hands each widget it builds (pictures, values, feeds), read back from the widgets of the editor as
// built and held against the design sheet's arguments and the transcription below. The transcription is written from
// the design notes, never from the code: a picture handed to the wrong widget or in the wrong order shows up here.
namespace
{
// The widget pictures by the file names of the artwork.
const char* const smallPointer = "knob_indicator.png";
const char* const largePointer = "knob_indicator_large.png";
const char* const sliderThumb = "slider_thumb.png";
const char* const lever9 = "lever_9oclock.png";
const char* const lever12 = "lever_12oclock.png";
const char* const lever3 = "lever_3oclock.png";

// Lever pictures in state order: state 0 points to 9 o'clock; a two-state lever's state 1 to 3 o'clock; a
// three-state lever's states 1 and 2 to 12 and 3 o'clock.
const std::map<int, std::vector<const char*>> leverPictures{{2, {lever9, lever3}}, {3, {lever9, lever12, lever3}}};

// The LFO shapes in the parameter's order with their pictures; the sine has none (the background prints its tile).
const std::vector<std::pair<const char*, const char*>> lfoShapes{{"Sine", nullptr},
                                                                 {"Triangle", "triangle_wav.png"},
                                                                 {"Saw Up", "ramp_up_wav.png"},
                                                                 {"Saw Down", "ramp_down_wav.png"},
                                                                 {"Square", "square_wav.png"},
                                                                 {"S&H", "snh_wav.png"},
                                                                 {"Random", "noise_wav.png"}};

const juce::StringArray filterTypes{"LP12", "LP24", "HP", "BP", "Notch"};

// Where each display that is not a text reads from.
enum class Source
{
    outputLevel,
    cpuLoad,
    midiActivity,
    snapshotA,
    scopeRing
};
const std::map<std::string, Source> displaySources{
    {"QorvMeter", Source::outputLevel},     {"QorvHeartbeat", Source::outputLevel},
    {"QorvCpuBar", Source::cpuLoad},        {"QorvMidiLed", Source::midiActivity},
    {"QorvABIndicator", Source::snapshotA}, {"QorvOscilloscope", Source::scopeRing}};

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string w; in >> w;)
        result.push_back(w);
    return result;
}

std::vector<std::string> commaSeparated(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        result.push_back(item);
    return result;
}

juce::Colour colourOf(const std::string& hex)
{
    return juce::Colour((juce::uint32)std::stoul(hex, nullptr, 16));
}

juce::MidiBuffer noteEvents(bool on, std::initializer_list<int> notes)
{
    juce::MidiBuffer midi;
    for (int n : notes)
        midi.addEvent(on ? juce::MidiMessage::noteOn(1, n, (juce::uint8)100) : juce::MidiMessage::noteOff(1, n), 0);
    return midi;
}

class EditorWidgetArguments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay(48000.0, 500);
        const auto assets = Qorv::getAssetsDirectory();
        for (const char* file : {smallPointer, largePointer, sliderThumb, lever9, lever12, lever3})
            pictures[file] = QorvTest::builtPicture(file);
        for (const auto& [name, file] : lfoShapes)
            if (file != nullptr)
                pictures[file] = QorvTest::builtPicture(file);
        editor = std::make_unique<QORVAudioProcessorEditor>(processor, assets);
    }

    // Whether the widget got the picture of that file (none for null).
    ::testing::AssertionResult isPicture(const juce::Image* got, const char* file) const
    {
        const bool none = got == nullptr || !got->isValid();
        if (file == nullptr)
            return none ? ::testing::AssertionSuccess()
                        : ::testing::AssertionFailure() << "a picture where none belongs";
        if (none)
            return ::testing::AssertionFailure() << "no picture instead of " << file;
        if (samePixels(*got, pictures.at(file)))
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "not " << file;
        for (const auto& [other, image] : pictures)
            if (samePixels(*got, image))
                failure << " but " << other;
        return failure;
    }

    QORVAudioProcessor processor;
    std::map<std::string, juce::Image> pictures;
    std::unique_ptr<QORVAudioProcessorEditor> editor;
};
} // namespace

TEST_F(EditorWidgetArguments, EveryRowsWidgetGotThePicturesValuesAndFeedsOfTheSheet)
{
    // Every picture loaded and each unlike every other; otherwise a swap could not show.
    for (const auto& [file, image] : pictures)
    {
        ASSERT_TRUE(image.isValid()) << file;
        for (const auto& [otherFile, other] : pictures)
        {
            if (file < otherFile)
            {
                ASSERT_FALSE(samePixels(image, other)) << file << " and " << otherFile;
            }
        }
    }

    auto& tree = processor.getParameterTree();
    const auto sheet = parseSheet();
    ASSERT_EQ(sheet.size(), (size_t)Qorv::Layout::numRows);

    // Before any MIDI the light is off, while the snapshot flag it must not read says A.
    auto& midiLed = dynamic_cast<QorvMidiLed&>(*editor->getWidget(Qorv::Layout::findRow("midi_led")));
    midiLed.timerCallback();
    EXPECT_FALSE(midiLed.isLit());

    // A processor state in which every feed gives its own value: a chord sounding (output level, voices, scope ring
    // filled past one turn and not at slot 0), a load measured, two different tables, a preset name of our own.
    setPlain(processor, "osc1_wt_table", 1.0f);
    setPlain(processor, "osc2_wt_table", 2.0f);
    processor.getPresetManager().setCurrentPresetName("Wiring Probe");
    renderBlock(processor, 500, 2, noteEvents(true, {48, 55, 64}));
    for (int i = 0; i < 4; ++i)
        renderBlock(processor, 500);
    const auto& bank = processor.getWavetableBank();
    ASSERT_NE(bank.getTable(1)->getName(), bank.getTable(2)->getName());
    ASSERT_NE(processor.getScopeWriteIndex(), 0);
    const std::map<std::string, juce::String> texts{{"preset_name", "Wiring Probe"},
                                                    {"osc1_wt_name", bank.getTable(1)->getName()},
                                                    {"osc2_wt_name", bank.getTable(2)->getName()},
                                                    {"active_voices", "03"},
                                                    {"host_tempo", "120"}};

    int checked = 0;
    for (size_t i = 0; i < sheet.size(); ++i)
    {
        const auto& row = sheet[i];
        auto* w = editor->getWidget((int)i);
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE("row " + std::to_string(row.number) + " " + row.id + " (" + row.args + ")");
        ASSERT_EQ(classNameOf(*w), row.className);
        const auto args = words(row.args);
        const auto& c = row.className;
        ++checked;

        if (c == "QorvKnob")
        {
            ASSERT_EQ(args.size(), 2u);
            EXPECT_TRUE(
                isPicture(dynamic_cast<QorvKnob&>(*w).getPicture(), args[1] == "large" ? largePointer : smallPointer));
        }
        else if (c == "QorvSlider")
            EXPECT_TRUE(isPicture(dynamic_cast<QorvSlider&>(*w).getPicture(), sliderThumb));
        else if (c == "QorvLever")
        {
            auto& lever = dynamic_cast<QorvLever&>(*w);
            const int states = std::stoi(args.at(1));
            ASSERT_EQ(lever.getNumStates(), states);
            for (int s = 0; s < states; ++s)
                EXPECT_TRUE(isPicture(lever.getStatePicture(s), leverPictures.at(states)[(size_t)s])) << "state " << s;
        }
        else if (c == "QorvWaveDropdown")
        {
            auto& dropdown = dynamic_cast<QorvWaveDropdown&>(*w);
            ASSERT_EQ(dropdown.getEntries().size(), (int)lfoShapes.size());
            ASSERT_EQ(dropdown.getEntryPictures().size(), lfoShapes.size());
            for (size_t s = 0; s < lfoShapes.size(); ++s)
            {
                EXPECT_EQ(dropdown.getEntries()[(int)s], lfoShapes[s].first);
                EXPECT_TRUE(isPicture(dropdown.getEntryPictures()[s], lfoShapes[s].second)) << lfoShapes[s].first;
            }
        }
        else if (c == "QorvDropdown")
            EXPECT_EQ(dynamic_cast<QorvDropdown&>(*w).getEntries(), filterTypes);
        else if (c == "QorvChoiceButton")
            EXPECT_EQ(dynamic_cast<QorvChoiceButton&>(*w).getChoiceIndex(), std::stoi(args.at(1)));
        else if (c == "QorvToggleButton")
        {
            auto& toggle = dynamic_cast<QorvToggleButton&>(*w);
            ASSERT_EQ(args.size(), 5u);
            EXPECT_EQ(toggle.getColour(), colourOf(args[1]));
            EXPECT_FLOAT_EQ(toggle.getThreshold(), std::stof(args[2]));
            EXPECT_FLOAT_EQ(toggle.getOffValue(), std::stof(args[3]));
            EXPECT_FLOAT_EQ(toggle.getOnValue(), std::stof(args[4]));
        }
        else if (c == "QorvLed")
            EXPECT_EQ(dynamic_cast<QorvLed&>(*w).getColour(), colourOf(args.at(1)));
        else if (c == "QorvStepSelector")
        {
            // The short label of division 19 for the sync rates; the parameter's own text for the others.
            auto& selector = dynamic_cast<QorvStepSelector&>(*w);
            if (args.at(1) == "sync")
            {
                setPlain(processor, row.id, 19.0f);
                EXPECT_EQ(selector.getText(), "1BT");
            }
            else
            {
                EXPECT_EQ(args.at(1), "none");
                EXPECT_EQ(selector.getText(), param(processor, row.id).getCurrentValueAsText());
            }
        }
        else if (c == "QorvTextDisplay")
        {
            // text colour font-height refreshes-per-second click|noclick
            auto& display = dynamic_cast<QorvTextDisplay&>(*w);
            ASSERT_GE(args.size(), 5u);
            EXPECT_EQ(display.getColour(), colourOf(args[1]));
            EXPECT_FLOAT_EQ(display.getFontHeight(), std::stof(args[2]));
            EXPECT_EQ(editor->getTickPeriodMs((int)i), 1000 / std::stoi(args[3]));
            EXPECT_EQ(display.onClick != nullptr, args[4] == "click");
            display.timerCallback();
            EXPECT_EQ(display.getShownText(), texts.at(row.id));
        }
        else if (displaySources.count(c) > 0)
        {
            // "meter lowest highest colour timer ms" or "timer ms"
            auto* timer = dynamic_cast<juce::Timer*>(w);
            ASSERT_NE(timer, nullptr);
            EXPECT_EQ(editor->getTickPeriodMs((int)i), std::stoi(args.back()));
            const float level = processor.getOutputLevel();
            switch (displaySources.at(c))
            {
                case Source::outputLevel:
                    ASSERT_GT(level, 0.0f);
                    timer->timerCallback();
                    if (auto* meter = dynamic_cast<QorvMeter*>(w))
                    {
                        ASSERT_EQ(args.size(), 6u);
                        EXPECT_FLOAT_EQ(meter->getLowestDb(), std::stof(args[1]));
                        EXPECT_FLOAT_EQ(meter->getHighestDb(), std::stof(args[2]));
                        EXPECT_EQ(meter->getColour(), colourOf(args[3]));
                        EXPECT_EQ(meter->getLevel(), level);
                    }
                    else
                        EXPECT_EQ(dynamic_cast<QorvHeartbeat&>(*w).getLevel(), level);
                    break;
                case Source::cpuLoad:
                {
                    // The load is measured, so it can land next to the level by chance: play on until the two
                    // differ, or a bar fed the level would pass.
                    float load = processor.getCpuLoad();
                    for (int attempt = 0; attempt < 50 && std::abs(load - processor.getOutputLevel()) <= 1.0e-3f;
                         ++attempt)
                    {
                        renderBlock(processor, 500 + attempt);
                        load = processor.getCpuLoad();
                    }
                    ASSERT_GT(std::abs(load - processor.getOutputLevel()), 1.0e-3f);
                    timer->timerCallback();
                    EXPECT_NEAR(dynamic_cast<QorvCpuBar&>(*w).getSmoothedLoad(), 0.3f * load, 1.0e-6f);
                    break;
                }
                case Source::midiActivity:
                {
                    // Lit in the 150 ms after a block with MIDI; a note-off plays nothing new. Tried a few times, so
                    // that a machine busy enough to pass that window between the block and the tick cannot fail it.
                    auto& led = dynamic_cast<QorvMidiLed&>(*w);
                    for (int attempt = 0; attempt < 20 && !led.isLit(); ++attempt)
                    {
                        renderBlock(processor, 500, 2, noteEvents(false, {100}));
                        led.timerCallback();
                    }
                    EXPECT_TRUE(led.isLit());
                    break;
                }
                case Source::snapshotA:
                    timer->timerCallback();
                    EXPECT_TRUE(dynamic_cast<QorvABIndicator&>(*w).showsSnapshotA());
                    break;
                case Source::scopeRing:
                {
                    auto& scope = dynamic_cast<QorvOscilloscope&>(*w);
                    EXPECT_EQ(scope.getWritePosition(), processor.getScopeWriteIndex());
                    int sounding = 0;
                    for (int slot = 0; slot < 1024; ++slot)
                    {
                        sounding += processor.getScopeSample(slot) != 0.0f ? 1 : 0;
                        EXPECT_EQ(scope.getSample(slot), processor.getScopeSample(slot)) << slot;
                    }
                    EXPECT_GT(sounding, 900);
                    break;
                }
            }
        }
        else if (c == "QorvWavetableViz" || c == "QorvReverbDecay" || c == "QorvDelayTaps" || c == "QorvDriveCurve" ||
                 c == "QorvChorusLFOVis")
        {
            // The raw values of the sheet's further parameters, in its order, and the sheet's timer.
            const auto reads = commaSeparated(row.reads);
            auto& view = dynamic_cast<QorvTimedView&>(*w);
            EXPECT_EQ(editor->getTickPeriodMs((int)i), std::stoi(args.at(1)));
            std::vector<const std::atomic<float>*> got;
            if (auto* chorus = dynamic_cast<QorvChorusLFOVis*>(w))
                got = {chorus->getRateValue(), chorus->getDepthValue()};
            else
                for (size_t k = 0; k < reads.size(); ++k)
                    got.push_back(view.getWatchedValue(k));
            ASSERT_EQ(got.size(), reads.size());
            for (size_t k = 0; k < reads.size(); ++k)
            {
                ASSERT_NE(tree.getRawParameterValue(reads[k]), nullptr) << reads[k];
                EXPECT_EQ(got[k], tree.getRawParameterValue(reads[k])) << reads[k];
            }
        }
        else if (c == "QorvLogoGlitch")
            EXPECT_EQ(editor->getTickPeriodMs((int)i), std::stoi(args.at(1)));
        else if (c == "QorvModDest")
            // Keyed on the main background: the amount track is known.
            EXPECT_TRUE(dynamic_cast<QorvModDest&>(*w).getTrackMask().isValid());
        else
        {
            // The action buttons and the source selectors: their clicks and menus are tested where they act.
            EXPECT_TRUE(c == "QorvActionButton" || c == "QorvModSource") << c;
            --checked;
        }
    }
    EXPECT_EQ(checked, 188 - 11 - 8);
}
