#include "gui/widgets/QorvVisualisers.h"

#include "core/audio/ScopeRing.h"
#include "engine/wavetable/WavetableBank.h"
#include "foundation/SafeMath.h"
#include "parameters/ParameterChoices.h"
#include "parameters/RawParameter.h"

namespace
{
const juce::Colour green{0xff17e906};
const juce::Colour pink{0xffff0040};
const juce::Colour cyan{0xff00ffd5};
} // namespace

//==============================================================================
QorvLogoGlitch::QorvLogoGlitch(Qorv::Feeds::Clock clock, juce::Random random)
    : QorvBackdropView(static_cast<juce::Component&>(*this)), burst(std::move(clock), random, 8000, 7000, burstMs)
{
    setInterceptsMouseClicks(false, false);
    setPaintingIsUnclipped(true); // everything it draws stays inside the bounds
    startTimer(periodMs);
}

void QorvLogoGlitch::drawSlivers()
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    const juce::Rectangle<float> bounds(w, h);
    auto& random = burst.getRandom();
    sliverAlpha = (1.0f - (float)burst.elapsedMs() / (float)burstMs) * 0.55f;
    numSlivers = random.nextInt(5) + 4;
    for (int i = 0; i < numSlivers; ++i)
    {
        const float x = random.nextFloat() * w;
        const float y = random.nextFloat() * h;
        const float sliverWidth = random.nextFloat() * 28.0f + 6.0f;
        const float sliverHeight = random.nextFloat() * 3.0f + 1.0f;
        // Slivers near the right or bottom edge are cut there: outside the bounds nothing would erase them.
        slivers[(size_t)i] = {juce::Rectangle<float>(x, y, sliverWidth, sliverHeight).getIntersection(bounds),
                              random.nextBool()};
    }
}

juce::Rectangle<int> QorvLogoGlitch::scanLineRows() const
{
    // A line at a fractional height covers parts of two rows.
    return {0, (int)std::floor(scanLine), getWidth(), 2};
}

void QorvLogoGlitch::timerCallback()
{
    const auto oldRows = scanLineRows();
    const bool wasGlitching = burst.isActive();
    scanLine += 0.35f;
    if (scanLine > (float)getHeight())
        scanLine = 0.0f;
    burst.tick();
    if (burst.isActive())
        drawSlivers();

    // Between bursts only the rows the line leaves and enters change.
    if (wasGlitching || burst.isActive())
    {
        repaint();
        return;
    }
    const auto newRows = scanLineRows();
    if (oldRows.intersects(newRows.expanded(0, 1)))
    {
        repaint(oldRows.getUnion(newRows));
        return;
    }
    repaint(oldRows);
    repaint(newRows);
}

void QorvLogoGlitch::paint(juce::Graphics& g)
{
    // Unclipped: asked to paint whenever the parent repaints anywhere around it.
    if (!g.clipRegionIntersects(getLocalBounds()))
        return;
    drawBackdrop(g);
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    g.setColour(green.withAlpha((juce::uint8)0x1a));
    g.fillRect(juce::Rectangle<float>(0.0f, scanLine, w, 1.0f).getIntersection({w, h}));

    for (int i = 0; i < getNumSlivers(); ++i)
    {
        const auto& sliver = slivers[(size_t)i];
        g.setColour((sliver.pink ? pink : cyan).withAlpha(sliverAlpha));
        g.fillRect(sliver.area);
    }
}

//==============================================================================
QorvOscilloscope::QorvOscilloscope(std::function<int()> position, std::function<float(int)> sampleAt)
    : QorvTimedView(periodMs), writePosition(std::move(position)), sample(std::move(sampleAt))
{
    // At most one bar per point: the ticks never grow them.
    bars.reserve(numPoints);
    nextBars.reserve(numPoints);
}

void QorvOscilloscope::resized()
{
    readTrace(bars);
}

void QorvOscilloscope::timerCallback()
{
    readTrace(nextBars);
    // Only the columns whose bar moved are drawn again (none for a trace that stands still, such as silence).
    juce::Rectangle<int> changed;
    const size_t n = juce::jmax(bars.size(), nextBars.size());
    for (size_t i = 0; i < n; ++i)
    {
        const auto before = i < bars.size() ? bars[i] : juce::Rectangle<int>();
        const auto after = i < nextBars.size() ? nextBars[i] : juce::Rectangle<int>();
        if (before != after)
            changed = changed.getUnion(before).getUnion(after);
    }
    std::swap(bars, nextBars);
    if (!changed.isEmpty())
        repaint(changed);
}

void QorvOscilloscope::paint(juce::Graphics& g)
{
    drawBackdrop(g);
    g.setColour(green);
    for (const auto& bar : bars)
        g.fillRect(bar);
}

void QorvOscilloscope::readTrace(std::vector<juce::Rectangle<int>>& trace) const
{
    trace.clear();
    const float areaWidth = juce::jmax(0.0f, (float)getWidth() - 2.0f * margin);
    const float areaHeight = juce::jmax(0.0f, (float)getHeight() - 2.0f * margin);
    if (areaWidth <= 0.0f || areaHeight <= 0.0f)
        return;

    // Wrapped first, so that adding the point index cannot overflow.
    const int oldest = Qorv::ScopeRing::wrapIndex(writePosition ? writePosition() : 0);
    const float middle = areaHeight / 2.0f + margin;
    // About four samples fall on each pixel column. Each column is drawn as one bar, two pixels wide, over the span
    // its samples cover, joined to the last sample of the column before: the look of a stroked line through the
    // 1024 points, at a small part of the cost of stroking 1023 joints thirty times a second.
    int column = 0;
    float low = middle, high = middle, last = middle;
    const auto drawColumn = [&]
    {
        const int top = (int)std::floor(low - 0.75f);
        trace.emplace_back(juce::roundToInt(margin) + column, top, 2,
                           juce::jmax(2, (int)std::ceil(high + 0.75f) - top));
    };
    for (int i = 0; i < numPoints; ++i)
    {
        const float s = sample ? sample(Qorv::ScopeRing::wrapIndex(i + oldest)) : 0.0f;
        const float v = Qorv::clampFinite(s * 1.5f, -1.0f, 1.0f, 0.0f);
        const float y = middle - areaHeight / 2.0f * v;
        const int c = juce::jmin((int)((float)i / (float)(numPoints - 1) * areaWidth), (int)areaWidth - 2);
        if (i == 0)
            low = high = y;
        else if (c != column)
        {
            drawColumn();
            column = c;
            low = high = last;
        }
        low = juce::jmin(low, y);
        high = juce::jmax(high, y);
        last = y;
    }
    drawColumn();
}

//==============================================================================
QorvWavetableViz::QorvWavetableViz(const Qorv::WavetableBank& b, const std::atomic<float>* tableValue,
                                   const std::atomic<float>* positionValue)
    : QorvTimedView(periodMs), bank(b), table(tableValue), position(positionValue)
{
    watchValues({table, position});
}

int QorvWavetableViz::centreFrame(int numFrames, float p)
{
    return (int)((float)juce::jmax(1, numFrames - 1) * juce::jlimit(0.0f, 1.0f, p));
}

void QorvWavetableViz::paint(juce::Graphics& g)
{
    drawBackdrop(g);
    const auto* wavetable = bank.getTable(Qorv::choiceEntryOf(Qorv::readRawParameter(table, 0.0f)));
    if (wavetable == nullptr || wavetable->getNumMipLevels() == 0 || wavetable->getNumFrames() == 0)
        return;

    // The front frame's troughs reach below the bottom edge (its base line sits at 82 % of the height and a full
    // swing takes 30 % more); they are cut there.
    g.reduceClipRegion(getLocalBounds());
    const float p = Qorv::clampFinite(Qorv::readRawParameter(position, 0.0f) * 0.01f, 0.0f, 1.0f);
    const int n = wavetable->getNumFrames();
    const int centre = centreFrame(n, p);
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    const float baseY = h - 0.18f * h;
    // The rearmost frame's base line sits low enough for its crests (0.45 of the width, so 0.135 of the height) to
    // stay inside: a crest cut flat at the top edge reads as a broken picture, not as depth.
    const float topY = (0.05f + 0.3f * 0.45f) * h;
    constexpr int numPoints = 65;

    // Back to front: the frames after the current one, the current one, then the ones before it.
    for (int k = framesEachSide; k >= -framesEachSide; --k)
    {
        const int f = centre + k;
        if (f < 0 || f >= n)
            continue;
        const float d = (float)std::abs(k) / (float)framesEachSide;
        const float scale = 1.0f - 0.55f * d;
        const float frameWidth = scale * w;
        const float left = w / 2.0f - frameWidth / 2.0f;
        const float q = n >= 2 ? (float)f / (float)(n - 1) : 0.0f;
        const float y = (topY - baseY) * d + baseY;

        frame.clear();
        for (int i = 0; i < numPoints; ++i)
        {
            const float phase = (float)i / (float)(numPoints - 1);
            const float v = Qorv::clampFinite(wavetable->read(q, phase, 0.0f), -1.0f, 1.0f, 0.0f);
            const float px = left + phase * frameWidth;
            const float py = y - v * scale * h * 0.3f;
            Qorv::Paint::addTracePoint(frame, i, px, py);
        }
        g.setColour(juce::Colours::white.withAlpha(k == 0 ? 1.0f : juce::jmax(0.25f, 1.0f - 0.85f * d)));
        Qorv::Paint::strokeTrace(g, frame, k == 0 ? 1.6f : 0.9f);
    }
}

//==============================================================================
std::unique_ptr<QorvLogoGlitch> makeLogoGlitch()
{
    return std::make_unique<QorvLogoGlitch>();
}

std::unique_ptr<QorvOscilloscope> makeOscilloscope(std::function<int()> writePosition, std::function<float(int)> sample)
{
    return std::make_unique<QorvOscilloscope>(std::move(writePosition), std::move(sample));
}

std::unique_ptr<QorvWavetableViz> makeWavetableViz(const Qorv::WavetableBank& bank,
                                                   juce::AudioProcessorValueTreeState& tree,
                                                   const juce::String& tableId, const juce::String& positionId)
{
    return std::make_unique<QorvWavetableViz>(bank, tree.getRawParameterValue(tableId),
                                              tree.getRawParameterValue(positionId));
}
