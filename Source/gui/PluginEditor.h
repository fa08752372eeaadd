#pragma once

#include "gui/layout/EditorLayout.h"
#include "gui/menus/MenuSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <string_view>

class QORVAudioProcessor;
class QorvViewClock;

namespace Qorv::Menus
{
class MidiLearnMenu;
class PresetBrowser;
class PresetSaver;
class SettingsMenu;
class TooltipSwitch;
class WavetableBrowser;
} // namespace Qorv::Menus

// The synthesizer's window: 1280 x 853 pixels, two pages (the voice's sections, and the effects), every widget placed
// over a background picture that carries the labels and frames. The widgets are built from the editor's layout table
// in its order, so that the table alone decides what exists, where it stands, what stacks above what and on which
// page and oscillator section it shows.
class QORVAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int editorWidth = Qorv::Layout::editorWidth;
    static constexpr int editorHeight = Qorv::Layout::editorHeight;

    // The pictures come from the assets folder of the build (or of the plug-in bundle); tests pass another folder,
    // and may answer the menus and dialogs themselves (those not given are JUCE's own windows).
    explicit QORVAudioProcessorEditor(QORVAudioProcessor& processor);
    QORVAudioProcessorEditor(QORVAudioProcessor& processor, const juce::File& assetsFolder,
                             Qorv::Menus::Dialogs dialogs = {});
    ~QORVAudioProcessorEditor() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // The widget of a layout row (0-based, in add order); null for a row whose widget was not built.
    juce::Component* getWidget(int row) const;
    // How often the window's frame clock ticks a row's live widget, in milliseconds; 0 for a widget it does not
    // tick (one that never ticks, or one left on a timer of its own).
    int getTickPeriodMs(int row) const;

    bool isShowingEffectsPage() const noexcept { return showFxPage; }
    int getOscillatorMode(int oscillator) const noexcept { return oscillator == 1 ? osc1Mode : osc2Mode; }
    bool isSnapshotAActive() const noexcept;
    bool areTooltipsEnabled() const noexcept;

    // The effects-page button's action: the other page, redrawn.
    void onFxToggleClicked();

    // The oscillator-mode attachments' callbacks; they arrive on the message thread whichever thread changed the
    // mode (host automation, a preset, the lever).
    void onOsc1ModeChanged(float plainValue);
    void onOsc2ModeChanged(float plainValue);

    // The message shown instead of a background that failed to load.
    static juce::String missingBackgroundText();

protected:
    // A right-click anywhere in the editor (any widget passes its presses up to the editor) opens the MIDI-learn menu
    // of the parameter control under it; a press on anything else (a display, a button) opens nothing.
    virtual void openMidiLearnMenu(juce::Component& target);

private:
    enum Picture
    {
        backgroundMain,
        backgroundFx,
        knobIndicator,
        knobIndicatorLarge,
        lever9oclock,
        lever12oclock,
        lever3oclock,
        sliderThumb,
        triangleWav,
        rampDownWav,
        rampUpWav,
        squareWav,
        noiseWav,
        snhWav,
        osc1WtBg,
        osc2WtBg,
        numPictures
    };

    void loadAssets(const juce::File& assetsFolder);
    std::unique_ptr<juce::Component> createWidget(const Qorv::Layout::Row& row);
    std::unique_ptr<juce::ParameterAttachment> attachOscillatorMode(const juce::String& id, int oscillator);
    void updatePageVisibility();
    void updateOscillatorSections();
    // Hands each live view shown that no other widget overlaps a copy of what the editor paints under it.
    void updateBackdrops();
    bool standsAlone(size_t row) const;
    juce::Image paintedUnder(juce::Rectangle<int> area);
    const juce::Image* picture(Picture which) const { return &pictures[(size_t)which]; }

    // Header actions: each hands over to the menu unit that owns the behaviour.
    void onPrevPresetClicked();
    void onNextPresetClicked();
    void onInitPatchClicked();
    void onPresetNameClicked();
    void onSavePresetClicked();
    void onWavetableStepClicked(const juce::String& tableId, int step);
    void onWavetableNameClicked(const juce::String& tableId, juce::Component& display);
    void onSettingsClicked();
    void onABSwapClicked();
    void setTooltipsEnabled(bool on);
    Qorv::Menus::WavetableBrowser* tablesFor(const juce::String& tableId) const;
    juce::Component* widgetFor(std::string_view id) const;

    QORVAudioProcessor& audioProcessor;
    std::array<juce::Image, numPictures> pictures;
    bool showFxPage = false;
    // One widget per layout row, in the table's order (the master volume knob first); declared after the pictures
    // the widgets point to, so that they go first.
    std::array<std::unique_ptr<juce::Component>, Qorv::Layout::numRows> widgets;
    // The rows whose live view may stand on an opaque copy of the editor's painting: no other widget overlaps them.
    std::array<bool, Qorv::Layout::numRows> backdropRows{};
    // Ticks the widgets' live views; it goes before them.
    std::unique_ptr<QorvViewClock> viewClock;
    std::unique_ptr<juce::ParameterAttachment> osc1ModeAttachment, osc2ModeAttachment;
    int osc1Mode = 0, osc2Mode = 0;
    // The menus, dialogs and tooltips of the header, in the order the constructor builds them. They are
    // declared after the widgets, whose callbacks reach them through the editor and below which they open their
    // menus, so they go first; the settings menu goes before the tooltip switch that it flips.
    std::unique_ptr<Qorv::Menus::PresetBrowser> presetBrowser;
    std::unique_ptr<Qorv::Menus::PresetSaver> presetSaver;
    std::unique_ptr<Qorv::Menus::WavetableBrowser> osc1Tables, osc2Tables;
    std::unique_ptr<Qorv::Menus::MidiLearnMenu> midiLearnMenu;
    std::unique_ptr<Qorv::Menus::TooltipSwitch> tooltips;
    std::unique_ptr<Qorv::Menus::SettingsMenu> settingsMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QORVAudioProcessorEditor)
};
