/*
 * Implements the three choice widgets. Each binds to its parameter through ChoiceSupport::attach,
 * whose callback stores the plain value and repaints, and paint turns that stored value into an
 * entry with choiceEntryOf. The choice button writes its own index on a left press. The two
 * dropdowns use QorvEntryMenuControl's click-to-menu with the shared dropdownMenu style, which has
 * no header and makes the menu at least as wide as the control. The factory functions only
 * construct.
 */
#include "gui/widgets/QorvChoiceControls.h"

#include "gui/look/QorvFonts.h"

namespace
{
namespace Choice = Qorv::ChoiceSupport;

const juce::Colour red{0xffff0000};
const juce::Colour green{0xff17e906};

// The tooltip reads "name: choice" only when the parameter is an AudioParameterChoice and the
// index is one of its choices; otherwise it is the bare name, which is empty when no parameter
// matches.
juce::String choiceButtonTooltip(juce::AudioProcessorValueTreeState& tree, const juce::String& id, int choiceIndex)
{
    auto tip = Choice::parameterName(tree, id);
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(tree.getParameter(id)))
        if (choiceIndex >= 0 && choiceIndex < choice->choices.size())
            tip << ": " << choice->choices[choiceIndex];
    return tip;
}

// The dropdowns' menus open at the control and are at least as wide as it.
const QorvEntryMenuControl::MenuStyle dropdownMenu{{}, true};
} // namespace

//==============================================================================
QorvChoiceButton::QorvChoiceButton(juce::AudioProcessorValueTreeState& tree, const juce::String& id, int index)
    : choiceIndex(index)
{
    // attach sends the current value at once, so a bound button has its stored value before it
    // first paints; for an unknown identifier the attachment is null and the button stays inert.
    attachment = Choice::attach(tree, id, [this](float v) { onParameterValue(v); });
    setComponentID(id);
    setTooltip(choiceButtonTooltip(tree, id, index));
}

void QorvChoiceButton::onParameterValue(float plainValue)
{
    storedValue = plainValue;
    repaint();
}

void QorvChoiceButton::mouseDown(const juce::MouseEvent& e)
{
    // isPopupMenu is the right button or its modifier equivalent, which the editor uses; an
    // unbound button ignores every press.
    if (e.mods.isPopupMenu() || attachment == nullptr)
        return;
    // The attachment sends nothing when the choice is already current, so hosts record no empty gesture.
    attachment->setValueAsCompleteGesture((float)choiceIndex);
}

void QorvChoiceButton::paint(juce::Graphics& g)
{
    // Unbound, no choice is current: the button would otherwise claim entry 0 of a parameter it does not follow.
    if (attachment == nullptr || !isCurrentChoice())
        return;
    g.setColour(outlineColour);
    // The 2-pixel stroke sits centred on a rectangle inset by 1, so it spans 0..2 from each edge
    // and stays inside the bounds; jmax keeps the size non-negative on tiny components.
    g.drawRoundedRectangle(1.0f, 1.0f, (float)juce::jmax(0, getWidth() - 2), (float)juce::jmax(0, getHeight() - 2),
                           3.0f, 2.0f);
}

//==============================================================================
QorvDropdown::QorvDropdown(juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::StringArray texts)
    : QorvEntryMenuControl(tree, id, std::move(texts), dropdownMenu)
{
    setComponentID(id);
    setTooltip(Choice::parameterName(tree, id));
}

void QorvDropdown::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    // Translucent black, alpha 0x8c of 0xff, under the outline and text.
    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x8c));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)w, (float)h, 2.0f);
    g.setColour(green);
    // The half-pixel inset centres the 1-pixel outline on whole pixel rows and columns.
    g.drawRoundedRectangle(0.5f, 0.5f, (float)juce::jmax(0, w - 1), (float)juce::jmax(0, h - 1), 2.0f, 1.0f);

    // For a width of 60: innerWidth 52, arrowWidth 10, arrowLeft 60 - 4 - 10 = 46, and the text
    // box runs from 4 with width 42, ending where the arrow starts. At width 6 both widths are 0
    // and the arrow sits at 4.
    const int innerWidth = juce::jmax(0, w - 8);
    const int arrowWidth = juce::jmin(10, innerWidth);
    const int arrowLeft = w > 8 ? w - 4 - arrowWidth : 4;

    const int entry = currentEntry();
    g.setColour(red);
    g.setFont(Qorv::Fonts::mono(11.0f));
    // A stored value whose entry falls outside the given texts draws no text.
    g.drawText(juce::isPositiveAndBelow(entry, getEntries().size()) ? getEntries()[entry] : juce::String(),
               juce::Rectangle<int>(4, 0, innerWidth - arrowWidth, juce::jmax(0, h)), juce::Justification::centredLeft,
               true);

    // The chevron is centred in the arrow box, 6 pixels wide and 3 tall, pointing down; for
    // arrowLeft 46 its centre is x = 51.
    const auto cx = (float)(arrowLeft + arrowWidth / 2);
    const auto cy = (float)(h / 2);
    juce::Path chevron;
    chevron.startNewSubPath(cx - 3.0f, cy - 1.5f);
    chevron.lineTo(cx, cy + 1.5f);
    chevron.lineTo(cx + 3.0f, cy - 1.5f);
    g.setColour(green);
    g.strokePath(chevron, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
QorvWaveDropdown::QorvWaveDropdown(juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                                   juce::StringArray names, std::vector<const juce::Image*> pictures)
    : QorvEntryMenuControl(tree, id, std::move(names), dropdownMenu), entryPictures(std::move(pictures))
{
    setComponentID(id);
    setTooltip(Choice::parameterName(tree, id));
}

void QorvWaveDropdown::paint(juce::Graphics& g)
{
    const int entry = currentEntry();
    // An entry with no picture slot, a null picture or an invalid image leaves the control blank.
    if (!juce::isPositiveAndBelow(entry, (int)entryPictures.size()))
        return;
    const auto* picture = entryPictures[(size_t)entry];
    if (picture == nullptr || !picture->isValid())
        return;
    // Centred with integer halves: a 40-pixel-wide control and a 24-pixel picture give x = 20 - 12
    // = 8.
    g.drawImageAt(*picture, getWidth() / 2 - picture->getWidth() / 2, getHeight() / 2 - picture->getHeight() / 2);
}

//==============================================================================
std::unique_ptr<QorvChoiceButton> makeChoiceButton(juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                                                   int choiceIndex)
{
    return std::make_unique<QorvChoiceButton>(tree, id, choiceIndex);
}

std::unique_ptr<QorvWaveDropdown> makeLfoShapeDropdown(juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                                                       juce::StringArray entryNames,
                                                       const std::vector<const juce::Image*>& entryPictures)
{
    // The picture pointers are copied into the control's own vector, while the images stay with
    // their owner.
    return std::make_unique<QorvWaveDropdown>(tree, id, std::move(entryNames), entryPictures);
}
