/*
 * Shows a parameter's value as centred red text and steps it on a click, through a
 * QorvParameterLink that repaints on each change. The text comes from the given formatter applied
 * to the link's plain value, or from the parameter itself when the formatter is empty; with no
 * parameter found, the selector draws and does nothing.
 */
#include "gui/widgets/QorvStepSelector.h"

#include "foundation/TempoSync.h"
#include "gui/layout/EditorLayout.h"
#include "gui/look/QorvFonts.h"
#include "parameters/ParameterChoices.h"

QorvStepSelector::QorvStepSelector(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                                   Formatter formatterToUse)
    : formatter(std::move(formatterToUse)), link(tree, identifier, [this] { repaint(); })
{
    identifyControl(*this, *this, link.getParameter(), identifier);
    link.sendInitialUpdate();
}

QorvStepSelector::~QorvStepSelector() = default;

juce::String QorvStepSelector::getText() const
{
    const auto* parameter = link.getParameter();
    if (parameter == nullptr)
        return {};
    // An empty Formatter, as makeStepSelector passes, falls back to the parameter's own text.
    return formatter ? formatter(link.getValue()) : parameter->getCurrentValueAsText();
}

void QorvStepSelector::paint(juce::Graphics& g)
{
    if (link.getParameter() == nullptr)
        return;
    g.setColour(juce::Colour(Qorv::Layout::red));
    g.setFont(Qorv::Fonts::mono(12.0f));
    g.drawText(getText(), getLocalBounds(), juce::Justification::centred, true);
}

void QorvStepSelector::mouseDown(const juce::MouseEvent& e)
{
    const auto* parameter = link.getParameter();
    if (parameter == nullptr || isMenuClick(e))
        return;

    const auto& range = parameter->getNormalisableRange();
    // A continuous range has an interval of 0, so it steps by 1 instead.
    float step = range.interval > 0.0f ? range.interval : 1.0f;
    // Integer halving: at a width of 101, x from 0 to 49 steps down and x from 50 to 100 steps up.
    if (e.getPosition().x < getWidth() / 2)
        step = -step;
    // Clamped to the range: at the end value a step up writes the end value again, as one whole
    // gesture.
    link.setAsCompleteGesture(juce::jlimit(range.start, range.end, link.getValue() + step));
}

juce::String shortSyncRateLabel(float plainValue)
{
    return Qorv::syncDivisionShortLabel(Qorv::choiceEntryOf(plainValue));
}

std::unique_ptr<QorvStepSelector> makeStepSelector(juce::AudioProcessorValueTreeState& tree,
                                                   const juce::String& identifier)
{
    return std::make_unique<QorvStepSelector>(tree, identifier, QorvStepSelector::Formatter{});
}

std::unique_ptr<QorvStepSelector> makeSyncRateSelector(juce::AudioProcessorValueTreeState& tree,
                                                       const juce::String& identifier)
{
    return std::make_unique<QorvStepSelector>(tree, identifier, shortSyncRateLabel);
}
