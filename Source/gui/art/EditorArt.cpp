/*
 * Paints the editor's artwork into images keyed by file name: two full-window backgrounds, two
 * wavetable panel backgrounds, and small pictures for pointers, levers, the slider thumb and the
 * LFO shape tiles. Backgrounds are painted by walking Layout::rows and drawing each row's static
 * base through a Canvas, which bundles the Graphics, the sheet being painted and one list of marks
 * shared by every sheet. Each printed text or icon is added to the marks with its sheet,
 * whole-pixel area and owning row index (-1 for free text), so later labels can avoid earlier ones
 * and checkMarks can test them afterwards. Drawing order therefore matters: bands and both-page
 * widgets, then section panels and titles, then the page's own widgets. isOnSheet decides which
 * rows each sheet draws, and keyTrackOf gives the strip of key colour a ModDest widget clips its
 * amount bar to.
 */
#include "gui/art/EditorArt.h"

#include "gui/look/QorvFonts.h"

namespace Qorv::Art
{
namespace
{
using Layout::Action;
using Layout::OscGroup;
using Layout::Row;
using Layout::rows;
using Layout::Widget;

// One dark theme: a near-black window, slightly lighter section panels with thin frames, light grey print. Green
// and red belong to what the widgets draw (and green to the amount tracks' key), so nothing here comes near them.
namespace Palette
{
const juce::Colour windowTop{0xff0f1115}, windowBottom{0xff0a0b0e};
const juce::Colour bandTop{0xff1b1e24}, bandBottom{0xff121419}, bandEdge{0xff2c323a}, bandShine{0xff262b32};
const juce::Colour panelTop{0xff181b21}, panelBottom{0xff131519}, frame{0xff2b3139};
const juce::Colour title{0xffdfe4ea}, accent{0xff6f8fb3}, label{0xff959fab}, caption{0xffbcc4cd}, dim{0xff59626d};
const juce::Colour screen{0xff07090b}, screenEdge{0xff272d35}, grid{0xff141b23}, gridCentre{0xff23303c};
const juce::Colour slot{0xff08090b}, slotEdge{0xff252a31}, box{0xff1d2127}, boxEdge{0xff313842};
const juce::Colour knobLight{0xff3b424b}, knobDark{0xff16191d}, knobRim{0xff4d5560}, arc{0xff3a424d},
    arcTick{0xff7b8592};
const juce::Colour metalLight{0xffe6e9ed}, metalDark{0xff8f98a2}, metalEdge{0xff23272d}, pointer{0xffeef1f4};
const juce::Colour ledOff{0xff2a1517}, ledRim{0xff48363a};
} // namespace Palette

// Height of the label face; placeLabel sizes every candidate box from it.
constexpr float labelHeight = 10.0f;
// Knob disc diameters in pixels; knobVisual reuses them so a label clears the disc and its scale,
// not just the row's rectangle.
constexpr float smallKnobBody = 31.0f;
constexpr float largeKnobBody = 57.0f;

juce::Rectangle<int> toInt(const Layout::Rect& r)
{
    // Field by field in x, y, w, h order, so widths stay widths rather than becoming right edges.
    return {r.x, r.y, r.w, r.h};
}

juce::Rectangle<float> toFloat(const Layout::Rect& r)
{
    return toInt(r).toFloat();
}

juce::String textOf(std::string_view s)
{
    // Built from the view's bytes with an explicit length, so captions need no terminating zero.
    return juce::String::fromUTF8(s.data(), (int)s.size());
}

// A lever caption "title|left|right[|top]" in its parts.
juce::StringArray captionParts(const Row& row)
{
    // No quote characters are given, so every '|' splits. Out-of-range StringArray indexes give an
    // empty string, so a caption with fewer parts prints empty state texts rather than failing.
    return juce::StringArray::fromTokens(textOf(row.caption), "|", "");
}

juce::Font labelFont()
{
    return Fonts::sans(labelHeight, true).withExtraKerningFactor(0.04f);
}

juce::Font captionFont()
{
    return Fonts::sans(10.5f, true).withExtraKerningFactor(0.05f);
}

juce::Font titleFont()
{
    return Fonts::sans(12.0f, true).withExtraKerningFactor(0.12f);
}

// Holds references only: the Graphics and the mark list belong to drawBackground or drawPanel and
// render, and a Canvas must not outlive them.
struct Canvas
{
    juce::Graphics& g;
    // Stamped on every mark, so checks and overlap tests compare only text on the same picture.
    Sheet sheet;
    std::vector<Mark>& marks;
};

int indexOf(const Row& row)
{
    // Pointer distance into rows, valid only for references taken from rows itself, as every
    // caller does; the third row yields 2. This index is the owner stored in marks.
    return (int)(&row - rows.data());
}

bool overlapsOtherWidget(Sheet sheet, juce::Rectangle<int> area, int owner)
{
    // Owner -1 means free text, so every widget on the sheet blocks it; the owner >= 0 test below
    // keeps the empty Rect from ever being compared.
    const auto ownBounds = owner >= 0 ? rows[(size_t)owner].bounds : Layout::Rect{};
    for (const auto& row : rows)
        if (indexOf(row) != owner && !(owner >= 0 && row.bounds == ownBounds) && isOnSheet(row, sheet) &&
            toInt(row.bounds).intersects(area))
            return true;
    return false;
}

bool overlapsOtherText(const Canvas& c, juce::Rectangle<int> area)
{
    // Any earlier mark on the same sheet blocks, including the owner's own, so a lever's label
    // avoids the state texts printed just before it.
    for (const auto& mark : c.marks)
        if (mark.sheet == c.sheet && mark.area.intersects(area))
            return true;
    return false;
}

juce::Rectangle<float> textBox(const juce::String& text, const juce::Font& font, float centreX, float top)
{
    const auto width = font.getStringWidthFloat(text);
    // For example a 40 px wide text centred on x 100 spans 80 to 120; the height is the font's
    // full height, not just the ascent.
    return {centreX - width * 0.5f, top, width, font.getHeight()};
}

void print(Canvas& c, const juce::String& text, const juce::Font& font, juce::Colour colour, juce::Rectangle<float> box,
           int owner)
{
    c.g.setColour(colour);
    c.g.setFont(font);
    // One pixel of room on each side: the text must never be curtailed.
    c.g.drawText(text, box.expanded(1.0f, 0.0f), juce::Justification::centred, false);
    // The mark records the unexpanded box rounded outward, e.g. {10.3, 5, 20.2, 12} becomes {10,
    // 5, 21, 12}, so the checks see exactly the area overlap tests used.
    c.marks.push_back({c.sheet, box.getSmallestIntegerContainer(), owner, text});
}

void printCentred(Canvas& c, const juce::String& text, const juce::Font& font, juce::Colour colour,
                  juce::Rectangle<float> area, int owner)
{
    // Vertically centred by starting the box half a font height above the area's centre line.
    print(c, text, font, colour, textBox(text, font, area.getCentreX(), area.getCentreY() - font.getHeight() * 0.5f),
          owner);
}

// Puts a label next to what the widget shows: below it when that place is free, otherwise above, left or right.
void placeLabel(Canvas& c, const juce::String& text, int owner, juce::Rectangle<float> visual, bool sideFirst = false)
{
    const auto font = labelFont();
    const auto width = font.getStringWidthFloat(text);
    const auto h = font.getHeight();
    // Boxes sit 1 px below or above the visual, or 4 px to its left or right, centred on the other
    // axis.
    const juce::Rectangle<float> below{visual.getCentreX() - width * 0.5f, visual.getBottom() + 1.0f, width, h};
    const juce::Rectangle<float> above{visual.getCentreX() - width * 0.5f, visual.getY() - 1.0f - h, width, h};
    const juce::Rectangle<float> left{visual.getX() - 4.0f - width, visual.getCentreY() - h * 0.5f, width, h};
    const juce::Rectangle<float> right{visual.getRight() + 4.0f, visual.getCentreY() - h * 0.5f, width, h};
    // Only dropdowns ask for the side first; everything else tries below, above, left, right in
    // that order.
    const auto candidates = sideFirst ? std::array{left, above, below, right} : std::array{below, above, left, right};
    for (const auto& box : candidates)
    {
        // Tested in whole pixels, the same rounding print gives the mark, so a place judged free
        // is recorded with the same area.
        const auto area = box.getSmallestIntegerContainer();
        if (!overlapsOtherWidget(c.sheet, area, owner) && !overlapsOtherText(c, area))
        {
            print(c, text, font, Palette::label, box, owner);
            return;
        }
    }
    // Nothing free: printed below all the same, and the checks report it.
    print(c, text, font, Palette::label, candidates[0], owner);
}

//==============================================================================
// Window, bands and sections

void fillWindow(juce::Graphics& g)
{
    // The gradient runs only from y 80 to 785; outside that range the end colours continue, and
    // those rows are painted over by the two bands.
    g.setGradientFill(
        juce::ColourGradient(Palette::windowTop, 0.0f, 80.0f, Palette::windowBottom, 0.0f, 785.0f, false));
    g.fillRect(0, 0, Layout::editorWidth, Layout::editorHeight);
}

void fillBand(juce::Graphics& g, int top, int bottom, bool edgeBelow)
{
    // Height is bottom - top, so bottom is exclusive: the header band 0 to 81 covers rows 0 to 80.
    const juce::Rectangle<int> area{0, top, Layout::editorWidth, bottom - top};
    g.setGradientFill(
        juce::ColourGradient(Palette::bandTop, 0.0f, (float)top, Palette::bandBottom, 0.0f, (float)bottom, false));
    g.fillRect(area);
    g.setColour(Palette::bandEdge);
    // The dark edge goes on the side facing the window's middle: the last row of the header
    // (edgeBelow) or the first row of the bottom bar; the light shine line takes the opposite row.
    g.fillRect(0, edgeBelow ? bottom - 1 : top, Layout::editorWidth, 1);
    g.setColour(Palette::bandShine);
    g.fillRect(0, edgeBelow ? top : bottom - 1, Layout::editorWidth, 1);
}

struct Section
{
    Sheet sheet;
    juce::Rectangle<int> area;
    const char* title;
};

// Fixed pixel rectangles independent of the layout rows; the count of 17 must match the
// initializer, 13 on the main sheet and 4 on the effects sheet.
const std::array<Section, 17> sections{{
    {Sheet::main, {15, 90, 454, 257}, "OSC 1"},
    {Sheet::main, {468, 90, 446, 256}, "OSC 2"},
    {Sheet::main, {926, 90, 328, 395}, "SCOPE"},
    {Sheet::main, {30, 355, 150, 120}, "SUB"},
    {Sheet::main, {220, 355, 135, 120}, "NOISE"},
    {Sheet::main, {430, 355, 85, 120}, "RING"},
    {Sheet::main, {590, 355, 300, 148}, "FILTER"},
    {Sheet::main, {40, 510, 215, 150}, "AMP ENV"},
    {Sheet::main, {292, 510, 215, 150}, "FILTER ENV"},
    {Sheet::main, {540, 510, 215, 150}, "MOD ENV"},
    {Sheet::main, {780, 510, 225, 170}, "LFO 1"},
    {Sheet::main, {1030, 510, 225, 170}, "LFO 2"},
    {Sheet::main, {20, 688, 1240, 82}, "MOD MATRIX"},
    {Sheet::effects, {70, 118, 500, 242}, "REVERB"},
    {Sheet::effects, {700, 118, 500, 242}, "CHORUS"},
    {Sheet::effects, {70, 462, 520, 238}, "DELAY"},
    {Sheet::effects, {700, 462, 500, 238}, "DRIVE"},
}};

void drawSection(Canvas& c, juce::Rectangle<int> area, const juce::String& title, const juce::String& tag = {})
{
    auto& g = c.g;
    // The panel body is inset 2 px, and its shadow is the same shape moved 2 px down, so the
    // shadow shows only below the panel.
    const auto body = area.reduced(2).toFloat();
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillRoundedRectangle(body.translated(0.0f, 2.0f), 6.0f);
    g.setGradientFill(juce::ColourGradient(Palette::panelTop, 0.0f, body.getY(), Palette::panelBottom, 0.0f,
                                           body.getBottom(), false));
    g.fillRoundedRectangle(body, 6.0f);
    g.setColour(Palette::frame);
    g.drawRoundedRectangle(body.reduced(0.5f), 6.0f, 1.0f);

    const auto font = titleFont();
    const auto x = (float)area.getX() + 16.0f, top = (float)area.getY() + 4.0f;
    g.setColour(Palette::accent);
    // A 3 px accent bar 7 px left of the title, 4 px shorter than the title face and starting 2 px
    // below its top.
    g.fillRoundedRectangle(x - 7.0f, top + 2.0f, 3.0f, font.getHeight() - 4.0f, 1.0f);
    const auto width = font.getStringWidthFloat(title);
    // Titles are free text (owner -1): printed before the page's widgets, they become marks that
    // later labels steer around.
    print(c, title, font, Palette::title, {x, top, width, font.getHeight()}, -1);
    if (tag.isNotEmpty())
    {
        const auto tagFont = labelFont();
        const auto tagWidth = tagFont.getStringWidthFloat(tag);
        print(c, tag, tagFont, Palette::dim,
              {x + width + 10.0f, top + font.getAscent() - tagFont.getAscent(), tagWidth, tagFont.getHeight()}, -1);
    }
}

//==============================================================================
// Widget bodies

void drawKnobBody(juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    const auto radius = diameter * 0.5f;
    const auto arcRadius = radius + 2.0f;
    // The scale runs from -150 to +150 degrees; addCentredArc measures angles clockwise from 12
    // o'clock, so 0 is straight up.
    const auto start = juce::degreesToRadians(-150.0f), end = juce::degreesToRadians(150.0f);

    juce::Path arc;
    arc.addCentredArc(centre.x, centre.y, arcRadius, arcRadius, 0.0f, start, end, true);
    g.setColour(Palette::arc);
    // Only the large knob (57 px, above 40) gets the thicker stroke.
    g.strokePath(arc, juce::PathStrokeType(diameter > 40.0f ? 2.5f : 2.0f, juce::PathStrokeType::curved,
                                           juce::PathStrokeType::rounded));
    g.setColour(Palette::arcTick);
    // End ticks reach from 1.5 px inside the arc to 2 px outside it; the 12 o'clock tick lies
    // wholly outside, from 1.5 to 3 px beyond the arc.
    for (auto angle : {start, end, 0.0f})
    {
        const auto inner = angle == 0.0f ? arcRadius + 1.5f : arcRadius - 1.5f;
        const auto outer = angle == 0.0f ? arcRadius + 3.0f : arcRadius + 2.0f;
        // (sin, -cos) turns the same clockwise-from-top angle into a screen direction: angle 0
        // gives (0, -1), straight up.
        const auto dir = juce::Point<float>(std::sin(angle), -std::cos(angle));
        g.drawLine({centre + dir * inner, centre + dir * outer}, angle == 0.0f ? 1.0f : 1.5f);
    }

    const auto disc = juce::Rectangle<float>(diameter, diameter).withCentre(centre);
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.fillEllipse(disc.translated(0.0f, 1.5f).expanded(0.5f));
    g.setGradientFill(juce::ColourGradient(Palette::knobLight, centre.x - radius * 0.5f, centre.y - radius,
                                           Palette::knobDark, centre.x + radius * 0.4f, centre.y + radius, false));
    g.fillEllipse(disc);
    g.setColour(Palette::knobRim);
    g.drawEllipse(disc.reduced(0.5f), 1.0f);
    // The cap is inset 16% of the diameter on every side: a 31 px knob gets a cap of about 21 px.
    const auto cap = disc.reduced(diameter * 0.16f);
    g.setGradientFill(juce::ColourGradient(Palette::knobDark.brighter(0.25f), centre.x, cap.getY(), Palette::knobDark,
                                           centre.x, cap.getBottom(), false));
    g.fillEllipse(cap);
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.drawEllipse(cap, 0.8f);
}

// The extent a knob's body and scale take around its rectangle.
juce::Rectangle<float> knobVisual(const Row& row)
{
    const auto body = row.args.pointer == Layout::Pointer::large ? largeKnobBody : smallKnobBody;
    // Half the body plus 4 px for the scale: 19.5 px for a small knob (a 39 px square), 32.5 px
    // for a large one (65 px).
    const auto extent = body * 0.5f + 4.0f;
    const auto bounds = toFloat(row.bounds);
    // The union keeps the row rectangle too, in case it reaches beyond the drawn square.
    return bounds.getUnion(juce::Rectangle<float>(extent * 2.0f, extent * 2.0f).withCentre(bounds.getCentre()));
}

void drawBox(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill, juce::Colour edge, float corner)
{
    g.setColour(fill);
    g.fillRoundedRectangle(area, corner);
    g.setColour(edge);
    // The outline is inset half a pixel so the 1 px stroke falls on whole pixels inside the filled
    // area.
    g.drawRoundedRectangle(area.reduced(0.5f), corner, 1.0f);
}

// The dark slot of a slider, the CPU bar and the meter: the widgets fill it from one end.
void drawSlot(juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour(Palette::slot);
    g.fillRect(area);
    g.setColour(Palette::slotEdge);
    g.drawRect(area, 1.0f);
}

void drawScreen(juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour(Palette::screen);
    g.fillRect(area);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    // A 2 px darker strip along the screen's top edge.
    g.fillRect(area.withHeight(2.0f));
    g.setColour(Palette::screenEdge);
    g.drawRect(area, 1.0f);
}

void drawGrid(juce::Graphics& g, juce::Rectangle<float> area, int columns, int lines)
{
    g.setColour(Palette::grid);
    // columns - 1 inner lines, none on the border. Each is rounded out to whole pixels, so a line
    // at a fractional x such as 1000.875 fills 2 px.
    for (int i = 1; i < columns; ++i)
        g.fillRect(juce::Rectangle<float>(area.getX() + area.getWidth() * (float)i / (float)columns, area.getY(), 1.0f,
                                          area.getHeight())
                       .getSmallestIntegerContainer());
    for (int i = 1; i < lines; ++i)
        g.fillRect(juce::Rectangle<float>(area.getX(), area.getY() + area.getHeight() * (float)i / (float)lines,
                                          area.getWidth(), 1.0f)
                       .getSmallestIntegerContainer());
}

void drawChevron(juce::Graphics& g, juce::Point<float> centre, float size, bool pointsLeft, juce::Colour colour,
                 float thickness)
{
    // The two outer points sit at x + dx and the apex at x - dx, so pointsLeft puts the apex on
    // the left; size is half the chevron's height.
    const auto dx = pointsLeft ? size * 0.5f : -size * 0.5f;
    juce::Path p;
    p.startNewSubPath(centre.x + dx, centre.y - size);
    p.lineTo(centre.x - dx, centre.y);
    p.lineTo(centre.x + dx, centre.y + size);
    g.setColour(colour);
    g.strokePath(p, juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// A small picture of an envelope segment's curve, for the curve levers' three positions.
void drawCurveIcon(Canvas& c, juce::Rectangle<float> area, int shape, int owner)
{
    juce::Path p;
    // Thirteen points: shape 0 is a straight line, 1 the cube (slow start, steep end), 2 the
    // mirrored cube (steep start, flat end).
    for (int i = 0; i <= 12; ++i)
    {
        const auto t = (float)i / 12.0f;
        const auto v = shape == 0 ? t : shape == 1 ? t * t * t : 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        const juce::Point<float> pt{area.getX() + t * area.getWidth(), area.getBottom() - v * area.getHeight()};
        if (i == 0)
            p.startNewSubPath(pt);
        else
            p.lineTo(pt);
    }
    c.g.setColour(Palette::label);
    c.g.strokePath(p, juce::PathStrokeType(1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // Icons are recorded as marks 1 px larger than drawn, so labels keep clear of the stroke's
    // width.
    c.marks.push_back({c.sheet, area.expanded(1.0f).getSmallestIntegerContainer(), owner, "curve icon"});
}

void drawLeverBase(Canvas& c, const Row& row)
{
    auto& g = c.g;
    const auto bounds = toFloat(row.bounds);
    const auto centre = bounds.getCentre();
    // A fixed 22 px ring around the row's centre, whatever the row's size.
    const auto ring = juce::Rectangle<float>(22.0f, 22.0f).withCentre(centre);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillEllipse(ring.expanded(1.5f).translated(0.0f, 1.0f));
    g.setGradientFill(juce::ColourGradient(Palette::knobDark, centre.x, ring.getY(), Palette::knobLight, centre.x,
                                           ring.getBottom(), false));
    g.fillEllipse(ring);
    g.setColour(Palette::knobRim);
    g.drawEllipse(ring.reduced(0.5f), 1.0f);

    const auto parts = captionParts(row);
    const int owner = indexOf(row);
    const auto font = labelFont();
    const auto h = font.getHeight();
    // Three-state levers show curve pictures in place of state words, and such captions' left and
    // right parts go unused.
    if (row.args.states == 3)
    {
        // Linear at 9, exponential at 12, logarithmic at 3 o'clock.
        const auto icon = juce::Rectangle<float>(9.0f, 8.0f);
        // The icons sit 6.5 px outside the left and right edges and 6 px above the top, matching
        // the 9, 3 and 12 o'clock handle pictures.
        drawCurveIcon(c, icon.withCentre({bounds.getX() - 6.5f, centre.y}), 0, owner);
        drawCurveIcon(c, icon.withCentre({centre.x, bounds.getY() - 6.0f}), 1, owner);
        drawCurveIcon(c, icon.withCentre({bounds.getRight() + 6.5f, centre.y}), 2, owner);
    }
    else
    {
        // The states left and right of the lever, or over its two upper corners when a neighbour is in the way.
        const auto leftWidth = font.getStringWidthFloat(parts[1]), rightWidth = font.getStringWidthFloat(parts[2]);
        juce::Rectangle<float> left{bounds.getX() - 2.0f - leftWidth, centre.y - h * 0.5f, leftWidth, h};
        juce::Rectangle<float> right{bounds.getRight() + 2.0f, centre.y - h * 0.5f, rightWidth, h};
        // If either side box would cover another widget, both move together, so the pair always
        // stays symmetrical.
        if (overlapsOtherWidget(c.sheet, left.getSmallestIntegerContainer(), owner) ||
            overlapsOtherWidget(c.sheet, right.getSmallestIntegerContainer(), owner))
        {
            // Above the lever: the left text ends 2 px left of the centre and the right text
            // starts 2 px right of it.
            left = {centre.x - 2.0f - leftWidth, bounds.getY() - h, leftWidth, h};
            right = {centre.x + 2.0f, bounds.getY() - h, rightWidth, h};
        }
        print(c, parts[1], font, Palette::label, left, owner);
        print(c, parts[2], font, Palette::label, right, owner);
    }
    // Placed last, so the caption's title avoids the state texts or icons already marked for this
    // lever.
    placeLabel(c, parts[0], owner, bounds);
}

enum class Shape
{
    sine,
    triangle,
    rampUp,
    rampDown,
    square,
    sampleAndHold,
    random
};

// The LFO shape tiles: opaque, framed, one cycle of the shape. Random shapes use fixed seeds.
void drawShapeTile(juce::Graphics& g, juce::Rectangle<float> tile, Shape shape)
{
    g.setColour(juce::Colour(0xff0b0d10));
    g.fillRect(tile);
    g.setColour(Palette::boxEdge);
    g.drawRect(tile, 1.0f);
    // Inset 9 px across and 5 px down: a 71 x 21 tile leaves a 53 x 11 drawing area.
    const auto area = tile.reduced(9.0f, 5.0f);
    // The random shape has its own fixed seed and every other shape shares the other one, so each
    // tile comes out the same on every render.
    juce::Random random(shape == Shape::random ? 1723 : 4051);
    juce::Path p;
    constexpr int points = 48;
    float held = 0.0f;
    // Nine knots bound the eight segments of the random curve; sample-and-hold uses only knots 0
    // to 5, taken at i = 0, 8, ..., 40.
    std::array<float, 9> knots{};
    for (auto& k : knots)
        k = random.nextFloat() * 2.0f - 1.0f;
    for (int i = 0; i <= points; ++i)
    {
        const auto t = (float)i / (float)points;
        float v = 0.0f;
        switch (shape)
        {
            case Shape::sine:
                v = std::sin(t * juce::MathConstants<float>::twoPi);
                break;
            case Shape::triangle:
                // Starts at 0, peaks at t 0.25, bottoms at 0.75 and returns to 0 at t 1.
                v = t < 0.25f ? t * 4.0f : t < 0.75f ? 2.0f - t * 4.0f : t * 4.0f - 4.0f;
                break;
            case Shape::rampUp:
                v = t * 2.0f - 1.0f;
                break;
            case Shape::rampDown:
                v = 1.0f - t * 2.0f;
                break;
            case Shape::square:
                v = t < 0.5f ? 1.0f : -1.0f;
                break;
            case Shape::sampleAndHold:
                if (i % 8 == 0 && i < points)
                    held = knots[(size_t)(i / 8)];
                v = held;
                break;
            case Shape::random:
            {
                const auto pos = t * 8.0f;
                // Clamped to 7 so t = 1 gives k 7 and f 1, landing exactly on the last knot
                // without indexing past it.
                const auto k = std::min(7, (int)pos);
                const auto f = pos - (float)k;
                // Smoothstep eases each segment so the curve has no corners at the knots.
                const auto smooth = f * f * (3.0f - 2.0f * f);
                v = knots[(size_t)k] + (knots[(size_t)k + 1] - knots[(size_t)k]) * smooth;
                break;
            }
        }
        // v in [-1, 1] spans the full height of the area around its centre line.
        const juce::Point<float> pt{area.getX() + t * area.getWidth(), area.getCentreY() - v * area.getHeight() * 0.5f};
        // Jumps become vertical edges: a horizontal run at the old level to the new x, then
        // straight to the new value. The square jumps once at i 24; sample-and-hold at every
        // eighth point except the ends.
        const bool jump = (shape == Shape::square && i == points / 2) ||
                          (shape == Shape::sampleAndHold && i % 8 == 0 && i > 0 && i < points);
        if (i == 0)
            p.startNewSubPath(pt);
        else if (jump)
        {
            p.lineTo(pt.x, p.getCurrentPosition().y);
            p.lineTo(pt);
        }
        else
            p.lineTo(pt);
    }
    // Ramps close with a vertical stroke back to the centre line, showing the reset that starts
    // the next cycle.
    if (shape == Shape::rampUp || shape == Shape::rampDown)
        p.lineTo(area.getRight(), area.getCentreY());
    g.setColour(Palette::caption);
    // Mitered joins keep the square and sample-and-hold corners sharp.
    g.strokePath(p, juce::PathStrokeType(1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

void drawGear(juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto centre = area.getCentre();
    const auto outer = area.getWidth() * 0.34f, inner = outer * 0.74f;
    juce::Path gear;
    constexpr int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i)
    {
        // Four points per tooth over 32 steps gives 8 teeth; the half-step offset puts the first
        // outer pair symmetrically around 12 o'clock.
        const auto angle = juce::MathConstants<float>::twoPi * ((float)i - 0.5f) / (float)(teeth * 4);
        // Two outer points then two inner points per tooth, with the inner radius at 74% of the
        // outer.
        const auto r = (i % 4 < 2) ? outer : inner;
        const juce::Point<float> pt{centre.x + r * std::sin(angle), centre.y - r * std::cos(angle)};
        if (i == 0)
            gear.startNewSubPath(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubPath();
    gear.addEllipse(juce::Rectangle<float>(outer * 0.8f, outer * 0.8f).withCentre(centre));
    // Even-odd filling turns the inner ellipse into a hole rather than a filled disc.
    gear.setUsingNonZeroWinding(false);
    g.setColour(Palette::label);
    g.fillPath(gear);
}

void drawActionButton(Canvas& c, const Row& row)
{
    auto& g = c.g;
    const auto bounds = toFloat(row.bounds);
    const int owner = indexOf(row);
    const auto caption = textOf(row.caption);
    switch (row.args.action)
    {
        case Action::previousPreset:
        case Action::nextPreset:
        case Action::stepWavetable:
        {
            // A wavetable step button points left only when its step is negative.
            const bool left = row.args.action == Action::previousPreset ||
                              (row.args.action == Action::stepWavetable && row.args.step < 0);
            drawChevron(g, bounds.getCentre(), 4.0f, left, Palette::caption, 1.8f);
            // The chevron is a shape, not text, but is marked over the whole button with "<" or
            // ">" so the checks still see it.
            c.marks.push_back({c.sheet, toInt(row.bounds), owner, left ? "<" : ">"});
            break;
        }
        case Action::swapSnapshots:
        {
            // A over the left half, B over the right, where the indicator underlines the active one.
            const auto font = Fonts::sans(11.0f, true);
            // A fills the first 15 px and B starts at 17 px, with the 1 px divider at 15 px
            // between them.
            printCentred(c, "A", font, Palette::caption, bounds.withWidth(15.0f).withTrimmedBottom(2.0f), owner);
            printCentred(c, "B", font, Palette::caption, bounds.withTrimmedLeft(17.0f).withTrimmedBottom(2.0f), owner);
            g.setColour(Palette::dim);
            g.fillRect(juce::Rectangle<float>(bounds.getX() + 15.0f, bounds.getY() + 3.0f, 1.0f, 8.0f));
            break;
        }
        case Action::openSettings:
            drawGear(g, bounds);
            break;
        default:
        {
            // A pill: the corner radius is half the height.
            drawBox(g, bounds, Palette::box, Palette::boxEdge, bounds.getHeight() * 0.5f);
            const auto font =
                Fonts::sans(std::min(12.0f, bounds.getHeight() - 1.0f), true).withExtraKerningFactor(0.08f);
            printCentred(c, caption, font, Palette::caption, bounds, owner);
            break;
        }
    }
}

void drawWidgetBase(Canvas& c, const Row& row)
{
    auto& g = c.g;
    const auto bounds = toFloat(row.bounds);
    const int owner = indexOf(row);
    const auto caption = textOf(row.caption);
    switch (row.widget)
    {
        case Widget::Knob:
        {
            const bool large = row.args.pointer == Layout::Pointer::large;
            drawKnobBody(g, bounds.getCentre(), large ? largeKnobBody : smallKnobBody);
            placeLabel(c, caption, owner, knobVisual(row));
            break;
        }
        case Widget::Slider:
        case Widget::CpuBar:
            drawSlot(g, bounds);
            placeLabel(c, caption, owner, bounds);
            break;
        case Widget::Lever:
            drawLeverBase(c, row);
            break;
        case Widget::StepSelector:
            drawBox(g, bounds, Palette::slot, Palette::boxEdge, 2.0f);
            drawChevron(g, {bounds.getX() + 4.5f, bounds.getCentreY()}, 2.5f, true, Palette::dim, 1.2f);
            drawChevron(g, {bounds.getRight() - 4.5f, bounds.getCentreY()}, 2.5f, false, Palette::dim, 1.2f);
            placeLabel(c, caption, owner, bounds);
            break;
        case Widget::ToggleButton:
        case Widget::ChoiceButton:
        {
            drawBox(g, bounds.reduced(3.0f), Palette::box, Palette::boxEdge, 3.0f);
            // Long words get a smaller face, so every text keeps clear of the outline the widget draws.
            auto font = captionFont();
            // Shrinks in 0.5 px steps until the text fits 12 px inside the bounds, but never below
            // 7 px; a text still too wide at 7 px is printed anyway.
            while (font.getStringWidthFloat(caption) > bounds.getWidth() - 12.0f && font.getHeight() > 7.0f)
                font = font.withHeight(font.getHeight() - 0.5f);
            printCentred(c, caption, font, Palette::caption, bounds, owner);
            break;
        }
        case Widget::Led:
            g.setColour(Palette::ledOff);
            g.fillEllipse(bounds);
            g.setColour(Palette::ledRim);
            g.drawEllipse(bounds.reduced(0.5f), 1.0f);
            placeLabel(c, caption, owner, bounds);
            break;
        case Widget::ActionButton:
            drawActionButton(c, row);
            break;
        case Widget::Dropdown:
            // No picture: the widget draws its own box, and only the label is placed, trying the
            // left side first.
            placeLabel(c, caption, owner, bounds, true);
            break;
        case Widget::WaveDropdown:
            drawShapeTile(g, bounds, Shape::sine);
            placeLabel(c, caption, owner, bounds);
            break;
        case Widget::ModSource:
            drawBox(g, bounds, Palette::slot, Palette::boxEdge, 3.0f);
            break;
        case Widget::ModDest:
            drawBox(g, bounds, Palette::slot, Palette::boxEdge, 3.0f);
            // Hard-edged pixels of exactly the key colour: the widget clips its amount bar to them.
            g.setColour(juce::Colour(keyColour));
            g.fillRect(keyTrackOf(row));
            break;
        case Widget::TextDisplay:
            drawScreen(g, bounds);
            if (caption.isNotEmpty())
                placeLabel(c, caption, owner, bounds);
            break;
        case Widget::MidiLed:
        case Widget::Heartbeat:
            g.setColour(Palette::slot);
            g.fillEllipse(bounds.reduced(1.0f));
            g.setColour(Palette::slotEdge);
            g.drawEllipse(bounds.reduced(1.5f), 1.0f);
            placeLabel(c, caption, owner, bounds);
            break;
        case Widget::Meter:
            // The three segments share one track, drawn with the first; its ticks mark -3 and 0 dB.
            if (row.args.lowDb < -20.0f)
            {
                const juce::Rectangle<float> track{1089.0f, 805.0f, 133.0f, 18.0f};
                drawSlot(g, track);
                const auto font = Fonts::sans(8.5f, true);
                // Fixed positions along the track for the -30, -3 and 0 dB ticks and labels.
                for (auto [x, text] : {std::pair{1089.0f, "-30"}, std::pair{1188.0f, "-3"}, std::pair{1208.0f, "0"}})
                {
                    g.setColour(Palette::dim);
                    g.fillRect(juce::Rectangle<float>(x - (x > 1215.0f ? 1.0f : 0.0f), 824.0f, 1.0f, 3.0f));
                    // The end labels stay inside the track's span, clear of the master knob.
                    auto box = textBox(text, font, x, 827.0f);
                    // The -30 tick sits on the track's left edge, so its label starts at the tick
                    // instead of centring on it.
                    if (x < 1100.0f)
                        box.setX(x);
                    else if (x > 1215.0f)
                        box.setX(x - box.getWidth());
                    print(c, text, font, Palette::dim, box, owner);
                }
            }
            break;
        case Widget::Oscilloscope:
        {
            drawScreen(g, bounds);
            // A fixed inner plot area; its centre line is at y 145 + 298 / 2 = 294, where the
            // brighter line is drawn.
            const juce::Rectangle<float> inner{971.0f, 145.0f, 239.0f, 298.0f};
            drawGrid(g, inner, 8, 8);
            g.setColour(Palette::gridCentre);
            g.fillRect(juce::Rectangle<float>(inner.getX(), 294.0f, inner.getWidth(), 1.0f));
            g.setColour(Palette::grid.brighter(0.3f));
            g.drawRect(inner, 1.0f);
            break;
        }
        case Widget::LogoGlitch:
        {
            const auto font = Fonts::sans(34.0f, true).withExtraKerningFactor(0.16f);
            const auto width = font.getStringWidthFloat(caption);
            // The word starts 2 px inside the row and is vertically centred on it.
            const juce::Rectangle<float> word{bounds.getX() + 2.0f, bounds.getCentreY() - font.getHeight() * 0.5f,
                                              width, font.getHeight()};
            print(c, caption, font, Palette::title, word, owner);
            const auto subFont = labelFont().withExtraKerningFactor(0.2f);
            const juce::String sub("HYBRID SYNTHESIZER");
            print(c, sub, subFont, Palette::label,
                  {word.getRight() + 10.0f, word.getY() + font.getAscent() - subFont.getAscent(),
                   subFont.getStringWidthFloat(sub), subFont.getHeight()},
                  owner);
            break;
        }
        case Widget::WavetableViz:
            drawScreen(g, bounds);
            drawGrid(g, bounds.reduced(1.0f), 6, 2);
            break;
        case Widget::ReverbDecay:
        case Widget::ChorusLFOVis:
        case Widget::DelayTaps:
        case Widget::DriveCurve:
            drawScreen(g, bounds);
            drawGrid(g, bounds.reduced(1.0f), 8, 4);
            if (caption.isNotEmpty())
                placeLabel(c, caption, owner, bounds);
            break;
        case Widget::ABIndicator:
            // Nothing to draw: the swap button's picture already shows A and B.
            break;
    }
}

void drawWidgets(Canvas& c, std::function<bool(const Row&)> wanted)
{
    // Rows are visited in layout order, so earlier rows claim label places first and later labels
    // must fit around them.
    for (const auto& row : rows)
        if (wanted(row))
            drawWidgetBase(c, row);
}

//==============================================================================
// The sheets

void drawBands(Canvas& c)
{
    // The header covers rows 0 to 80 and the bottom bar 785 to the editor's bottom, matching where
    // fillWindow's gradient stops.
    fillBand(c.g, 0, 81, true);
    fillBand(c.g, 785, Layout::editorHeight, false);
    // Widgets shown on both pages are drawn only with the bands, so both backgrounds get identical
    // header and bottom-bar pixels and marks.
    drawWidgets(c, [](const Row& row) { return row.page == Layout::Page::both; });
    const auto font = labelFont().withExtraKerningFactor(0.25f);
    print(c, "OBRELL", font, Palette::dim, textBox("OBRELL", font, 70.0f, 808.0f), -1);
}

juce::Image drawBackground(Sheet sheet, std::vector<Mark>& marks)
{
    // An opaque RGB image, cleared before painting.
    juce::Image image(juce::Image::RGB, Layout::editorWidth, Layout::editorHeight, true);
    juce::Graphics g(image);
    Canvas c{g, sheet, marks};
    fillWindow(g);
    drawBands(c);
    for (const auto& section : sections)
        if (section.sheet == sheet)
        {
            const juce::String title(section.title);
            // Only the oscillator sections carry a tag.
            drawSection(c, section.area, title, title.startsWith("OSC") ? "SUBTRACTIVE" : "");
        }
    if (sheet == Sheet::effects)
    {
        const auto font = labelFont().withExtraKerningFactor(0.2f);
        const juce::String flow =
            juce::String::fromUTF8("SIGNAL FLOW   DRIVE  \xe2\x80\xba  CHORUS  \xe2\x80\xba  DELAY  "
                                   "\xe2\x80\xba  REVERB");
        // Centred on x 640 at y 97, above the effects sections.
        print(c, flow, font, Palette::dim, textBox(flow, font, 640.0f, 97.0f), -1);
    }
    // Rows for both pages are excluded here because drawBands has already drawn them.
    drawWidgets(c, [sheet](const Row& row) { return row.page != Layout::Page::both && isOnSheet(row, sheet); });
    if (sheet == Sheet::main)
    {
        // Slot numbers, left of each source and destination pair.
        const auto font = Fonts::sans(11.0f, true);
        for (const auto& row : rows)
            if (row.widget == Widget::ModSource)
            {
                // Each mod source prints its slot number 3 px to its left, centred on y 734. These
                // come last, so no widget label had to avoid them.
                const juce::String number(row.args.slot);
                const auto width = font.getStringWidthFloat(number);
                print(c, number, font, Palette::dim,
                      {(float)row.bounds.x - 3.0f - width, 734.0f - font.getHeight() * 0.5f, width, font.getHeight()},
                      -1);
            }
    }
    return image;
}

juce::Image drawPanel(Sheet panel, std::vector<Mark>& marks)
{
    const auto area = panelArea(panel);
    // The image covers only the panel's area; the negative origin lets every call below keep using
    // window coordinates.
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g(image);
    g.setOrigin(-area.getPosition());
    Canvas c{g, panel, marks};
    fillWindow(g);
    // The section fills the panel's whole area and is tagged WAVETABLE, replacing the SUBTRACTIVE
    // section drawn on the main background.
    drawSection(c, area, panel == Sheet::osc1Panel ? "OSC 1" : "OSC 2", "WAVETABLE");
    drawWidgets(c, [panel](const Row& row) { return isOnSheet(row, panel); });
    return image;
}

juce::Image drawPointer(int width, int height, float from, float to, float thickness)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    const auto x = (float)width * 0.5f;
    // from and to are measured up from the image's bottom: for the 6 x 14 pointer, 6 to 13 gives a
    // line from y 1 to y 8.
    const juce::Line<float> line{x, (float)height - to, x, (float)height - from};
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawLine(line, thickness + 1.5f);
    g.setColour(Palette::pointer);
    g.drawLine(line, thickness);
    return image;
}

// A lever: hub at the centre, handle towards 9, 12 or 3 o'clock. All three pictures have the same size.
juce::Image drawLever(juce::Point<float> direction)
{
    juce::Image image(juce::Image::ARGB, 33, 32, true);
    juce::Graphics g(image);
    const juce::Point<float> centre{16.5f, 16.0f};
    // The tip is 12.5 px from the centre: the 9 o'clock tip at x 4 gives a 7 px ball from 0.5 to
    // 7.5, still inside the 33 px width.
    const auto tip = centre + direction * 12.5f;
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    // The shadow is the same line moved 1 px down and drawn wider underneath.
    g.drawLine({centre.translated(0.0f, 1.0f), tip.translated(0.0f, 1.0f)}, 5.0f);
    g.setGradientFill(juce::ColourGradient(Palette::metalLight, centre.x, centre.y - 4.0f, Palette::metalDark, centre.x,
                                           centre.y + 4.0f, false));
    g.drawLine({centre, tip}, 3.5f);
    const auto ball = juce::Rectangle<float>(7.0f, 7.0f).withCentre(tip);
    g.setGradientFill(juce::ColourGradient(Palette::metalLight, ball.getX(), ball.getY(), Palette::metalDark,
                                           ball.getRight(), ball.getBottom(), false));
    g.fillEllipse(ball);
    g.setColour(Palette::metalEdge);
    g.drawEllipse(ball, 0.8f);
    const auto hub = juce::Rectangle<float>(9.0f, 9.0f).withCentre(centre);
    g.setGradientFill(juce::ColourGradient(Palette::metalDark.brighter(0.3f), hub.getX(), hub.getY(), Palette::knobDark,
                                           hub.getRight(), hub.getBottom(), false));
    g.fillEllipse(hub);
    g.setColour(Palette::metalEdge);
    g.drawEllipse(hub, 1.0f);
    return image;
}

juce::Image drawSliderThumb()
{
    juce::Image image(juce::Image::ARGB, 19, 20, true);
    juce::Graphics g(image);
    const juce::Rectangle<float> cap{0.5f, 0.5f, 18.0f, 19.0f};
    g.setGradientFill(juce::ColourGradient(Palette::metalLight, 0.0f, 0.0f, Palette::metalDark, 0.0f, 20.0f, false));
    g.fillRoundedRectangle(cap, 3.0f);
    g.setColour(Palette::metalEdge);
    g.drawRoundedRectangle(cap, 3.0f, 1.0f);
    g.setColour(Palette::metalEdge.withAlpha(0.85f));
    // The grip line is 2 dark rows (9 and 10) over 1 light row (11), across 13 of the 19 columns.
    g.fillRect(3, 9, 13, 2);
    g.setColour(juce::Colours::white.withAlpha(0.5f));
    g.fillRect(3, 11, 13, 1);
    return image;
}

juce::Image drawTile(Shape shape)
{
    // Opaque like the backgrounds; the shape is drawn to the tile's full 71 x 21 size.
    juce::Image image(juce::Image::RGB, 71, 21, true);
    juce::Graphics g(image);
    drawShapeTile(g, {0.0f, 0.0f, 71.0f, 21.0f}, shape);
    return image;
}
} // namespace

juce::Rectangle<int> keyTrackOf(const Layout::Row& row)
{
    // Inset 12 px on each side, 3 px high, ending 1 px above the row's bottom: a row {100, 700,
    // 200, 30} gives {112, 726, 176, 3}.
    return {row.bounds.x + 12, row.bounds.y + row.bounds.h - 4, row.bounds.w - 24, 3};
}

juce::Rectangle<int> panelArea(Sheet panel)
{
    // Only the two panel sheets are meant here; any other sheet gets the osc 2 panel's rectangle.
    const auto r = panel == Sheet::osc1Panel ? Layout::osc1WavetablePanel : Layout::osc2WavetablePanel;
    return {r.x, r.y, r.w, r.h};
}

bool isOnSheet(const Layout::Row& row, Sheet sheet)
{
    switch (sheet)
    {
        case Sheet::main:
            // Main excludes both wavetable groups, which are drawn only on their own panels.
            return Layout::isOnPage(row, Layout::Page::main) && row.group != OscGroup::osc1Wt &&
                   row.group != OscGroup::osc2Wt;
        case Sheet::effects:
            return Layout::isOnPage(row, Layout::Page::effects);
        case Sheet::osc1Panel:
        case Sheet::osc2Panel:
        {
            const auto wavetable = sheet == Sheet::osc1Panel ? OscGroup::osc1Wt : OscGroup::osc2Wt;
            // The panel replaces its section, so the mode lever that stays in both modes is drawn on it too.
            return row.group == wavetable || (row.group == OscGroup::none && row.page == Layout::Page::main &&
                                              panelArea(sheet).intersects(toInt(row.bounds)));
        }
    }
    // Reached only if sheet holds a value outside the enum.
    return false;
}

Artwork render()
{
    Artwork art;
    auto& p = art.pictures;
    // Both backgrounds and both panels append to the same marks; each mark's sheet keeps them
    // apart. The small pictures add none.
    p["background_main.png"] = drawBackground(Sheet::main, art.marks);
    p["background_fx.png"] = drawBackground(Sheet::effects, art.marks);
    p["knob_indicator.png"] = drawPointer(6, 14, 6.0f, 13.0f, 2.4f);
    p["knob_indicator_large.png"] = drawPointer(8, 34, 13.0f, 31.0f, 3.4f);
    p["lever_9oclock.png"] = drawLever({-1.0f, 0.0f});
    p["lever_12oclock.png"] = drawLever({0.0f, -1.0f});
    p["lever_3oclock.png"] = drawLever({1.0f, 0.0f});
    p["slider_thumb.png"] = drawSliderThumb();
    p["triangle_wav.png"] = drawTile(Shape::triangle);
    p["ramp_down_wav.png"] = drawTile(Shape::rampDown);
    p["ramp_up_wav.png"] = drawTile(Shape::rampUp);
    p["square_wav.png"] = drawTile(Shape::square);
    p["noise_wav.png"] = drawTile(Shape::random);
    p["snh_wav.png"] = drawTile(Shape::sampleAndHold);
    p["osc1WtBG.png"] = drawPanel(Sheet::osc1Panel, art.marks);
    p["osc2WtBG.png"] = drawPanel(Sheet::osc2Panel, art.marks);
    return art;
}
} // namespace Qorv::Art
