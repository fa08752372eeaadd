/*
 * Implements the two text fields of a mod slot. The source field leaves its menu and binding to
 * QorvEntryMenuControl and only paints the chosen text. The destination field binds two parameters
 * whose attachments store plain copies and repaint. On that field, a click opens the destination
 * menu, a vertical drag changes the amount inside one host gesture, and a right-click zeroes the
 * amount. Its amount bar is clipped to a mask of the background pixels near the key colour at the
 * widget's place in the editor, so the bar shows only on the printed track.
 */
#include "gui/widgets/QorvModSlots.h"

#include "gui/layout/EditorLayout.h"
#include "gui/look/QorvFonts.h"

#include <cstdint>
#include <cstdlib>

namespace
{
namespace Choice = Qorv::ChoiceSupport;

const juce::Colour red{0xffff0000};
const juce::Colour barWhite{0x8cffffff};
const juce::Colour barPink{0x8cff0040};

// Entry 0 and below read as the placeholder; an entry at or past the list's end reads empty, so
// with entries {Off, LFO, Env}, entry 2 gives Env and entry 3 gives an empty string.
juce::String shownText(const juce::StringArray& entries, const juce::String& placeholder, int entry)
{
    if (entry < 1)
        return placeholder;
    return entry < entries.size() ? entries[entry] : juce::String();
}

// Both fields share this drawing: red monospace text, centred and fitted into a single line.
void drawShownText(juce::Graphics& g, const juce::Component& widget, const juce::String& text)
{
    g.setColour(red);
    g.setFont(Qorv::Fonts::mono(11.0f));
    g.drawFittedText(text, widget.getLocalBounds(), juce::Justification::centred, 1);
}

// The picture pixel under an editor pixel. A correct picture is exactly editor-sized and this is the identity; a
// picture of another size is drawn stretched over the editor, so the pixel is found the same way (at its centre).
int pictureCoordinate(int editorCoordinate, int pictureSize, int editorSize)
{
    // Negative coordinates map to -1, outside every picture; the integer division alone would
    // truncate small negatives toward zero and land on pixel 0.
    if (editorCoordinate < 0)
        return -1;
    // With an editor 800 wide and a picture 400 wide, x 5 gives (11 * 400) / 1600 = 2; 64-bit
    // products keep (2x + 1) times a large picture size from overflowing.
    return (int)(((2 * (std::int64_t)editorCoordinate + 1) * pictureSize) / (2 * (std::int64_t)editorSize));
}

// Red, green and blue may each differ by at most the tolerance; alpha is not compared.
bool withinTolerance(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs((int)a.getRed() - (int)b.getRed()) <= tolerance &&
           std::abs((int)a.getGreen() - (int)b.getGreen()) <= tolerance &&
           std::abs((int)a.getBlue() - (int)b.getBlue()) <= tolerance;
}
} // namespace

//==============================================================================
QorvModSource::QorvModSource(juce::AudioProcessorValueTreeState& tree, const juce::String& sourceId,
                             juce::StringArray texts, juce::String placeholderText)
    : QorvEntryMenuControl(tree, sourceId, std::move(texts), {placeholderText, false}),
      placeholder(std::move(placeholderText))
{
    setTooltip("Mod matrix source - click to pick what drives this slot");
}

juce::String QorvModSource::getShownText() const
{
    return shownText(getEntries(), placeholder, currentEntry());
}

void QorvModSource::paint(juce::Graphics& g)
{
    drawShownText(g, *this, getShownText());
}

//==============================================================================
QorvModDest::QorvModDest(juce::AudioProcessorValueTreeState& tree, const juce::String& destinationId,
                         const juce::String& amountId, juce::StringArray texts, juce::String placeholderText)
    : entryTexts(std::move(texts)), placeholder(std::move(placeholderText))
{
    // The attachments keep plain copies in storedDestination and storedAmount; paint, the shown
    // text and the menu read only these copies.
    destinationAttachment = Choice::attach(tree, destinationId, [this](float v) { onParameterValue(v); });
    amountAttachment = Choice::attach(tree, amountId, [this](float v) { onAmountValue(v); });
    setTooltip("Click: pick destination | Drag up/down: amount (-/+) | Right-click: zero");
}

QorvModDest::~QorvModDest()
{
    // A drag still held when the editor closes must not leave the host waiting for the end of its gesture.
    finishDrag();
}

void QorvModDest::onParameterValue(float plainValue)
{
    storedDestination = plainValue;
    repaint();
}

void QorvModDest::onAmountValue(float plainAmount)
{
    storedAmount = plainAmount;
    repaint();
}

juce::String QorvModDest::getShownText() const
{
    return shownText(entryTexts, placeholder, Qorv::choiceEntryOf(storedDestination));
}

juce::PopupMenu QorvModDest::buildDestinationMenu() const
{
    return Choice::buildEntryMenu(entryTexts, Qorv::choiceEntryOf(storedDestination), placeholder);
}

void QorvModDest::onDestinationMenuResult(int result)
{
    Choice::applyEntryResult(destinationAttachment.get(), result);
}

void QorvModDest::openDestinationMenu()
{
    showMenu(buildDestinationMenu(), juce::PopupMenu::Options().withTargetComponent(this),
             resultCallback(*this, &QorvModDest::onDestinationMenuResult));
}

void QorvModDest::finishDrag()
{
    // The end is sent only when beginGesture ran, so a press that never passed the dead zone sends
    // no unmatched end.
    if (gestureOpen && amountAttachment != nullptr)
        amountAttachment->endGesture();
    dragging = false;
    gestureOpen = false;
}

void QorvModDest::mouseDown(const juce::MouseEvent& e)
{
    // A new press first closes any drag still open before anything else.
    finishDrag();
    if (e.mods.isPopupMenu())
    {
        // A right-click zeroes the amount as one complete gesture and records no drag start.
        if (amountAttachment != nullptr)
            amountAttachment->setValueAsCompleteGesture(0.0f);
        return;
    }
    // Each drag is measured from this press's y and the amount it had then, so every move sets an
    // absolute value rather than adding steps.
    dragStartY = e.y;
    amountAtDragStart = storedAmount;
}

void QorvModDest::mouseDrag(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    const int dy = e.y - dragStartY;
    // The gesture begins only once the pointer is more than 3 pixels from the press, so a plain
    // click stays a click and opens the menu on release.
    if (!dragging && std::abs(dy) > 3)
    {
        dragging = true;
        if (amountAttachment != nullptr)
        {
            amountAttachment->beginGesture();
            gestureOpen = true;
        }
    }
    // Up makes dy negative and raises the amount: from 0.2, 30 pixels up gives 0.2 + 0.3 = 0.5,
    // while 150 pixels down gives -1.3, clamped to -1.
    if (gestureOpen)
        amountAttachment->setValueAsPartOfGesture(juce::jlimit(-1.0f, 1.0f, amountAtDragStart - (float)dy / 100.0f));
}

void QorvModDest::mouseUp(const juce::MouseEvent& e)
{
    // Read before finishDrag clears it: only a release that ended no drag opens the menu, and a
    // right-click release never does.
    const bool wasDrag = dragging;
    finishDrag();
    if (!wasDrag && !e.mods.isPopupMenu())
        openDestinationMenu();
}

void QorvModDest::setBackgroundImage(const juce::Image& picture, juce::Colour key)
{
    background = picture;
    keyColour = key;
    keyTolerance = 18;
    rebuildKeyedBackground();
}

void QorvModDest::resized()
{
    rebuildKeyedBackground();
}

void QorvModDest::rebuildKeyedBackground()
{
    const int w = getWidth();
    const int h = getHeight();
    // With no picture or an empty size the mask is cleared, and paint then draws the bar
    // unclipped.
    if (!background.isValid() || w < 1 || h < 1)
    {
        trackMask = {};
        return;
    }

    juce::Image mask(juce::Image::ARGB, w, h, true);
    {
        const juce::Image::BitmapData picture(background, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData marks(mask, juce::Image::BitmapData::readWrite);
        const int pictureWidth = background.getWidth();
        const int pictureHeight = background.getHeight();
        for (int y = 0; y < h; ++y)
        {
            // The widget's position in its parent is taken as its place in the editor, scaled to
            // picture pixels by the layout's editor size.
            const int py = pictureCoordinate(getY() + y, pictureHeight, Qorv::Layout::editorHeight);
            for (int x = 0; x < w; ++x)
            {
                const int px = pictureCoordinate(getX() + x, pictureWidth, Qorv::Layout::editorWidth);
                const bool inside =
                    juce::isPositiveAndBelow(px, pictureWidth) && juce::isPositiveAndBelow(py, pictureHeight);
                // Pixels that map outside the picture read as transparent black and are marked
                // only if that colour matches the key.
                const auto colour = inside ? picture.getPixelColour(px, py) : juce::Colours::transparentBlack;
                if (withinTolerance(colour, keyColour, keyTolerance))
                    marks.setPixelColour(x, y, juce::Colours::white);
            }
        }
    }
    // Stored only after the bitmap access objects are gone, so paint merely clips with a finished
    // mask.
    trackMask = mask;
    repaint();
}

void QorvModDest::paint(juce::Graphics& g)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    const float half = w / 2.0f;
    // Half the width times the clamped amount: on a 120-wide field an amount of -0.5 gives -30, a
    // pink bar from x 30 to 60.
    const float bar = half * juce::jlimit(-1.0f, 1.0f, storedAmount);

    {
        const juce::Graphics::ScopedSaveState clipped(g);
        // Only the mask's marked pixels keep the bar; the centre tick drawn below is clipped the
        // same way.
        if (trackMask.isValid())
            g.reduceClipRegion(trackMask, juce::AffineTransform());
        if (bar > 0.0f)
        {
            g.setColour(barWhite);
            g.fillRect(half, 0.0f, bar, h);
        }
        else if (bar < 0.0f)
        {
            g.setColour(barPink);
            g.fillRect(half + bar, 0.0f, -bar, h);
        }
        g.setColour(barWhite);
        g.fillRect(half - 0.5f, 0.0f, 1.0f, h);
    }

    // Outside the clip, and 3 pixels above the middle: a minus mark near the left edge and a plus
    // mark near the right, in the text colour.
    const float cy = h / 2.0f - 3.0f;
    g.setColour(red);
    g.fillRect(4.0f, cy - 0.75f, 6.0f, 1.5f);
    g.fillRect(w - 10.0f, cy - 0.75f, 6.0f, 1.5f);
    g.fillRect(w - 7.75f, cy - 3.0f, 1.5f, 6.0f);

    drawShownText(g, *this, getShownText());
}
