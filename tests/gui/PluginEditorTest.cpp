#include "gui/EditorTestSupport.h"
#include "support/PlatformTestHelpers.h"
#include "support/PresetTestHelpers.h"

#include "foundation/UserFolders.h"
#include "gui/art/EditorArt.h"
#include "gui/widgets/QorvChoiceControls.h"
#include "gui/widgets/QorvControls.h"
#include "gui/widgets/QorvIndicators.h"
#include "gui/widgets/QorvLiveViewSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <map>
#include <set>
#include <thread>

using namespace QorvTest;

namespace
{
const std::set<std::string> parameterControls{"QorvKnob",         "QorvSlider",       "QorvLever",
                                              "QorvStepSelector", "QorvToggleButton", "QorvLed",
                                              "QorvChoiceButton", "QorvDropdown",     "QorvWaveDropdown"};

// Records the targets of the editor's right-click menu instead of opening it.
class MenuRecordingEditor : public QORVAudioProcessorEditor
{
public:
    using QORVAudioProcessorEditor::QORVAudioProcessorEditor;
    std::vector<juce::Component*> menuTargets;

protected:
    void openMidiLearnMenu(juce::Component& target) override { menuTargets.push_back(&target); }
};

struct EditorFixture : public ::testing::Test
{
    QORVAudioProcessor processor;
    std::unique_ptr<QORVAudioProcessorEditor> editor;

    void SetUp() override
    {
        processor.prepareToPlay(48000.0, 512);
        editor = std::make_unique<QORVAudioProcessorEditor>(processor);
    }
    void TearDown() override { editor.reset(); }

    void setModes(int osc1, int osc2)
    {
        setPlain(processor, "osc1_mode", (float)osc1);
        setPlain(processor, "osc2_mode", (float)osc2);
    }

    juce::Component& widget(int row) { return *editor->getWidget(row); }

    std::map<juce::String, float> allValues()
    {
        std::map<juce::String, float> values;
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
                values[ranged->getParameterID()] = ranged->getValue();
        return values;
    }
};

// Pixels of two pictures that differ over an area of the first (in its coordinates) and the second (offset).
int differingPixels(const juce::Image& a, juce::Rectangle<int> area, const juce::Image& b, juce::Point<int> bOrigin)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += a.getPixelAt(x, y) != b.getPixelAt(x - area.getX() + bOrigin.x, y - area.getY() + bOrigin.y) ? 1 : 0;
    return n;
}

// Only the editor's own painting: the background and the panels, without the widgets over them.
juce::Image paintEditorOnly(QORVAudioProcessorEditor& editor)
{
    juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g(image);
    editor.paint(g);
    return image;
}

// What the editor writes to the log (stderr in a host) while it opens.
struct LogRecorder : juce::Logger
{
    LogRecorder() { juce::Logger::setCurrentLogger(this); }
    ~LogRecorder() override { juce::Logger::setCurrentLogger(nullptr); }
    void logMessage(const juce::String& message) override { text << message << "\n"; }
    juce::String text;
};
} // namespace

TEST_F(EditorFixture, EveryWidgetMatchesTheDesignSheet)
{
    const auto sheet = parseSheet();
    const auto widgets = widgetsOf(*editor);
    ASSERT_EQ(sheet.size(), 188u);
    ASSERT_EQ(widgets.size(), 188u);
    EXPECT_EQ(editor->getWidth(), 1280);
    EXPECT_EQ(editor->getHeight(), 853);

    auto& tree = processor.getParameterTree();
    for (size_t i = 0; i < sheet.size(); ++i)
    {
        const auto& row = sheet[i];
        auto* w = widgets[i];
        SCOPED_TRACE("row " + std::to_string(row.number) + " " + row.id);
        EXPECT_EQ(w, editor->getWidget((int)i));
        EXPECT_EQ(classNameOf(*w), row.className);

        const auto b = w->getBounds();
        EXPECT_EQ(std::to_string(b.getX()) + " " + std::to_string(b.getY()) + " " + std::to_string(b.getWidth()) + " " +
                      std::to_string(b.getHeight()),
                  row.bounds);

        // Only the controls of one parameter carry its identifier: the MIDI-learn menu finds parameters by it.
        const bool named = parameterControls.count(row.className) > 0;
        EXPECT_EQ(w->getComponentID().toStdString(), named ? row.id : std::string());

        auto* tip = dynamic_cast<juce::TooltipClient*>(w);
        const auto tooltip = tip != nullptr ? tip->getTooltip().toStdString() : std::string();
        if (!row.tooltip.empty())
            EXPECT_EQ(tooltip, row.tooltip);
        else if (named)
        {
            auto* parameter = tree.getParameter(row.id);
            ASSERT_NE(parameter, nullptr);
            auto expected = parameter->getName(64);
            if (row.className == "QorvChoiceButton")
                expected << ": " << parameter->getAllValueStrings()[std::stoi(row.args.substr(7))];
            EXPECT_EQ(tooltip, expected.toStdString());
        }
        else if (row.className == "QorvModSource" || row.className == "QorvModDest")
            EXPECT_FALSE(tooltip.empty());
        else
            EXPECT_EQ(tooltip, "");

        EXPECT_EQ(w->isVisible(), sheetShows(row, false, 0, 0));
    }
}

TEST_F(EditorFixture, EveryBindingResolvesToAParameter)
{
    auto& tree = processor.getParameterTree();
    for (auto* w : widgetsOf(*editor))
    {
        const auto id = w->getComponentID();
        if (id.isNotEmpty())
        {
            EXPECT_NE(tree.getParameter(id), nullptr) << id;
        }
        if (auto* slider = dynamic_cast<QorvBoundSlider*>(w))
        {
            EXPECT_TRUE(slider->isBound()) << id;
        }
    }
}

TEST_F(EditorFixture, PagesAndOscillatorSectionsFollowTheSheet)
{
    const auto sheet = parseSheet();
    const auto widgets = widgetsOf(*editor);
    struct Case
    {
        bool effects;
        int osc1, osc2;
        int shown;
    };
    for (const auto& c : {Case{false, 0, 0, 129}, Case{false, 1, 0, 126}, Case{false, 0, 1, 126},
                          Case{false, 1, 1, 123}, Case{true, 0, 0, 54}, Case{true, 1, 1, 54}})
    {
        SCOPED_TRACE(std::to_string(c.effects) + " " + std::to_string(c.osc1) + " " + std::to_string(c.osc2));
        setModes(c.osc1, c.osc2);
        if (editor->isShowingEffectsPage() != c.effects)
            editor->onFxToggleClicked();
        EXPECT_EQ(countShown(*editor), c.shown);
        for (size_t i = 0; i < sheet.size(); ++i)
            EXPECT_EQ(widgets[i]->isVisible(), sheetShows(sheet[i], c.effects, c.osc1, c.osc2)) << sheet[i].id;
    }

    // A mode changed while the effects page shows is seen when the main page returns.
    ASSERT_TRUE(editor->isShowingEffectsPage());
    setModes(0, 1);
    EXPECT_EQ(countShown(*editor), 54);
    EXPECT_EQ(editor->getOscillatorMode(1), 0);
    editor->onFxToggleClicked();
    EXPECT_EQ(countShown(*editor), 126);
    EXPECT_TRUE(editor->getWidget(Qorv::Layout::findRow("osc2_wt_view"))->isVisible());
}

TEST(EditorOpening, OpensInTheModesTheProcessorHoldsAndAlwaysOnTheMainPage)
{
    QORVAudioProcessor processor;
    setPlain(processor, "osc1_mode", 1.0f);
    auto first = std::make_unique<QORVAudioProcessorEditor>(processor);
    EXPECT_EQ(first->getOscillatorMode(1), 1);
    EXPECT_EQ(countShown(*first), 126);
    first->onFxToggleClicked();
    first.reset();

    QORVAudioProcessorEditor second(processor);
    EXPECT_FALSE(second.isShowingEffectsPage());
    EXPECT_EQ(countShown(second), 126);
}

TEST_F(EditorFixture, AModeChangedOnAnotherThreadSwitchesTheSectionOnTheMessageThread)
{
    const int view = Qorv::Layout::findRow("osc2_wt_view");
    const int waveform = Qorv::Layout::findRow("osc2_waveform");
    ASSERT_FALSE(widget(view).isVisible());

    for (const float mode : {1.0f, 0.0f, 1.0f})
    {
        // As a host's automation thread or a preset load on a worker would.
        std::thread automation([&] { param(processor, "osc2_mode").setValueNotifyingHost(mode); });
        automation.join();
        settleMessages();
        EXPECT_EQ(editor->getOscillatorMode(2), (int)mode);
        EXPECT_EQ(widget(view).isVisible(), mode == 1.0f);
        EXPECT_EQ(widget(waveform).isVisible(), mode == 0.0f);
    }
}

TEST_F(EditorFixture, WavetablePanelsAreDrawnInWavetableModeOnTheMainPageOnly)
{
    const auto main = builtPicture("background_main.png");
    const auto fx = builtPicture("background_fx.png");
    const auto panel1 = builtPicture("osc1WtBG.png");
    const auto panel2 = builtPicture("osc2WtBG.png");
    ASSERT_TRUE(main.isValid() && fx.isValid() && panel1.isValid() && panel2.isValid());
    const juce::Rectangle<int> area1(15, 90, 454, 257), area2(468, 90, 446, 256);
    // The panels differ from the subtractive section they cover; otherwise the checks below would prove nothing.
    ASSERT_GT(differingPixels(main, area1, panel1, {}), 1000);
    ASSERT_GT(differingPixels(main, area2, panel2, {}), 1000);

    struct Case
    {
        bool effects;
        int osc1, osc2;
    };
    for (const auto& c : {Case{false, 0, 0}, Case{false, 1, 0}, Case{false, 0, 1}, Case{false, 1, 1}, Case{true, 1, 1}})
    {
        SCOPED_TRACE(std::to_string(c.effects) + " " + std::to_string(c.osc1) + " " + std::to_string(c.osc2));
        setModes(c.osc1, c.osc2);
        if (editor->isShowingEffectsPage() != c.effects)
            editor->onFxToggleClicked();
        const auto painted = paintEditorOnly(*editor);
        const auto& background = c.effects ? fx : main;
        // The panels overlap by one column; the second is drawn last.
        const auto only1 = area1.withTrimmedRight(1);
        EXPECT_EQ(differingPixels(painted, only1, !c.effects && c.osc1 == 1 ? panel1 : background,
                                  !c.effects && c.osc1 == 1 ? juce::Point<int>() : only1.getPosition()),
                  0);
        EXPECT_EQ(differingPixels(painted, area2, !c.effects && c.osc2 == 1 ? panel2 : background,
                                  !c.effects && c.osc2 == 1 ? juce::Point<int>() : area2.getPosition()),
                  0);
    }

    // And through the whole component, children included: a wavetable widget stands on its panel.
    setModes(1, 1);
    editor->onFxToggleClicked();
    const auto snapshot = render(*editor);
    EXPECT_EQ(snapshot.getWidth(), 1280);
    EXPECT_GT(differingPixels(snapshot, area1, main, area1.getPosition()), 1000);
}

// The views that redraw many times a second stand on a copy of what the editor paints under them, so that a frame
// of theirs repaints nothing behind them: on every page and in every oscillator mode the window shows exactly the
// same pixels with the copies as without them.
TEST_F(EditorFixture, LiveViewsStandOnAnExactCopyOfThePictureUnderThem)
{
    struct Case
    {
        bool effects;
        int osc1, osc2;
        std::vector<std::string_view> standing;
    };
    // The meters overlap one another by a column: they stay see-through.
    const std::vector<std::string_view> both{"logo", "heartbeat", "cpu_load", "midi_led"};
    const auto with = [&](std::vector<std::string_view> more)
    {
        more.insert(more.end(), both.begin(), both.end());
        return more;
    };
    for (const auto& c :
         {Case{false, 0, 0, with({"oscilloscope"})},
          Case{false, 1, 1, with({"oscilloscope", "osc1_wt_view", "osc2_wt_view"})},
          Case{true, 1, 0, with({"reverb_decay_view", "chorus_lfo_view", "delay_taps_view", "drive_curve_view"})}})
    {
        SCOPED_TRACE(std::to_string(c.effects) + " " + std::to_string(c.osc1) + " " + std::to_string(c.osc2));
        setModes(c.osc1, c.osc2);
        if (editor->isShowingEffectsPage() != c.effects)
            editor->onFxToggleClicked();
        for (const auto id : c.standing)
        {
            auto* view = dynamic_cast<QorvBackdropView*>(editor->getWidget(Qorv::Layout::findRow(id)));
            ASSERT_NE(view, nullptr) << id;
            EXPECT_TRUE(view->hasBackdrop()) << id;
        }

        const auto withCopies = render(*editor);
        for (auto* w : widgetsOf(*editor))
            if (auto* view = dynamic_cast<QorvBackdropView*>(w))
                view->setBackdrop({});
        EXPECT_EQ(differingPixels(withCopies, editor->getLocalBounds(), render(*editor), {}), 0);
        // Turning the page twice hands the copies out again.
        editor->onFxToggleClicked();
        editor->onFxToggleClicked();
    }
}

TEST(EditorAssets, AMissingOrDamagedPictureIsLeftOutNamedAndTheRestDrawn)
{
    const auto text = QORVAudioProcessorEditor::missingBackgroundText();
    EXPECT_TRUE(text.containsChar((juce::juce_wchar)0x2014));
    EXPECT_EQ(text, juce::String(juce::CharPointer_UTF8("Background failed to load \xe2\x80\x94 check Assets path")));

    const auto main = builtPicture("background_main.png");
    const auto fx = builtPicture("background_fx.png");
    ASSERT_TRUE(main.isValid() && fx.isValid());

    // Black everywhere but for the red line of text across the middle (the widgets over it draw their own).
    const auto expectMessage = [](const juce::Image& image)
    {
        const auto isRed = [](juce::Colour c) { return c.getRed() > 128 && c.getGreen() < 64 && c.getBlue() < 64; };
        const auto middle = image.getClippedImage({0, 853 / 2 - 12, 1280, 24});
        EXPECT_GT(countPixels(middle, isRed), 300);
        EXPECT_EQ(image.getPixelAt(5, 5), juce::Colour(0xff000000));
        EXPECT_EQ(image.getPixelAt(640, 200), juce::Colour(0xff000000));
        // The text is centred across the whole editor.
        int leftmost = 1280, rightmost = -1;
        for (int y = 0; y < middle.getHeight(); ++y)
            for (int x = 0; x < middle.getWidth(); ++x)
                if (isRed(middle.getPixelAt(x, y)))
                {
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                }
        EXPECT_NEAR(leftmost + rightmost, 1280, 6);
        EXPECT_GT(rightmost - leftmost, 250);
    };

    // A picture missing, or damaged in any way that reaches JUCE's PNG reader on Debian (which crashes the process on
    // libpng's error path), opens the editor without it, named in the log.
    const auto cut = [](const juce::MemoryBlock& b) { return juce::MemoryBlock(b.getData(), b.getSize() / 2); };
    const auto flip = [](juce::MemoryBlock b)
    {
        static_cast<char*>(b.getData())[b.getSize() / 2] ^= 0x10;
        return b;
    };
    const auto empty = [](const juce::MemoryBlock&) { return juce::MemoryBlock(); };
    const auto foreign = [](const juce::MemoryBlock&)
    {
        juce::MemoryBlock jpeg;
        juce::MemoryOutputStream out(jpeg, false);
        juce::JPEGImageFormat().writeImageToStream(juce::Image(juce::Image::RGB, 1280, 853, true), out);
        return jpeg;
    };
    const std::function<juce::MemoryBlock(const juce::MemoryBlock&)> missing;
    struct Case
    {
        const char* picture;                                               // "*" for all of them
        std::function<juce::MemoryBlock(const juce::MemoryBlock&)> damage; // none: the file is left out
        bool mainShows, fxShows;
    };
    const auto assets = Qorv::getAssetsDirectory();
    for (const auto& c :
         {Case{"*", missing, false, false}, Case{"background_fx.png", missing, true, false},
          Case{"background_main.png", missing, false, true}, Case{"knob_indicator.png", missing, true, true},
          Case{"background_main.png", cut, false, true}, Case{"background_fx.png", flip, true, false},
          Case{"background_main.png", empty, false, true}, Case{"background_fx.png", foreign, true, false},
          Case{"knob_indicator.png", flip, true, true}})
    {
        SCOPED_TRACE(juce::String(c.picture) + (c.damage ? " damaged" : " missing"));
        TempFolder folder;
        for (const auto* name : Qorv::Art::pictureFiles)
        {
            const bool hit = juce::String(c.picture) == "*" || juce::String(c.picture) == name;
            const auto file = folder.dir.getChildFile(name);
            if (!hit)
                ASSERT_TRUE(assets.getChildFile(name).copyFileTo(file));
            else if (c.damage)
            {
                juce::MemoryBlock bytes;
                ASSERT_TRUE(assets.getChildFile(name).loadFileAsData(bytes));
                const auto damaged = c.damage(bytes);
                ASSERT_TRUE(file.replaceWithData(damaged.getData(), damaged.getSize()));
            }
        }
        ASSERT_TRUE(assets.getChildFile(Qorv::Art::pictureManifestFile)
                        .copyFileTo(folder.dir.getChildFile(Qorv::Art::pictureManifestFile)));

        QORVAudioProcessor processor;
        LogRecorder log;
        QORVAudioProcessorEditor editor(processor, folder.dir);
        for (const auto* name : Qorv::Art::pictureFiles)
            EXPECT_EQ(log.text.contains(name), juce::String(c.picture) == "*" || juce::String(c.picture) == name)
                << name << " in " << log.text;

        for (const bool effects : {false, true})
        {
            SCOPED_TRACE(effects ? "effects page" : "main page");
            if (effects)
                editor.onFxToggleClicked();
            // A page whose own picture loaded shows it whole, whatever else is missing.
            const auto image = paintEditorOnly(editor);
            if (effects ? c.fxShows : c.mainShows)
                EXPECT_EQ(differingPixels(image, image.getBounds(), effects ? fx : main, {}), 0);
            else
                expectMessage(image);
        }
        // And the whole window, every widget included, still draws.
        EXPECT_TRUE(editor.createComponentSnapshot(editor.getLocalBounds()).isValid());
    }
}

// A record that vouches for an empty picture would let a named pipe in its place through every check to a read, and
// opening a pipe waits for a writer: the editor, and the host with it, would never open. No entry that small counts.
TEST(EditorAssets, APictureRecordedAsEmptyIsNeverOpenedSoAPipeInItsPlaceCannotHoldTheEditor)
{
    QORV_LINUX_ONLY("a named pipe on Windows is no file in a folder, so none can stand in a picture's place");
    const char* const piped = "knob_indicator.png";
    TempFolder folder;
    const auto assets = Qorv::getAssetsDirectory();
    for (const auto* name : Qorv::Art::pictureFiles)
    {
        if (juce::String(name) == piped)
            continue;
        ASSERT_TRUE(assets.getChildFile(name).copyFileTo(folder.file(name))) << name;
    }
    const auto pipe = folder.file(piped);
    ASSERT_TRUE(QorvTest::makeFifo(pipe));

    // The record says the picture is empty, with the digest of no bytes: a pipe matches both.
    const auto record = juce::parseXML(assets.getChildFile(Qorv::Art::pictureManifestFile));
    ASSERT_NE(record, nullptr);
    auto* entry = record->getChildByAttribute("file", piped);
    ASSERT_NE(entry, nullptr);
    entry->setAttribute("bytes", 0);
    entry->setAttribute("sha256", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    ASSERT_TRUE(record->writeTo(folder.file(Qorv::Art::pictureManifestFile)));

    // Should the editor open the pipe, the watchdog plays the writer it waits for after a generous limit, so that the
    // test fails here, naming the cause, and cleans up, rather than holding the suite until its time-out. The byte it
    // writes is more than the record allows, so that no empty read reaches the PNG reader, which crashes on one.
    std::promise<void> opened;
    auto hasOpened = opened.get_future();
    std::atomic<bool> hadToWrite{false};
    std::thread watchdog(
        [&]
        {
            if (hasOpened.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
                return;
            hadToWrite = true;
            std::fprintf(stderr, "FAILED: the editor has not opened after 30 s: it waits on the named pipe %s\n",
                         piped);
            do
                QorvTest::writeByteToFifo(pipe);
            while (hasOpened.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
        });
    QORVAudioProcessor processor;
    LogRecorder log;
    QORVAudioProcessorEditor editor(processor, folder.dir);
    opened.set_value();
    watchdog.join();

    EXPECT_FALSE(hadToWrite) << "the editor opened the named pipe in place of " << piped
                             << " and waited for a writer for 30 s";
    for (const auto* name : Qorv::Art::pictureFiles)
        EXPECT_EQ(log.text.contains(name), juce::String(name) == piped) << name << " in " << log.text;
    const auto main = builtPicture("background_main.png");
    ASSERT_TRUE(main.isValid());
    const auto image = paintEditorOnly(editor);
    EXPECT_EQ(differingPixels(image, image.getBounds(), main, {}), 0);
}
TEST_F(EditorFixture, ARightClickOnAnyWidgetChangesNothingAndReachesTheEditorsMenu)
{
    editor.reset();
    auto recording = std::make_unique<MenuRecordingEditor>(processor);
    for (int slot = 1; slot <= 8; ++slot)
        setPlain(processor, "modslot" + juce::String(slot) + "_amount", 0.5f);
    const auto before = allValues();
    const int presetIndex = processor.getPresetManager().getCurrentPresetIndex();

    std::set<juce::String> zeroed;
    for (auto* w : widgetsOf(*recording))
    {
        SCOPED_TRACE(classNameOf(*w) + " " + w->getName().toStdString());
        const auto centre = w->getLocalBounds().getCentre().toFloat();
        const auto wasFx = recording->isShowingEffectsPage();
        recording->menuTargets.clear();
        // What JUCE does with a press: the widget's own handler, then the listeners (the editor) up the tree.
        for (const auto at : {centre, juce::Point<float>(1.0f, 1.0f), centre.withY(0.5f)})
        {
            const auto e = mouseEvent(*w, at, rightButton, at);
            w->mouseDown(e);
            recording->mouseDown(e);
            w->mouseDrag(mouseEvent(*w, at.translated(0.0f, -40.0f), rightButton, at, 1, true));
            w->mouseUp(mouseEvent(*w, at.translated(0.0f, -40.0f), rightButton, at, 1, true));
            w->mouseDoubleClick(mouseEvent(*w, at, rightButton, at, 2));
        }
        settleMessages();
        EXPECT_EQ(recording->isShowingEffectsPage(), wasFx);
        ASSERT_EQ(recording->menuTargets.size(), 3u);
        EXPECT_EQ(recording->menuTargets[0], w);
    }

    const auto after = allValues();
    for (const auto& [id, value] : before)
    {
        // The one exception: a modulation destination's right-click zeroes its slot's amount.
        if (id.endsWith("_amount") && id.startsWith("modslot"))
            EXPECT_FLOAT_EQ(after.at(id), param(processor, id).convertTo0to1(0.0f)) << id;
        else
            EXPECT_EQ(after.at(id), value) << id;
    }
    EXPECT_EQ(processor.getPresetManager().getCurrentPresetIndex(), presetIndex);
}

namespace
{
struct HostDisplayCounter : juce::AudioProcessorListener
{
    int programChanges = 0;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        programChanges += details.programChanged ? 1 : 0;
    }
};

void clickRow(QORVAudioProcessorEditor& editor, const char* id)
{
    auto* w = editor.getWidget(Qorv::Layout::findRow(id));
    ASSERT_NE(w, nullptr) << id;
    click(*w, 2.0f, 2.0f);
}
} // namespace

TEST_F(EditorFixture, PresetButtonsStepThroughThePresetsAndTellTheHost)
{
    HostDisplayCounter host;
    processor.addListener(&host);
    auto& presets = processor.getPresetManager();
    const int n = (int)presets.presets.size();
    ASSERT_GT(n, 2);

    clickRow(*editor, "preset_prev");
    EXPECT_EQ(presets.getCurrentPresetIndex(), n - 1);
    clickRow(*editor, "preset_next");
    clickRow(*editor, "preset_next");
    EXPECT_EQ(presets.getCurrentPresetIndex(), 1);
    EXPECT_EQ(host.programChanges, 3);

    setPlain(processor, "filter_cutoff", 500.0f);
    clickRow(*editor, "preset_init");
    EXPECT_EQ(presets.getCurrentPresetIndex(), 0);
    EXPECT_FLOAT_EQ(param(processor, "filter_cutoff").getValue(), param(processor, "filter_cutoff").getDefaultValue());
    EXPECT_EQ(host.programChanges, 4);
    processor.removeListener(&host);
}

TEST_F(EditorFixture, TheFxButtonSwitchesPagesAndBack)
{
    clickRow(*editor, "fx_toggle");
    EXPECT_TRUE(editor->isShowingEffectsPage());
    EXPECT_EQ(countShown(*editor), 54);
    clickRow(*editor, "fx_toggle");
    EXPECT_FALSE(editor->isShowingEffectsPage());
    EXPECT_EQ(countShown(*editor), 129);
}

TEST_F(EditorFixture, WavetableStepButtonsWrapOverTheBankWithOneGesturePerClick)
{
    setModes(1, 1);
    const int n = juce::jmin(processor.getWavetableBank().size(), 64);
    ASSERT_GT(n, 1);
    struct Case
    {
        const char* table;
        const char* button;
        float from, to;
    };
    const float last = (float)(n - 1);
    for (const auto& c :
         {Case{"osc1_wt_table", "osc1_wt_next", 0.0f, 1.0f}, Case{"osc1_wt_table", "osc1_wt_next", last, 0.0f},
          Case{"osc1_wt_table", "osc1_wt_prev", 0.0f, last}, Case{"osc2_wt_table", "osc2_wt_prev", 2.0f, 1.0f},
          Case{"osc2_wt_table", "osc2_wt_next", 63.0f, (float)(64 % n)},
          Case{"osc2_wt_table", "osc2_wt_prev", 63.0f, (float)(62 % n)}})
    {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.from));
        setPlain(processor, c.table, c.from);
        GestureCounter gestures(param(processor, c.table));
        clickRow(*editor, c.button);
        EXPECT_FLOAT_EQ(plainValue(processor, c.table), c.to);
        EXPECT_EQ(gestures.begins, 1);
        EXPECT_EQ(gestures.ends, 1);
        EXPECT_TRUE(gestures.insideGestureAtEveryChange);
    }
}

TEST_F(EditorFixture, TheABMarkerShowsTheEditorsSnapshotFlag)
{
    EXPECT_TRUE(editor->isSnapshotAActive());
    auto* marker = dynamic_cast<QorvABIndicator*>(editor->getWidget(Qorv::Layout::findRow("ab_indicator")));
    ASSERT_NE(marker, nullptr);
    bool clicks = true, childClicks = true;
    marker->getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    // Under the left half (A): the marker draws there after a tick and not under the right half.
    marker->timerCallback();
    const auto image = render(*marker);
    const auto lit = [](juce::Colour c) { return c.getAlpha() > 0; };
    EXPECT_GT(countPixels(image.getClippedImage({0, 0, 15, 14}), lit), 0);
    EXPECT_EQ(countPixels(image.getClippedImage({17, 0, 13, 14}), lit), 0);
}
