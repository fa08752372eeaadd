/*
 * Tests the right-press MIDI learn menu built over the processor's MidiLearnManager: which presses
 * ask for it, the entries it lists for an unmapped, mapped or armed parameter, what each chosen id
 * does, that learning armed from it binds the next controller a running processor receives, and
 * that a result arriving after its owner component is gone arms nothing. Entry ids seen here: 1
 * learn or re-learn, 2 clear, 3 the disabled mapping line, 4 the disabled waiting line, 5 cancel;
 * 0 changes nothing.
 */
#include "gui/menus/MenuTestSupport.h"

#include "gui/menus/MidiLearnMenu.h"
#include "support/SettingsTestHelpers.h"
#include "support/WidgetTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace QorvTest;

namespace
{
class MidiLearnMenu : public ::testing::Test
{
protected:
    // The settings file is deleted before and after each test so every test starts without saved
    // settings; the knob's part is added hidden and given no id, so the filter_cutoff expected for
    // a press on it can only come from the knob above it.
    void SetUp() override
    {
        expectedSettingsFile().deleteFile();
        editor.setBounds(0, 0, 1280, 853);
        knob.setComponentID("filter_cutoff");
        knob.addChildComponent(knobPart);
        nameDisplay.setComponentID("preset_name");
        for (auto* c : {&knob, &nameDisplay, &plain})
            editor.addAndMakeVisible(c);
    }
    void TearDown() override { expectedSettingsFile().deleteFile(); }

    juce::String nameOf(const juce::String& id) { return param(processor, id).getName(64); }

    QORVAudioProcessor processor;
    MidiLearnManager& learn = processor.getMidiLearn();
    juce::Component editor, knob, knobPart, nameDisplay, plain, elsewhere;
    // Declared after learn, processor and editor, which it is built from; members initialise in
    // declaration order.
    Qorv::Menus::MidiLearnMenu menu{learn, processor.getParameterTree(), editor};
};
} // namespace

TEST_F(MidiLearnMenu, OnlyARightPressOnAParameterControlAsksForTheMenu)
{
    // Given the knob's id but not added to the editor, so a press there shows that the id alone
    // does not ask for the menu.
    elsewhere.setComponentID("filter_cutoff");
    struct Case
    {
        const char* what;
        juce::Component* target;
        juce::ModifierKeys mods;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"right press on the knob", &knob, rightButton, "filter_cutoff"},
        {"right press on a part of the knob", &knobPart, rightButton, "filter_cutoff"},
        {"left press on the knob", &knob, leftButton, ""},
        {"right press on the preset name", &nameDisplay, rightButton, ""},
        {"right press on a widget without identifier", &plain, rightButton, ""},
        {"right press on the background", &editor, rightButton, ""},
        {"right press outside the editor", &elsewhere, rightButton, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menu.parameterForPress(mouseEvent(*c.target, {2, 2}, c.mods, {2, 2})), c.expected) << c.what;
}

TEST_F(MidiLearnMenu, UnmappedAndMappedMenus)
{
    EXPECT_EQ(itemsOf(menu.buildMenu("filter_cutoff")),
              (std::vector<MenuItem>{header(nameOf("filter_cutoff")), item(1, "Learn MIDI CC")}));

    learn.assignCC(74, "filter_cutoff");
    const auto mapped = itemsOf(menu.buildMenu("filter_cutoff"));
    EXPECT_EQ(mapped, (std::vector<MenuItem>{header(nameOf("filter_cutoff")), item(3, "Mapped to CC 74", false),
                                             separator(), item(1, "Re-Learn MIDI CC"), item(2, "Clear MIDI Mapping")}));
    std::set<int> ids;
    for (const auto& i : mapped)
        if (i.kind == MenuItem::Kind::item)
        {
            // Every selectable entry has a non-zero id and none is used twice.
            EXPECT_TRUE(i.id != 0 && ids.insert(i.id).second) << i;
        }

    // An unknown parameter's header falls back to its id.
    EXPECT_EQ(itemsOf(menu.buildMenu("no_such_parameter")).front(), header("no_such_parameter"));

    struct Step
    {
        int itemId;
        int ccAfter;
        bool learning;
    };
    // 0 leaves CC 74 and no arm; 2 clears the mapping (-1); 1 then arms learning, still unmapped.
    for (const auto& step : {Step{0, 74, false}, Step{2, -1, false}, Step{1, -1, true}})
    {
        menu.menuResultCallback("filter_cutoff")(step.itemId);
        EXPECT_EQ(learn.getCCForParameter("filter_cutoff"), step.ccAfter) << step.itemId;
        EXPECT_EQ(learn.isLearning(), step.learning) << step.itemId;
    }
    // Armed now: the menu offers the way back rather than another arm.
    EXPECT_EQ(itemsOf(menu.buildMenu("filter_cutoff")).back(), item(5, "Cancel learning"));
}

TEST_F(MidiLearnMenu, AnArmedParameterShowsItWaitsAndCancelDisarms)
{
    const auto waiting = item(4, "Waiting for a controller...", false);
    const auto cancel = item(5, "Cancel learning");
    learn.assignCC(74, "filter_resonance");

    struct Case
    {
        const char* armed;
        const char* shown;
        std::vector<MenuItem> items;
    };
    const std::vector<Case> cases{
        {"filter_cutoff", "filter_cutoff", {header(nameOf("filter_cutoff")), waiting, cancel}},
        {"filter_resonance",
         "filter_resonance",
         {header(nameOf("filter_resonance")), item(3, "Mapped to CC 74", false), separator(), waiting, cancel,
          item(2, "Clear MIDI Mapping")}},
        // Another parameter's arm changes nothing in this one's menu.
        {"filter_resonance", "filter_cutoff", {header(nameOf("filter_cutoff")), item(1, "Learn MIDI CC")}},
        {"", "filter_cutoff", {header(nameOf("filter_cutoff")), item(1, "Learn MIDI CC")}},
    };
    for (const auto& c : cases)
    {
        // Disarms before each case so only the case's own arm is active; an empty armed string
        // leaves nothing armed.
        learn.stopLearning();
        if (*c.armed != 0)
            learn.startLearning(c.armed);
        EXPECT_EQ(itemsOf(menu.buildMenu(c.shown)), c.items) << c.armed << " armed, menu of " << c.shown;
    }

    // Cancel disarms and keeps the mapping; a cancel chosen in a menu opened before another control was armed
    // leaves that arm alone.
    learn.startLearning("filter_resonance");
    menu.menuResultCallback("filter_resonance")(cancel.id);
    EXPECT_FALSE(learn.isLearning());
    EXPECT_EQ(learn.getCCForParameter("filter_resonance"), 74);
    // Entry 3 of the cancelled parameter's menu is Re-Learn again, after the header, the mapping
    // line and the separator.
    EXPECT_EQ(itemsOf(menu.buildMenu("filter_resonance"))[3], item(1, "Re-Learn MIDI CC"));

    learn.startLearning("filter_cutoff");
    // Cancel from the resonance menu while cutoff is armed leaves cutoff's arm in place.
    menu.menuResultCallback("filter_resonance")(cancel.id);
    EXPECT_EQ(learn.getLearnParameterID(), "filter_cutoff");
}

TEST_F(MidiLearnMenu, LearningArmedFromTheMenuBindsTheNextControllerOfARunningProcessor)
{
    processor.prepareToPlay(48000.0, 64);
    std::atomic<bool> running{true};
    // An audio thread feeds blocks of 64 samples, each with CC 21 at value 90 on channel 1, about
    // every millisecond until told to stop.
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 64);
            while (running)
            {
                juce::MidiBuffer midi;
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 21, 90), 0);
                buffer.clear();
                processor.processBlock(buffer, midi);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

    // Id 1 arms learning for resonance from this thread while blocks keep arriving.
    menu.handleMenuResult("filter_resonance", 1);
    // A minute only ends a hang; the binding arrives within a few blocks.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Pumps messages while waiting until resonance is mapped or the minute passes;
    // getCCForParameter is below zero while unmapped.
    while (learn.getCCForParameter("filter_resonance") < 0 && std::chrono::steady_clock::now() < giveUp)
    {
        pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The flag must drop before join, or the audio loop never ends.
    running = false;
    audio.join();

    EXPECT_EQ(learn.getCCForParameter("filter_resonance"), 21);
    EXPECT_FALSE(learn.isLearning());
    // Entry 1 after the header now shows the learned controller.
    EXPECT_EQ(itemsOf(menu.buildMenu("filter_resonance"))[1], item(3, "Mapped to CC 21", false));
}

TEST_F(MidiLearnMenu, AResultAfterTheEditorIsGoneArmsNothing)
{
    auto owner = std::make_unique<juce::Component>();
    Qorv::Menus::MidiLearnMenu shortLived(learn, processor.getParameterTree(), *owner);
    auto callback = shortLived.menuResultCallback("filter_cutoff");
    // The owner is destroyed before the callback runs; id 1 would otherwise arm learning.
    owner.reset();
    callback(1);
    EXPECT_FALSE(learn.isLearning());
}
