#include "gui/widgets/QorvIndicators.h"

#include "foundation/SafeMath.h"
#include "gui/look/QorvFonts.h"

namespace
{
const juce::Colour green{0xff17e906};
const juce::Colour yellow{0xfffff200};
const juce::Colour red{0xffff0000};
const juce::Colour pink{0xffff0040};
const juce::Colour cyan{0xff00ffd5};

// The bars' and meters' alpha byte.
constexpr juce::uint8 barAlpha = 0xd9;
} // namespace

float followPeak(float level, float reading, float decay)
{
    if (!std::isfinite(reading))
        reading = 0.0f;
    return reading > level ? reading : level * decay;
}

//==============================================================================
int QorvTextDisplay::periodMsFor(int refreshPerSecond)
{
    return refreshPerSecond >= 1 ? 1000 / refreshPerSecond : 0;
}

QorvTextDisplay::QorvTextDisplay(std::function<juce::String()> provider, juce::Colour c, float height,
                                 int refreshPerSecond)
    : QorvTimedView(periodMsFor(refreshPerSecond)), textProvider(std::move(provider)), colour(c), fontHeight(height)
{
    if (textProvider)
        shownText = textProvider();
}

void QorvTextDisplay::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() || !e.mods.isLeftButtonDown())
        return;
    if (onClick)
        onClick();
}

void QorvTextDisplay::paint(juce::Graphics& g)
{
    drawBackdrop(g);
    g.setColour(colour);
    g.setFont(Qorv::Fonts::mono(fontHeight));
    g.drawText(shownText, getLocalBounds(), juce::Justification::centred, true);
}

void QorvTextDisplay::timerCallback()
{
    if (textProvider)
        showIfChanged(shownText, textProvider());
}

//==============================================================================
QorvABIndicator::QorvABIndicator(std::function<bool()> provider)
    : QorvTimedView(periodMs), snapshotAActive(std::move(provider))
{
    setInterceptsMouseClicks(false, false);
}

juce::Rectangle<float> QorvABIndicator::underline(bool snapshotA, float width, float height)
{
    // B's bar starts 2 pixels right of the middle and would reach 2 pixels past the edge at half the width; the
    // part outside would be left behind as stale pixels, so the bar ends at the edge.
    const float x = snapshotA ? 0.0f : width / 2.0f + 2.0f;
    const juce::Rectangle<float> bar(x, height - 2.0f, width / 2.0f, 2.0f);
    return bar.getIntersection({0.0f, 0.0f, width, height});
}

void QorvABIndicator::paint(juce::Graphics& g)
{
    drawBackdrop(g);
    g.setColour(red);
    g.fillRect(underline(showsA, (float)getWidth(), (float)getHeight()));
}

void QorvABIndicator::timerCallback()
{
    showIfChanged(showsA, snapshotAActive ? snapshotAActive() : true);
}

//==============================================================================
QorvMidiLed::QorvMidiLed(std::function<bool()> provider) : QorvTimedView(periodMs), midiActive(std::move(provider)) {}

void QorvMidiLed::paint(juce::Graphics& g)
{
    drawBackdrop(g);
    if (!lit)
        return;
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    g.setColour(green.withAlpha((juce::uint8)0x66));
    g.fillEllipse(0.0f, 0.0f, w, h);
    g.setColour(green);
    g.fillEllipse(0.25f * w, 0.25f * w, 0.5f * w, juce::jmax(0.0f, h - 0.5f * w));
}

void QorvMidiLed::timerCallback()
{
    showIfChanged(lit, midiActive ? midiActive() : false);
}

//==============================================================================
QorvCpuBar::QorvCpuBar(std::function<float()> provider) : QorvTimedView(periodMs), load(std::move(provider)) {}

juce::Colour QorvCpuBar::colourFor(float p)
{
    const auto base = p < 0.5f ? green : (p < 0.8f ? yellow : red);
    return base.withAlpha(barAlpha);
}

QorvCpuBar::Shown QorvCpuBar::shownFor(float smoothed, float width)
{
    const float p = Qorv::clampFinite(smoothed, 0.0f, 1.0f, 0.0f);
    const float barWidth = width * p;
    if (barWidth <= 0.5f)
        return {};
    return {juce::roundToInt(barWidth * 256.0f), colourFor(p)};
}

void QorvCpuBar::paint(juce::Graphics& g)
{
    drawBackdrop(g);
    // What the tick compares is what is drawn: the width to the renderer's 1/256 pixel.
    const auto bar = shownFor(smoothedLoad, (float)getWidth());
    if (bar.width == 0)
        return;
    g.setColour(bar.colour);
    g.fillRect(0.0f, 0.0f, (float)bar.width / 256.0f, (float)getHeight());
}

void QorvCpuBar::timerCallback()
{
    smoothedLoad = Qorv::Feeds::smoothCpuLoad(smoothedLoad, load ? load() : 0.0f);
    // The load keeps creeping after it has settled; only a bar that would look different is drawn again (the
    // renderer places an edge to 1/256 pixel).
    showIfChanged(shown, shownFor(smoothedLoad, (float)getWidth()));
}

//==============================================================================
QorvHeartbeat::QorvHeartbeat(std::function<float()> provider, Qorv::Feeds::Clock clock, juce::Random random)
    : QorvTimedView(periodMs), outputLevel(std::move(provider)), glitch(std::move(clock), random, 6000, 8000, glitchMs)
{
    setPaintingIsUnclipped(true); // everything it draws stays inside the bounds
    shown = lookNow();
}

QorvHeartbeat::Look QorvHeartbeat::lookNow() const
{
    const float brightness = juce::jlimit(0.0f, 0.75f, level * 1.5f) + 0.25f;
    const auto w = (float)getWidth();
    const float x0 = (w - 0.8f * juce::jmin(w, (float)getHeight())) / 2.0f;
    Look look{green.withAlpha(brightness), {}, {}, 0.0f};
    if (glitch.isActive())
    {
        // The split never pushes a circle past the edges.
        look.offset = juce::jmin(x0, (1.0f - (float)glitch.elapsedMs() / (float)glitchMs) * 2.5f);
        const float a2 = 0.9f * brightness;
        look.pink = pink.withAlpha(a2);
        look.cyan = cyan.withAlpha(a2);
    }
    return look;
}

void QorvHeartbeat::timerCallback()
{
    level = followPeak(level, outputLevel ? outputLevel() : 0.0f, 0.9f);
    glitch.tick();
    // At rest the level decays on and on below what the circle's alpha can show: no frame for that.
    showIfChanged(shown, lookNow());
}

void QorvHeartbeat::paint(juce::Graphics& g)
{
    // Unclipped: asked to paint whenever the parent repaints anywhere around it.
    if (!g.clipRegionIntersects(getLocalBounds()))
        return;
    drawBackdrop(g);
    const auto look = lookNow();
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    const float d = 0.8f * juce::jmin(w, h);
    const float x0 = (w - d) / 2.0f;
    const float y0 = (h - d) / 2.0f;

    if (glitch.isActive())
    {
        g.setColour(look.pink);
        g.fillEllipse(x0 - look.offset, y0, d, d);
        g.setColour(look.cyan);
        g.fillEllipse(x0 + look.offset, y0, d, d);
    }
    g.setColour(look.green);
    g.fillEllipse(x0, y0, d, d);
}

//==============================================================================
QorvMeter::QorvMeter(std::function<float()> provider, float lowDb, float highDb, juce::Colour c)
    : QorvTimedView(periodMs), outputLevel(std::move(provider)), lowestDb(lowDb), highestDb(highDb), colour(c)
{
}

float QorvMeter::windowFraction(float level, float lowDb, float highDb)
{
    // Levels are capped at 4 (about +12 dB) and silence reads as -80 dB.
    const float db = level > 0.0f ? juce::jmax(-80.0f, 20.0f * std::log10(juce::jmin(level, 4.0f))) : -80.0f;
    return Qorv::clampFinite((db - lowDb) / (highDb - lowDb), 0.0f, 1.0f, 0.0f);
}

float QorvMeter::barWidth() const
{
    return (float)getWidth() * windowFraction(level, lowestDb, highestDb);
}

void QorvMeter::paint(juce::Graphics& g)
{
    drawBackdrop(g);
    const float width = barWidth();
    if (width <= 0.0f)
        return;
    g.setColour(colour.withAlpha(barAlpha));
    g.fillRect(0.0f, 0.0f, width, (float)getHeight());
}

void QorvMeter::timerCallback()
{
    if (!outputLevel)
        return;
    level = followPeak(level, outputLevel(), 0.88f);
    // The renderer places an edge to 1/256 pixel: a bar that moves less looks the same. Only the columns between
    // the old end and the new one change.
    const int end = juce::roundToInt(barWidth() * 256.0f);
    if (end == shownEnd)
        return;
    const int from = juce::jmin(end, shownEnd) / 256;
    const int to = juce::jmin(getWidth(), juce::jmax(end, shownEnd) / 256 + 1);
    shownEnd = end;
    repaint(from, 0, to - from, getHeight());
}

//==============================================================================
std::unique_ptr<QorvMeter> makeMeter(std::function<float()> outputLevel, float lowestDb, float highestDb,
                                     juce::Colour colour)
{
    return std::make_unique<QorvMeter>(std::move(outputLevel), lowestDb, highestDb, colour);
}
