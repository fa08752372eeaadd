#include "gui/PluginEditor.h"

#include "core/processor/EditorFactory.h"
#include "core/processor/PluginProcessor.h"
#include "foundation/UserFolders.h"
#include "gui/art/EditorArt.h"
#include "gui/art/PictureManifest.h"
#include "gui/feeds/DisplayFeeds.h"
#include "gui/look/QorvFonts.h"
#include "gui/menus/MidiLearnMenu.h"
#include "gui/menus/PresetMenu.h"
#include "gui/menus/PresetSaving.h"
#include "gui/menus/SettingsMenu.h"
#include "gui/menus/Tooltips.h"
#include "gui/menus/WavetableMenu.h"
#include "gui/widgets/QorvChoiceControls.h"
#include "gui/widgets/QorvControls.h"
#include "gui/widgets/QorvEffectViews.h"
#include "gui/widgets/QorvIndicators.h"
#include "gui/widgets/QorvModSlots.h"
#include "gui/widgets/QorvViewClock.h"
#include "gui/widgets/QorvVisualisers.h"
#include "parameters/ParameterChoices.h"

namespace Layout = Qorv::Layout;
using Layout::Widget;

namespace
{
juce::String idOf(std::string_view id)
{
    return juce::String(id.data(), id.size());
}
} // namespace

QORVAudioProcessorEditor::QORVAudioProcessorEditor(QORVAudioProcessor& processor)
    : QORVAudioProcessorEditor(processor, Qorv::getAssetsDirectory())
{
}

QORVAudioProcessorEditor::QORVAudioProcessorEditor(QORVAudioProcessor& processor, const juce::File& assetsFolder,
                                                   Qorv::Menus::Dialogs given)
    : juce::AudioProcessorEditor(processor), audioProcessor(processor)
{
    loadAssets(assetsFolder);
    // Every press inside the editor, on any widget, also reaches mouseDown: the right-click menu is the editor's.
    addMouseListener(this, true);

    for (size_t i = 0; i < Layout::rows.size(); ++i)
    {
        if ((widgets[i] = createWidget(Layout::rows[i])) != nullptr)
            addAndMakeVisible(*widgets[i]);
        backdropRows[i] = dynamic_cast<QorvBackdropView*>(widgets[i].get()) != nullptr && standsAlone(i);
    }
    // The live views tick together, in the frames the window paints anyway.
    viewClock = std::make_unique<QorvViewClock>(*this);
    for (auto& widget : widgets)
        if (auto* view = dynamic_cast<juce::Timer*>(widget.get()))
            viewClock->take(*view);

    osc1ModeAttachment = attachOscillatorMode("osc1_mode", 1);
    osc2ModeAttachment = attachOscillatorMode("osc2_mode", 2);
    if (osc1ModeAttachment != nullptr)
        osc1ModeAttachment->sendInitialUpdate();
    if (osc2ModeAttachment != nullptr)
        osc2ModeAttachment->sendInitialUpdate();

    namespace Menus = Qorv::Menus;
    const auto dialogs = Menus::Dialogs::orJuceWindows(std::move(given), this);
    auto& tree = audioProcessor.getParameterTree();
    auto& presets = audioProcessor.getPresetManager();
    presetBrowser = std::make_unique<Menus::PresetBrowser>(audioProcessor, presets, *this, dialogs);
    presetSaver = std::make_unique<Menus::PresetSaver>(presets, *this, dialogs);
    const auto tableNames = audioProcessor.getWavetableBank().getTableNames();
    osc1Tables = std::make_unique<Menus::WavetableBrowser>(tree, tableNames, "osc1_wt_table", *this, dialogs);
    osc2Tables = std::make_unique<Menus::WavetableBrowser>(tree, tableNames, "osc2_wt_table", *this, dialogs);
    // Both snapshots are the sound as the instance's first window opens; a window opened later finds them as the
    // last one left them.
    audioProcessor.getAbSnapshots().takeIfNotTaken();
    midiLearnMenu = std::make_unique<Menus::MidiLearnMenu>(audioProcessor.getMidiLearn(), tree, *this, dialogs);

    setResizable(false, false);
    setSize(editorWidth, editorHeight);
    updatePageVisibility();

    // The tooltip window is the editor's last child, above every widget; none at all while the user has them off.
    tooltips = std::make_unique<Menus::TooltipSwitch>(*this);
    setTooltipsEnabled(Menus::TooltipSwitch::readSetting());
    tooltips->setEditorShown(viewClock->isShown());
    viewClock->onShownChanged = [this](bool shown) { tooltips->setEditorShown(shown); };
    settingsMenu = std::make_unique<Menus::SettingsMenu>(audioProcessor, presets, *tooltips, *this, dialogs);
}

QORVAudioProcessorEditor::~QORVAudioProcessorEditor()
{
    // The tooltips go before the clock that would tell them.
    viewClock->onShownChanged = nullptr;
}

juce::String QORVAudioProcessorEditor::missingBackgroundText()
{
    return juce::String::fromUTF8("Background failed to load \xe2\x80\x94 check Assets path");
}

void QORVAudioProcessorEditor::loadAssets(const juce::File& assetsFolder)
{
    static_assert(Qorv::Art::pictureFiles.size() == numPictures);
    // A picture left out (missing, damaged, foreign) stays invalid, which the widgets and paint() simply do not draw;
    // the log says which file and why, as the window alone cannot.
    const auto verified = Qorv::Art::loadVerifiedPictures(assetsFolder);
    for (const auto& [name, problem] : verified.problems)
        juce::Logger::writeToLog("QORV: " + problem);
    for (size_t i = 0; i < pictures.size(); ++i)
        if (const auto found = verified.pictures.find(Qorv::Art::pictureFiles[i]); found != verified.pictures.end())
            pictures[i] = found->second;
}

std::unique_ptr<juce::ParameterAttachment> QORVAudioProcessorEditor::attachOscillatorMode(const juce::String& id,
                                                                                          int oscillator)
{
    auto* parameter = audioProcessor.getParameterTree().getParameter(id);
    if (parameter == nullptr)
        return nullptr;
    // The attachment owns the callback and is destroyed before the widgets; a change from another thread reaches
    // it asynchronously on the message thread, and is cancelled with it.
    if (oscillator == 1)
        return makeOsc1ModeAttachment(*parameter, *this);
    return makeOsc2ModeAttachment(*parameter, *this);
}

std::unique_ptr<juce::Component> QORVAudioProcessorEditor::createWidget(const Layout::Row& row)
{
    auto& tree = audioProcessor.getParameterTree();
    const Qorv::Feeds::ProcessorFeeds feeds(audioProcessor);
    const auto& a = row.args;
    const auto id = idOf(row.id);
    const auto read = [&a](size_t i) { return idOf(a.reads[i]); };
    const juce::Colour colour(a.colour);
    const juce::Component::SafePointer<QORVAudioProcessorEditor> safe(this);
    // Widget callbacks reach the editor only while it exists.
    const auto call = [safe](void (QORVAudioProcessorEditor::*action)())
    {
        return [safe, action]
        {
            if (auto* editor = safe.getComponent())
                (editor->*action)();
        };
    };

    std::unique_ptr<juce::Component> widget;
    switch (row.widget)
    {
        case Widget::Knob:
            widget =
                makeKnob(tree, id, picture(a.pointer == Layout::Pointer::large ? knobIndicatorLarge : knobIndicator));
            break;
        case Widget::Slider:
            widget = makeSlider(tree, id, picture(sliderThumb));
            break;
        case Widget::Lever:
            if (a.states == 3)
                widget =
                    makeThreeStateLever(tree, id, picture(lever9oclock), picture(lever3oclock), picture(lever12oclock));
            else
                widget = makeLever(tree, id, picture(lever9oclock), picture(lever3oclock));
            break;
        case Widget::StepSelector:
            widget = a.formatter == Layout::Formatter::syncRate ? makeSyncRateSelector(tree, id)
                                                                : makeStepSelector(tree, id);
            break;
        case Widget::ToggleButton:
            widget = makeToggleButtonWithValues(tree, id, colour, a.threshold, a.offValue, a.onValue);
            break;
        case Widget::Led:
            widget = std::make_unique<QorvLed>(tree, id, colour);
            break;
        case Widget::ChoiceButton:
            widget = makeChoiceButton(tree, id, a.choice);
            break;
        case Widget::Dropdown:
            widget = std::make_unique<QorvDropdown>(tree, id, Qorv::choiceLabels<Qorv::FilterType>());
            break;
        case Widget::WaveDropdown:
            // The shapes in the parameter's order; the sine needs no picture, the background prints its tile.
            widget = makeLfoShapeDropdown(tree, id, Qorv::choiceLabels<Qorv::LfoShape>(),
                                          {nullptr, picture(triangleWav), picture(rampUpWav), picture(rampDownWav),
                                           picture(squareWav), picture(snhWav), picture(noiseWav)});
            break;
        case Widget::ModSource:
            widget = std::make_unique<QorvModSource>(tree, id, Qorv::choiceLabels<Qorv::ModSource>(), "SOURCE");
            break;
        case Widget::ModDest:
        {
            auto dest = std::make_unique<QorvModDest>(tree, id, read(0), Qorv::choiceLabels<Qorv::ModDestination>(),
                                                      "DESTINATION");
            dest->setBackgroundImage(pictures[backgroundMain], juce::Colour(Qorv::Art::keyColour));
            widget = std::move(dest);
            break;
        }
        case Widget::ActionButton:
        {
            std::function<void()> onClick;
            switch (a.action)
            {
                case Layout::Action::previousPreset:
                    onClick = call(&QORVAudioProcessorEditor::onPrevPresetClicked);
                    break;
                case Layout::Action::nextPreset:
                    onClick = call(&QORVAudioProcessorEditor::onNextPresetClicked);
                    break;
                case Layout::Action::initialisePatch:
                    onClick = call(&QORVAudioProcessorEditor::onInitPatchClicked);
                    break;
                case Layout::Action::savePreset:
                    onClick = call(&QORVAudioProcessorEditor::onSavePresetClicked);
                    break;
                case Layout::Action::swapSnapshots:
                    onClick = call(&QORVAudioProcessorEditor::onABSwapClicked);
                    break;
                case Layout::Action::toggleEffectsPage:
                    onClick = call(&QORVAudioProcessorEditor::onFxToggleClicked);
                    break;
                case Layout::Action::openSettings:
                    onClick = call(&QORVAudioProcessorEditor::onSettingsClicked);
                    break;
                case Layout::Action::stepWavetable:
                    onClick = [safe, table = read(0), step = a.step]
                    {
                        if (auto* editor = safe.getComponent())
                            editor->onWavetableStepClicked(table, step);
                    };
                    break;
                default:
                    break;
            }
            widget = std::make_unique<QorvActionButton>(std::move(onClick));
            break;
        }
        case Widget::TextDisplay:
        {
            auto display = std::make_unique<QorvTextDisplay>(feeds.textFeed(a.feed, read(0)), colour, a.fontHeight,
                                                             a.refreshPerSecond);
            if (a.action == Layout::Action::presetBrowser)
                display->onClick = call(&QORVAudioProcessorEditor::onPresetNameClicked);
            else if (a.action == Layout::Action::wavetableBrowser)
                display->onClick = [safe, table = read(0), shown = juce::Component::SafePointer(display.get())]
                {
                    if (auto* editor = safe.getComponent())
                        if (auto* target = shown.getComponent())
                            editor->onWavetableNameClicked(table, *target);
                };
            widget = std::move(display);
            break;
        }
        case Widget::MidiLed:
            widget = std::make_unique<QorvMidiLed>(feeds.midiActive());
            break;
        case Widget::CpuBar:
            widget = std::make_unique<QorvCpuBar>(feeds.cpuLoad());
            break;
        case Widget::Heartbeat:
            widget = std::make_unique<QorvHeartbeat>(feeds.outputLevel());
            break;
        case Widget::ABIndicator:
            widget = std::make_unique<QorvABIndicator>(
                [safe]
                {
                    auto* editor = safe.getComponent();
                    return editor == nullptr || editor->isSnapshotAActive();
                });
            break;
        case Widget::Meter:
            widget = makeMeter(feeds.outputLevel(), a.lowDb, a.highDb, colour);
            break;
        case Widget::Oscilloscope:
            widget = makeOscilloscope(feeds.scopeWritePosition(), feeds.scopeSample());
            break;
        case Widget::LogoGlitch:
            widget = makeLogoGlitch();
            break;
        case Widget::WavetableViz:
            widget = makeWavetableViz(audioProcessor.getWavetableBank(), tree, read(0), read(1));
            break;
        case Widget::ReverbDecay:
            widget = makeReverbDecay(tree);
            break;
        case Widget::ChorusLFOVis:
            widget = makeChorusLFOVis(tree);
            break;
        case Widget::DelayTaps:
            widget = makeDelayTaps(tree);
            break;
        case Widget::DriveCurve:
            widget = makeDriveCurve(tree);
            break;
    }

    // The rows without a parameter carry the layout's tooltip; the bound ones keep their parameter's name.
    if (!row.tooltip.empty())
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*>(widget.get()))
            tip->setTooltip(idOf(row.tooltip));
    return widget;
}

juce::Component* QORVAudioProcessorEditor::getWidget(int row) const
{
    return juce::isPositiveAndBelow(row, Layout::numRows) ? widgets[(size_t)row].get() : nullptr;
}

int QORVAudioProcessorEditor::getTickPeriodMs(int row) const
{
    auto* timer = dynamic_cast<const juce::Timer*>(getWidget(row));
    if (timer == nullptr)
        return 0;
    // Only the window's frame clock counts: a view left on a timer of its own would wake the message thread apart
    // from the frames the window paints anyway.
    return viewClock->periodOf(*timer);
}

//==============================================================================
namespace
{
// Draws a picture stretched over an area of the editor. A picture of exactly the area's size (as drawn for it) is
// laid as an image fill over the parts being repainted: a plain image draw would first build a coverage table of
// the whole picture, every frame, however small the repainted parts.
void drawPicture(juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area)
{
    if (picture.getBounds() == area.withZeroOrigin())
    {
        const juce::Graphics::ScopedSaveState state(g);
        g.setTiledImageFill(picture, area.getX(), area.getY(), 1.0f);
        g.fillRect(area);
        return;
    }
    g.drawImage(picture, area.toFloat(), juce::RectanglePlacement::stretchToFit);
}
} // namespace

void QORVAudioProcessorEditor::paint(juce::Graphics& g)
{
    const auto& background = pictures[showFxPage ? backgroundFx : backgroundMain];
    if (background.isValid())
    {
        drawPicture(g, background, getLocalBounds());
    }
    else
    {
        g.fillAll(juce::Colour(0xff000000));
        g.setColour(juce::Colour(0xffff0000));
        g.setFont(Qorv::Fonts::sans(16.0f));
        g.drawText(missingBackgroundText(), getLocalBounds(), juce::Justification::centred, true);
    }

    if (showFxPage)
        return;
    // The panels lie behind the wavetable widgets, which are children and paint later.
    const auto drawPanel = [&g](const juce::Image& panel, const Layout::Rect& r)
    {
        if (panel.isValid())
            drawPicture(g, panel, {r.x, r.y, r.w, r.h});
    };
    if (osc1Mode == 1)
        drawPanel(pictures[osc1WtBg], Layout::osc1WavetablePanel);
    if (osc2Mode == 1)
        drawPanel(pictures[osc2WtBg], Layout::osc2WavetablePanel);
}

void QORVAudioProcessorEditor::resized()
{
    // Fixed places: the window is never resized, and the table's rectangles are editor coordinates.
    for (size_t i = 0; i < widgets.size(); ++i)
        if (auto* widget = widgets[i].get())
        {
            const auto& r = Layout::rows[i].bounds;
            widget->setBounds(r.x, r.y, r.w, r.h);
        }
}

void QORVAudioProcessorEditor::updatePageVisibility()
{
    for (size_t i = 0; i < widgets.size(); ++i)
        if (auto* widget = widgets[i].get())
            widget->setVisible(Layout::isShown(Layout::rows[i], showFxPage, osc1Mode, osc2Mode));
    // The editor's own painting covers it whole (the picture, or black behind the message), unless the picture
    // lets the window show through.
    const auto& background = pictures[showFxPage ? backgroundFx : backgroundMain];
    setOpaque(!background.isValid() || !background.hasAlphaChannel());
    updateBackdrops();
}

bool QORVAudioProcessorEditor::standsAlone(size_t row) const
{
    // Another widget shown with it, under or over it, would be hidden by its opaque copy or drawn over by it.
    const auto areaOf = [](const Layout::Row& r)
    { return juce::Rectangle<int>(r.bounds.x, r.bounds.y, r.bounds.w, r.bounds.h); };
    const auto& view = Layout::rows[row];
    const auto shownTogether = [&view](const Layout::Row& other)
    {
        for (const bool effects : {false, true})
            for (const int osc1 : {0, 1})
                for (const int osc2 : {0, 1})
                    if (Layout::isShown(view, effects, osc1, osc2) && Layout::isShown(other, effects, osc1, osc2))
                        return true;
        return false;
    };
    for (size_t i = 0; i < Layout::rows.size(); ++i)
        if (i != row && areaOf(view).intersects(areaOf(Layout::rows[i])) && shownTogether(Layout::rows[i]))
            return false;
    return true;
}

juce::Image QORVAudioProcessorEditor::paintedUnder(juce::Rectangle<int> area)
{
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g(image);
    g.setOrigin(-area.getPosition());
    g.reduceClipRegion(area);
    paint(g);
    return image;
}

void QORVAudioProcessorEditor::updateBackdrops()
{
    // What the editor paints changes only with the page and the oscillator modes; the views shown then stand on a
    // copy of it. A view on a see-through editor keeps drawing over the window instead.
    for (size_t i = 0; i < widgets.size(); ++i)
    {
        auto* view = dynamic_cast<QorvBackdropView*>(widgets[i].get());
        if (view == nullptr || !widgets[i]->isVisible() || !backdropRows[i] || widgets[i]->getBounds().isEmpty())
            continue;
        view->setBackdrop(isOpaque() ? paintedUnder(widgets[i]->getBounds()) : juce::Image());
    }
}

void QORVAudioProcessorEditor::updateOscillatorSections()
{
    // On the effects page only the cached modes change; the sections catch up when the main page returns.
    if (showFxPage)
        return;
    for (size_t i = 0; i < widgets.size(); ++i)
        if (auto* widget = widgets[i].get(); widget != nullptr && Layout::rows[i].group != Layout::OscGroup::none)
            widget->setVisible(Layout::isShown(Layout::rows[i], showFxPage, osc1Mode, osc2Mode));
}

void QORVAudioProcessorEditor::onOsc1ModeChanged(float plainValue)
{
    osc1Mode = Qorv::choiceEntryOf(plainValue);
    updateOscillatorSections();
    updateBackdrops();
    // The wavetable panel is part of the editor's own painting.
    repaint();
}

void QORVAudioProcessorEditor::onOsc2ModeChanged(float plainValue)
{
    osc2Mode = Qorv::choiceEntryOf(plainValue);
    updateOscillatorSections();
    updateBackdrops();
    repaint();
}

void QORVAudioProcessorEditor::onFxToggleClicked()
{
    showFxPage = !showFxPage;
    updatePageVisibility();
    repaint();
}

//==============================================================================
void QORVAudioProcessorEditor::onPrevPresetClicked()
{
    presetBrowser->previous();
}

void QORVAudioProcessorEditor::onNextPresetClicked()
{
    presetBrowser->next();
}

void QORVAudioProcessorEditor::onInitPatchClicked()
{
    presetBrowser->initialise();
}

void QORVAudioProcessorEditor::onPresetNameClicked()
{
    if (auto* display = widgetFor("preset_name"))
        presetBrowser->showMenu(*display);
}

void QORVAudioProcessorEditor::onSavePresetClicked()
{
    presetSaver->openSaveChooser();
}

Qorv::Menus::WavetableBrowser* QORVAudioProcessorEditor::tablesFor(const juce::String& tableId) const
{
    for (auto* tables : {osc1Tables.get(), osc2Tables.get()})
        if (tables->getParameterID() == tableId)
            return tables;
    return nullptr;
}

void QORVAudioProcessorEditor::onWavetableStepClicked(const juce::String& tableId, int step)
{
    if (auto* tables = tablesFor(tableId))
        tables->step(step);
}

void QORVAudioProcessorEditor::onWavetableNameClicked(const juce::String& tableId, juce::Component& display)
{
    if (auto* tables = tablesFor(tableId))
        tables->showMenu(display);
}

void QORVAudioProcessorEditor::onSettingsClicked()
{
    if (auto* button = widgetFor("settings"))
        settingsMenu->showMenu(*button);
}

void QORVAudioProcessorEditor::onABSwapClicked()
{
    audioProcessor.getAbSnapshots().swap();
}

bool QORVAudioProcessorEditor::isSnapshotAActive() const noexcept
{
    return audioProcessor.getAbSnapshots().isSnapshotAActive();
}

void QORVAudioProcessorEditor::setTooltipsEnabled(bool on)
{
    tooltips->setEnabled(on);
}

bool QORVAudioProcessorEditor::areTooltipsEnabled() const noexcept
{
    return tooltips != nullptr && tooltips->isEnabled();
}

juce::Component* QORVAudioProcessorEditor::widgetFor(std::string_view id) const
{
    return getWidget(Layout::findRow(id));
}

void QORVAudioProcessorEditor::mouseDown(const juce::MouseEvent& e)
{
    // Only the menu button opens anything here; the widgets answer the left button themselves. The bare background
    // (which hears its own presses twice, as its own listener) has nothing to learn.
    if (!e.mods.isPopupMenu() || e.eventComponent == nullptr || e.eventComponent == this)
        return;
    openMidiLearnMenu(*e.eventComponent);
}

void QORVAudioProcessorEditor::openMidiLearnMenu(juce::Component& target)
{
    midiLearnMenu->showMenuFor(target);
}

juce::AudioProcessorEditor* createQorvEditor(QORVAudioProcessor& processor)
{
    return new QORVAudioProcessorEditor(processor);
}
