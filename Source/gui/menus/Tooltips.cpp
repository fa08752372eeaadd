/*
 * Draws the tooltips in fixed colours and places each box next to the mouse. TooltipSwitch keeps
 * exactly one tooltip window while tooltips are enabled and the editor is shown, and none
 * otherwise. The user's choice is persisted through JUCE's ApplicationProperties in the settings
 * file.
 */
#include "gui/menus/Tooltips.h"

#include "core/settings/SettingsFile.h"
#include "gui/look/QorvFonts.h"
#include "gui/menus/TooltipsWindow.h"

#include <cmath>

namespace Qorv::Menus
{
QorvTooltipLookAndFeel::QorvTooltipLookAndFeel()
{
    setColour(juce::TooltipWindow::backgroundColourId, juce::Colour(backgroundArgb));
    setColour(juce::TooltipWindow::textColourId, juce::Colour(textArgb));
    setColour(juce::TooltipWindow::outlineColourId, juce::Colour(outlineArgb));
}

juce::Font QorvTooltipLookAndFeel::tooltipFont()
{
    return Fonts::sans(12.0f);
}

juce::Rectangle<int> QorvTooltipLookAndFeel::boundsFor(const juce::String& tipText, juce::Point<int> mouse,
                                                       juce::Rectangle<int> parentArea)
{
    const auto font = tooltipFont();
    // For example, a text 100.3 wide gives ceil 101 + 14 = 115, and a text 20 wide gives 34, which
    // is raised to the minimum of 40. A font 12 high makes the box 20 tall.
    const int width = juce::jmax(40, (int)std::ceil(font.getStringWidthFloat(tipText)) + 14);
    const int height = (int)std::ceil(font.getHeight()) + 8;
    // constrainedWithin moves the box back inside the parent area, and shrinks it only when it is
    // larger than that area.
    return juce::Rectangle<int>(mouse.x + 14, mouse.y + 14, width, height).constrainedWithin(parentArea);
}

juce::Rectangle<int> QorvTooltipLookAndFeel::getTooltipBounds(const juce::String& tipText, juce::Point<int> mouse,
                                                              juce::Rectangle<int> parentArea)
{
    return boundsFor(tipText, mouse, parentArea);
}

void QorvTooltipLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto w = (float)width, h = (float)height;
    g.setColour(findColour(juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 3.0f);
    g.setColour(findColour(juce::TooltipWindow::outlineColourId));
    // The half-pixel inset puts the 1-pixel line on pixel centres inside the box, and jmax keeps
    // the size from going negative for an empty box.
    g.drawRoundedRectangle(0.5f, 0.5f, juce::jmax(0.0f, w - 1.0f), juce::jmax(0.0f, h - 1.0f), 3.0f, 1.0f);
    g.setColour(findColour(juce::TooltipWindow::textColourId));
    g.setFont(tooltipFont());
    // Drawn on one line with no minimum scale, so a long tip is squeezed rather than wrapped.
    g.drawFittedText(text, 0, 0, width, height, juce::Justification::centred, 1, 0.0f);
}

TooltipSwitch::TooltipSwitch(juce::Component& e) : editor(e) {}

TooltipSwitch::~TooltipSwitch() = default;

void TooltipSwitch::setEnabled(bool on)
{
    enabled = on;
    update();
}

void TooltipSwitch::setEditorShown(bool shown)
{
    editorShown = shown;
    update();
}

void TooltipSwitch::update()
{
    // Destroying the window here also stops its mouse polling while the editor is hidden.
    if (!enabled || !editorShown)
    {
        window.reset();
        return;
    }
    // Repeated calls while on keep the existing window instead of building a new one.
    if (window != nullptr)
        return;
    window = std::make_unique<EditorTooltipWindow>(editor, delayMs);
    window->setLookAndFeel(&lookAndFeel);
}

bool TooltipSwitch::readSetting()
{
    juce::ApplicationProperties properties;
    properties.setStorageParameters(getSettingsFileOptions());
    auto* settings = properties.getUserSettings();
    // A missing file or missing key reads as on.
    return settings == nullptr || settings->getBoolValue(SettingsKeys::showTooltips, true);
}

void TooltipSwitch::saveSetting() const
{
    juce::ApplicationProperties properties;
    properties.setStorageParameters(getSettingsFileOptions());
    if (auto* settings = properties.getUserSettings())
    {
        settings->setValue(SettingsKeys::showTooltips, enabled);
        properties.saveIfNeeded();
    }
}
} // namespace Qorv::Menus
