/*
 * Tests the parameter controls (knobs, sliders, levers, step selectors, toggles and an LED), each
 * made by its factory over a processor's parameter tree with solid-colour pictures. everyKind
 * lists one parameter per kind with its bounds and a starting value. Tests run each kind through
 * presses with the menu button, through an unbound identifier, and through every control row of
 * the editor layout. Further tests cover the action button's callback and how mode attachments and
 * controls receive changes made on other threads, which arrive only when messages are pumped.
 */
#include "gui/widgets/QorvControls.h"

#include "gui/layout/EditorLayout.h"
#include "support/WidgetTestHelpers.h"

#include <gtest/gtest.h>

using namespace QorvTest;

namespace
{
// Solid pictures in distinct colours, so a lever drawing a different state changes the rendered
// pixels.
struct Pictures
{
    juce::Image pointer = solidImage(4, 14, juce::Colours::white);
    juce::Image thumb = solidImage(19, 20, juce::Colours::white);
    juce::Image nine = solidImage(30, 30, juce::Colours::red);
    juce::Image twelve = solidImage(30, 30, juce::Colours::green);
    juce::Image three = solidImage(30, 30, juce::Colours::blue);
};

// One control kind: its factory, a parameter it binds to, its bounds and a value set beforehand.
struct Control
{
    const char* kind;
    std::function<std::unique_ptr<juce::Component>(juce::AudioProcessorValueTreeState&, const juce::String&,
                                                   const Pictures&)>
        make;
    const char* id;
    juce::Rectangle<int> bounds;
    float start; // plain value set before the control is made
};

const std::vector<Control>& everyKind()
{
    using Tree = juce::AudioProcessorValueTreeState;
    // Built once on the first call and reused by every test.
    static const std::vector<Control> controls{
        {"knob",
         [](Tree& t, const juce::String& id, const Pictures& p) { return makeKnob(t, id, &p.pointer); },
         "osc1_level",
         {0, 0, 39, 39},
         0.3f},
        {"slider",
         [](Tree& t, const juce::String& id, const Pictures& p) { return makeSlider(t, id, &p.thumb); },
         "amp_sustain",
         {0, 0, 21, 102},
         0.3f},
        {"lever",
         [](Tree& t, const juce::String& id, const Pictures& p) { return makeLever(t, id, &p.nine, &p.three); },
         "osc1_unison_phase",
         {0, 0, 31, 32},
         1.0f},
        {"three-state lever",
         [](Tree& t, const juce::String& id, const Pictures& p)
         { return makeThreeStateLever(t, id, &p.nine, &p.three, &p.twelve); },
         "amp_curve",
         {0, 0, 30, 29},
         2.0f},
        {"step selector",
         [](Tree& t, const juce::String& id, const Pictures&) { return makeStepSelector(t, id); },
         "osc1_octave",
         {0, 0, 58, 14},
         1.0f},
        {"sync selector",
         [](Tree& t, const juce::String& id, const Pictures&) { return makeSyncRateSelector(t, id); },
         "lfo1_rate_sync",
         {0, 0, 58, 14},
         7.0f},
        {"toggle",
         [](Tree& t, const juce::String& id, const Pictures&)
         { return makeToggleButtonWithValues(t, id, juce::Colours::red, 0.5f, 0.0f, 1.0f); },
         "lfo1_sync_enabled",
         {0, 0, 50, 24},
         1.0f},
        {"LED",
         [](Tree& t, const juce::String& id, const Pictures&)
         { return std::make_unique<QorvLed>(t, id, juce::Colours::red); },
         "ring_enabled",
         {0, 0, 18, 15},
         1.0f},
    };
    return controls;
}

// Presses with the menu button at several places, a drag with it across the whole control, and a double-click.
void useTheMenuButton(juce::Component& control)
{
    // Floats, so the positions below reach the edges and midpoints of a control of any size.
    const auto w = (float)control.getWidth(), h = (float)control.getHeight();
    for (const auto& [x, y] : {std::pair{1.0f, 1.0f}, {w / 2, h / 2}, {w - 1, h - 1}, {w / 2, 0.0f}, {w / 2, h - 1}})
        click(control, x, y, rightButton);
    // The drags run 300 px past the top and bottom, further than any listed control's height.
    drag(control, {w / 2, h - 1}, {w / 2, -300.0f}, rightButton);
    drag(control, {w / 2, 0.0f}, {w / 2, 300.0f}, rightButton);
    doubleClick(control, w / 2, h / 2, rightButton);
}
} // namespace

TEST(QorvControls, MenuButtonNeverChangesAValue)
{
    for (const auto& c : everyKind())
    {
        SCOPED_TRACE(c.kind);
        // A fresh processor for each kind, so each starts from its defaults plus its own start
        // value.
        QORVAudioProcessor processor;
        Pictures pictures;
        setPlain(processor, c.id, c.start);
        auto control = c.make(processor.getParameterTree(), c.id, pictures);
        control->setBounds(c.bounds);
        // A left press first, so a drag state left over from it could show.
        click(*control, (float)c.bounds.getWidth() / 2, (float)c.bounds.getHeight() / 2);
        const float before = plainValue(processor, c.id);
        const auto pixelsBefore = render(*control);
        // Attached after the left press, so only the menu button's events would be counted.
        GestureCounter gestures(param(processor, c.id));

        useTheMenuButton(*control);

        EXPECT_EQ(plainValue(processor, c.id), before);
        EXPECT_EQ(gestures.begins, 0);
        EXPECT_EQ(gestures.changes, 0);
        // The pixels must match too, so the control shows no pressed or dragged look.
        EXPECT_TRUE(samePixels(render(*control), pixelsBefore));
    }
}

TEST(QorvControls, AnIdentifierThatNamesNoParameterBindsNothing)
{
    for (const auto& c : everyKind())
    {
        SCOPED_TRACE(c.kind);
        QORVAudioProcessor processor;
        Pictures pictures;
        // The whole parameter state as XML, compared after the clicks to show nothing in the tree
        // moved.
        const auto stateBefore = processor.getParameterTree().copyState().toXmlString();
        auto control = c.make(processor.getParameterTree(), "no_such_parameter", pictures);
        control->setBounds(c.bounds);
        EXPECT_EQ(control->getComponentID(), "no_such_parameter");
        // An unbound control has an empty tooltip.
        EXPECT_EQ(dynamic_cast<juce::SettableTooltipClient&>(*control).getTooltip(), juce::String());

        const auto pixelsBefore = render(*control);
        const auto w = (float)c.bounds.getWidth(), h = (float)c.bounds.getHeight();
        click(*control, 1.0f, 1.0f);
        click(*control, w - 1, h / 2);
        drag(*control, {w / 2, h - 1}, {w / 2, -300.0f});
        doubleClick(*control, w / 2, h / 2);

        // It keeps drawing its default and changes nothing anywhere.
        EXPECT_TRUE(samePixels(render(*control), pixelsBefore));
        EXPECT_EQ(processor.getParameterTree().copyState().toXmlString(), stateBefore);
        // An unbound slider keeps the value 0.
        if (auto* slider = dynamic_cast<juce::Slider*>(control.get()))
        {
            EXPECT_EQ(slider->getValue(), 0.0);
        }
    }
}

TEST(QorvControls, EveryControlOfTheLayoutBindsToItsParameter)
{
    using namespace Qorv::Layout;
    QORVAudioProcessor processor;
    Pictures pictures;
    auto& tree = processor.getParameterTree();
    int made = 0;
    for (const auto& row : rows)
    {
        const juce::String id(std::string(row.id));
        SCOPED_TRACE(id);
        const auto& a = row.args;
        std::unique_ptr<juce::Component> control;
        // Maps each layout widget kind to its factory; the knob pointer, lever state count,
        // formatter and toggle values come from the row's arguments.
        switch (row.widget)
        {
            case Widget::Knob:
                control = makeKnob(tree, id, a.pointer == Pointer::large ? &pictures.twelve : &pictures.pointer);
                break;
            case Widget::Slider:
                control = makeSlider(tree, id, &pictures.thumb);
                break;
            case Widget::Lever:
                control = a.states == 3
                              ? makeThreeStateLever(tree, id, &pictures.nine, &pictures.three, &pictures.twelve)
                              : makeLever(tree, id, &pictures.nine, &pictures.three);
                break;
            case Widget::StepSelector:
                control =
                    a.formatter == Formatter::syncRate ? makeSyncRateSelector(tree, id) : makeStepSelector(tree, id);
                break;
            case Widget::ToggleButton:
                control =
                    makeToggleButtonWithValues(tree, id, juce::Colour(a.colour), a.threshold, a.offValue, a.onValue);
                break;
            case Widget::Led:
                control = std::make_unique<QorvLed>(tree, id, juce::Colour(a.colour));
                break;
            default:
                // Live widgets and any other kinds are not parameter controls here.
                continue;
        }
        ++made;
        auto* parameter = tree.getParameter(id);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(control->getComponentID(), id);
        EXPECT_EQ(dynamic_cast<juce::SettableTooltipClient&>(*control).getTooltip(), parameter->getName(64));
        // The part of the type's name from its first "Qorv" on must equal the layout's class name
        // for the row, so the factory built the kind the layout names.
        EXPECT_EQ(std::string(className(row.widget)),
                  juce::String(typeid(*control).name()).fromFirstOccurrenceOf("Qorv", true, false).toStdString());
    }
    EXPECT_EQ(made, 114); // 64 knobs, 12 sliders, 9 levers, 18 step selectors, 10 toggles, 1 LED
}

TEST(QorvActionButton, ALeftPressCallsBackOnceAndTheMenuButtonNever)
{
    int calls = 0;
    auto button = std::make_unique<QorvActionButton>([&calls] { ++calls; });
    button->setBounds(0, 0, 13, 14);
    // Neither a right click nor a right double-click calls back.
    click(*button, 6.0f, 7.0f, rightButton);
    doubleClick(*button, 6.0f, 7.0f, rightButton);
    EXPECT_EQ(calls, 0);
    click(*button, 6.0f, 7.0f);
    EXPECT_EQ(calls, 1);
    // The button draws nothing.
    EXPECT_TRUE(isBlank(render(*button)));

    QorvActionButton empty(nullptr);
    empty.setBounds(0, 0, 10, 10);
    // A button with no callback takes a left click.
    click(empty, 5.0f, 5.0f);
}

TEST(QorvActionButton, ACallbackMayDestroyItsOwnButton)
{
    // As when a click closes the window: the button must touch nothing of itself after calling back.
    std::unique_ptr<QorvActionButton> button;
    int calls = 0;
    // The callback destroys the very button that calls it.
    button = std::make_unique<QorvActionButton>(
        [&]
        {
            ++calls;
            button.reset();
        });
    button->setBounds(0, 0, 13, 14);
    // A press alone calls back, with no release needed.
    button->mouseDown(mouseEvent(*button, {6.0f, 7.0f}, leftButton, {6.0f, 7.0f}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(button, nullptr);
}

TEST(QorvControls, ModeAttachmentsCallTheEditorWithThePlainMode)
{
    struct FakeEditor
    {
        std::vector<float> osc1, osc2;
        void onOsc1ModeChanged(float mode) { osc1.push_back(mode); }
        void onOsc2ModeChanged(float mode) { osc2.push_back(mode); }
    } editor;
    QORVAudioProcessor processor;
    setPlain(processor, "osc2_mode", 1.0f);
    auto first = makeOsc1ModeAttachment(param(processor, "osc1_mode"), editor);
    auto second = makeOsc2ModeAttachment(param(processor, "osc2_mode"), editor);
    EXPECT_TRUE(editor.osc1.empty());
    // The initial updates pass the current plain modes: 0 for osc1, and 1 for osc2 as set above.
    // The later write then adds 1 to osc1.
    first->sendInitialUpdate();
    second->sendInitialUpdate();
    setPlain(processor, "osc1_mode", 1.0f);
    EXPECT_EQ(editor.osc1, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(editor.osc2, (std::vector<float>{1.0f}));

    // A change from another thread arrives on the message thread, and never after the attachment is gone.
    std::thread([&] { param(processor, "osc2_mode").setValueNotifyingHost(0.0f); }).join();
    // Until messages are pumped, the editor sees nothing from the other thread.
    pumpMessages();
    EXPECT_EQ(editor.osc2, (std::vector<float>{1.0f, 0.0f}));
    std::thread([&] { param(processor, "osc2_mode").setValueNotifyingHost(1.0f); }).join();
    // Destroyed with a change still queued; pumping must not deliver it, so osc2 keeps two
    // entries.
    second.reset();
    pumpMessages();
    EXPECT_EQ(editor.osc2.size(), 2u);
}

TEST(QorvControls, ChangesFromOtherThreadsReachControlsOnTheMessageThread)
{
    QORVAudioProcessor processor;
    auto toggle = makeToggleButtonWithValues(processor.getParameterTree(), "lfo2_sync_enabled", juce::Colours::red,
                                             0.5f, 0.0f, 1.0f);
    toggle->setBounds(0, 0, 50, 24);
    std::thread([&] { param(processor, "lfo2_sync_enabled").setValueNotifyingHost(1.0f); }).join();
    // The change is queued but not yet applied.
    EXPECT_FALSE(toggle->isOn());
    pumpMessages();
    EXPECT_TRUE(toggle->isOn());

    // A control destroyed with a change still queued for it is simply not called.
    std::thread([&] { param(processor, "lfo2_sync_enabled").setValueNotifyingHost(0.0f); }).join();
    toggle.reset();
    pumpMessages();
}
