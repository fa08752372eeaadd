#include "Preview.h"

#include "gui/look/QorvFonts.h"

namespace
{
using namespace Qorv::Layout;

const juce::Colour red{0xffff0000}, green{0xff17e906};

juce::Rectangle<float> boundsOf(const Row& row)
{
    return juce::Rectangle<int>(row.bounds.x, row.bounds.y, row.bounds.w, row.bounds.h).toFloat();
}

// A made-up but fixed value per row, so the preview shows pointers and bars at varied places.
float sampleValue(int index)
{
    // Example: index 3 gives 111 % 100 = 11, so 0.11; index 0 gives 0 and index 1 gives 0.37.
    return (float)((index * 37) % 100) / 100.0f;
}

void drawAtRest(juce::Graphics& g, const Qorv::Art::Artwork& art, const Row& row, int index)
{
    const auto& pic = art.pictures;
    const auto b = boundsOf(row);
    const auto p = sampleValue(index);
    // Restores clip and colour after each row, so the knob's clip region does not cut off the rows
    // drawn after it.
    juce::Graphics::ScopedSaveState state(g);
    switch (row.widget)
    {
        case Widget::Knob:
        {
            g.reduceClipRegion(b.getSmallestIntegerContainer());
            const auto& image =
                pic.at(row.args.pointer == Pointer::large ? "knob_indicator_large.png" : "knob_indicator.png");
            // Maps p from 0 to 1 onto -150 to +150 degrees in radians: p 0.5 points straight up, p
            // 0 points 150 degrees to the left.
            const auto angle = (p * 300.0f - 150.0f) * 0.017453292f;
            // Moves the image's bottom centre to the origin, rotates there, then places it at the
            // knob centre, so the pointer swings about the knob centre.
            g.drawImageTransformed(
                image, juce::AffineTransform::translation(-image.getWidth() / 2.0f, -(float)image.getHeight())
                           .rotated(angle)
                           .translated(b.getCentreX(), b.getCentreY()));
            break;
        }
        case Widget::Slider:
        {
            const auto& thumb = pic.at("slider_thumb.png");
            // The thumb travels over the height minus its own height. Example: height 100, thumb
            // 20, p 0.11 gives top = 80 × 0.89 = 71.2; p 1 gives 0, the top.
            const auto top = (b.getHeight() - (float)thumb.getHeight()) * (1.0f - p);
            g.setColour(green);
            g.fillRect(b.withTrimmedTop(top));
            g.drawImageAt(thumb, (int)(b.getX() + b.getWidth() / 2 - thumb.getWidth() / 2.0f), (int)(b.getY() + top));
            break;
        }
        case Widget::Lever:
        {
            // Even rows show the left position and odd rows the right, each scaled to 90% and
            // centred.
            const auto& image = pic.at(index % 2 == 0 ? "lever_9oclock.png" : "lever_3oclock.png");
            const auto w = (float)image.getWidth() * 0.9f, h = (float)image.getHeight() * 0.9f;
            g.drawImage(image, juce::Rectangle<float>(w, h).withCentre(b.getCentre()));
            break;
        }
        case Widget::ChoiceButton:
        case Widget::ToggleButton:
            // Choice buttons are outlined only when choice is 0; toggles are also outlined on odd
            // rows.
            if (row.args.choice == 0 || (row.widget == Widget::ToggleButton && index % 2 == 1))
            {
                g.setColour(red);
                g.drawRoundedRectangle(b.reduced(1.0f), 3.0f, 2.0f);
            }
            break;
        case Widget::StepSelector:
            g.setColour(red);
            g.setFont(Qorv::Fonts::mono(12.0f));
            g.drawText(row.args.formatter == Formatter::syncRate ? "1/4" : "0", b, juce::Justification::centred, true);
            break;
        case Widget::Led:
            g.setColour(red.withAlpha((juce::uint8)0x59));
            g.fillEllipse(b);
            g.setColour(red);
            // The inner dot is inset by a quarter of the width on each axis, so on a square LED it
            // is half the size and centred.
            g.fillEllipse(b.getX() + b.getWidth() * 0.25f, b.getY() + b.getWidth() * 0.25f, b.getWidth() * 0.5f,
                          b.getHeight() - b.getWidth() * 0.5f);
            break;
        case Widget::Dropdown:
            g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x8c));
            g.fillRoundedRectangle(b, 2.0f);
            g.setColour(green);
            g.drawRoundedRectangle(b.reduced(0.5f), 2.0f, 1.0f);
            g.setColour(red);
            g.setFont(Qorv::Fonts::mono(11.0f));
            g.drawText("LP24", b.reduced(4.0f, 0.0f), juce::Justification::centredLeft, true);
            break;
        case Widget::WaveDropdown:
            if (index % 2 == 1)
                g.drawImageAt(pic.at("triangle_wav.png"), (int)b.getX(), (int)b.getY());
            break;
        case Widget::ModSource:
        case Widget::ModDest:
        {
            if (row.widget == Widget::ModDest)
            {
                // The amount spans -1 to 1 and fills from the key track's centre, rightward when
                // positive and leftward when negative, and is clipped to the track. Example: p
                // 0.11 gives amount -0.78, a bar of 0.39 × width to the left.
                const auto track = Qorv::Art::keyTrackOf(row).toFloat();
                const auto amount = p * 2.0f - 1.0f;
                const auto half = track.getCentreX();
                g.setColour(amount >= 0 ? juce::Colours::white.withAlpha((juce::uint8)0x8c) : juce::Colour(0x8cff0040));
                g.fillRect(juce::Rectangle<float>(std::min(half, half + amount * b.getWidth() * 0.5f), track.getY(),
                                                  std::abs(amount) * b.getWidth() * 0.5f, track.getHeight())
                               .getIntersection(track));
                // A minus near the left edge and a plus near the right, both 3 px above the
                // middle.
                const auto cy = b.getY() + b.getHeight() / 2 - 3;
                g.setColour(red);
                g.fillRect(b.getX() + 4, cy - 0.75f, 6.0f, 1.5f);
                g.fillRect(b.getRight() - 10, cy - 0.75f, 6.0f, 1.5f);
                g.fillRect(b.getRight() - 7.75f, cy - 3, 1.5f, 6.0f);
            }
            g.setColour(red);
            g.setFont(Qorv::Fonts::mono(11.0f));
            g.drawFittedText(row.widget == Widget::ModSource ? "LFO 1" : "Filter Cutoff",
                             b.getSmallestIntegerContainer(), juce::Justification::centred, 1);
            break;
        }
        case Widget::TextDisplay:
            g.setColour(juce::Colour(row.args.colour));
            g.setFont(Qorv::Fonts::mono(row.args.fontHeight));
            g.drawText(row.args.feed == Feed::presetName   ? "Init"
                       : row.args.feed == Feed::tempo      ? "120"
                       : row.args.feed == Feed::voiceCount ? "3"
                                                           : "Basic Shapes",
                       b, juce::Justification::centred, true);
            break;
        case Widget::Meter:
            g.setColour(juce::Colour(row.args.colour).withAlpha((juce::uint8)0xd9));
            // The fill is 80% wide when lowDb is below -20 and 40% otherwise.
            g.fillRect(b.withWidth(b.getWidth() * (row.args.lowDb < -20.0f ? 0.8f : 0.4f)));
            break;
        case Widget::MidiLed:
        case Widget::Heartbeat:
            g.setColour(green.withAlpha(0.4f));
            g.fillEllipse(juce::Rectangle<float>(16.0f, 16.0f).withCentre(b.getCentre()));
            g.setColour(green);
            g.fillEllipse(juce::Rectangle<float>(8.0f, 8.0f).withCentre(b.getCentre()));
            break;
        case Widget::CpuBar:
            g.setColour(green.withAlpha((juce::uint8)0xd9));
            g.fillRect(b.withWidth(b.getWidth() * 0.3f));
            break;
        case Widget::ABIndicator:
            g.setColour(red);
            g.fillRect(b.getX(), b.getBottom() - 2, b.getWidth() / 2, 2.0f);
            break;
        case Widget::Oscilloscope:
        case Widget::WavetableViz:
        case Widget::ReverbDecay:
        case Widget::ChorusLFOVis:
        case Widget::DelayTaps:
        case Widget::DriveCurve:
        {
            // A decaying sine of about two periods over 121 points; the oscilloscope is inset 30
            // px, the other displays 4 px.
            const auto area = b.reduced(row.widget == Widget::Oscilloscope ? 30.0f : 4.0f);
            juce::Path trace;
            for (int i = 0; i <= 120; ++i)
            {
                const auto t = (float)i / 120.0f;
                const auto v = std::sin(t * 12.56f) * std::exp(-t * 1.5f);
                const juce::Point<float> pt{area.getX() + t * area.getWidth(),
                                            area.getCentreY() - v * area.getHeight() * 0.4f};
                i == 0 ? trace.startNewSubPath(pt) : trace.lineTo(pt);
            }
            g.setColour(row.widget == Widget::Oscilloscope ? green : juce::Colours::white);
            g.strokePath(trace, juce::PathStrokeType(1.5f));
            break;
        }
        case Widget::ActionButton:
        case Widget::LogoGlitch:
            break;
    }
}

juce::Image composite(const Qorv::Art::Artwork& art, bool effects, int osc1Mode, int osc2Mode, bool outlines)
{
    // RGB with no alpha, cleared before the background is drawn over it.
    juce::Image image(juce::Image::RGB, editorWidth, editorHeight, true);
    juce::Graphics g(image);
    g.drawImageAt(art.pictures.at(effects ? "background_fx.png" : "background_main.png"), 0, 0);
    // Wavetable panels appear only on the main page, and only for an oscillator whose mode is 1.
    if (!effects && osc1Mode == 1)
        g.drawImageAt(art.pictures.at("osc1WtBG.png"), osc1WavetablePanel.x, osc1WavetablePanel.y);
    if (!effects && osc2Mode == 1)
        g.drawImageAt(art.pictures.at("osc2WtBG.png"), osc2WavetablePanel.x, osc2WavetablePanel.y);
    for (int i = 0; i < numRows; ++i)
    {
        const auto& row = rows[(size_t)i];
        // Rows hidden in this view and modes are skipped in both passes, so the outlines match
        // what the plain image shows.
        if (!isShown(row, effects, osc1Mode, osc2Mode))
            continue;
        if (outlines)
        {
            g.setColour(juce::Colour(0xffff00ff));
            g.drawRect(boundsOf(row), 1.0f);
        }
        else
            drawAtRest(g, art, row, i);
    }
    return image;
}
} // namespace

void writePreviews(const Qorv::Art::Artwork& art, const juce::File& folder)
{
    folder.createDirectory();
    struct View
    {
        const char* name;
        bool effects;
        int osc1Mode, osc2Mode;
    };
    // Both oscillators in mode 0, both in mode 1, only the first in mode 1, and the effects page,
    // each written plain and with "-outlines".
    for (const auto& view : {View{"main", false, 0, 0}, View{"main-wavetable", false, 1, 1},
                             View{"main-mixed", false, 1, 0}, View{"effects", true, 0, 0}})
        for (const bool outlines : {false, true})
        {
            const auto file = folder.getChildFile(juce::String(view.name) + (outlines ? "-outlines" : "") + ".png");
            // JUCE's FileOutputStream appends to an existing file, so the old preview is deleted
            // first.
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(
                composite(art, view.effects, view.osc1Mode, view.osc2Mode, outlines), out);
        }
}
