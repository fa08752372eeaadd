#include "gui/widgets/QorvVisualisers.h"

#include "core/audio/ScopeRing.h"
#include "engine/wavetable/WavetableBank.h"
#include "gui/widgets/LiveWidgetTestSupport.h"

#include <cmath>
#include <limits>

using namespace QorvTest;

namespace
{
const juce::Colour green{0xff17e906};
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Columns of an image with at least one pixel drawn.
std::vector<int> drawnColumns(const juce::Image& image)
{
    std::vector<int> columns;
    for (int x = 0; x < image.getWidth(); ++x)
        if (countWhere(image, {x, 0, 1, image.getHeight()}, [](juce::Colour p) { return p.getAlpha() > 0; }) > 0)
            columns.push_back(x);
    return columns;
}

std::unique_ptr<Qorv::Wavetable> sineTable(int numFrames)
{
    std::vector<Qorv::Wavetable::Frame> frames;
    for (int f = 0; f < numFrames; ++f)
    {
        Qorv::Wavetable::Frame frame(256);
        for (int i = 0; i < 256; ++i)
            frame[(size_t)i] = 0.9f * std::sin(juce::MathConstants<float>::twoPi * (float)i / 256.0f);
        frames.push_back(std::move(frame));
    }
    auto table = std::make_unique<Qorv::Wavetable>();
    table->setFrames(std::move(frames), "Sine");
    table->buildMipLevels();
    return table;
}
} // namespace

TEST(Visualisers, OscilloscopeDrawsTheRingFromOldestToNewest)
{
    // The oldest half of the ring at the bottom, the newest half at the top: the trace starts low on the left and
    // ends high on the right, whatever the write position (negative or past the ring included).
    for (int writePosition : {0, 700, -24, 5000})
    {
        SCOPED_TRACE(writePosition);
        int lowest = 1 << 30, highest = -(1 << 30);
        QorvOscilloscope scope([&] { return writePosition; },
                               [&](int index)
                               {
                                   lowest = std::min(lowest, index);
                                   highest = std::max(highest, index);
                                   const int age = Qorv::ScopeRing::wrapIndex(index - writePosition);
                                   return age < 512 ? -1.0f : 1.0f;
                               });
        scope.setBounds(0, 0, 299, 358);
        const auto image = snapshot(scope);
        EXPECT_GE(lowest, 0);
        EXPECT_LE(highest, 1023);
        // Full scale reaches the margin: y = 30 at the top, 30 + 298 at the bottom.
        EXPECT_GT(countPixels(image, {30, 326, 100, 4}, green), 50); // old, left, low
        EXPECT_GT(countPixels(image, {169, 28, 100, 4}, green), 50); // new, right, high
        EXPECT_EQ(countOpaque(image, {30, 20, 100, 20}), 0);         // nothing old up high
        EXPECT_EQ(countOpaque(image, {169, 318, 100, 20}), 0);       // nothing new down low
        EXPECT_EQ(countOpaque(image, {0, 0, 27, 358}), 0);           // the margin stays empty
    }

    // 60 pixels or less leaves no room for the trace; no feeds draws a flat line.
    QorvOscilloscope flat(nullptr, nullptr);
    flat.setBounds(0, 0, 200, 60);
    EXPECT_EQ(countOpaque(snapshot(flat), flat.getLocalBounds()), 0);
    flat.setBounds(0, 0, 200, 100);
    EXPECT_GT(countPixels(snapshot(flat), {30, 49, 140, 2}, green), 100);
    EXPECT_EQ(flat.getTimerInterval(), 33);

    // A sample that is not finite draws as silence.
    QorvOscilloscope broken([] { return 0; }, [](int) { return notANumber; });
    broken.setBounds(0, 0, 200, 100);
    EXPECT_GT(countPixels(snapshot(broken), {30, 49, 140, 2}, green), 100);
}

TEST(Visualisers, LogoBurstsOnItsOwnClockWithSliversInsideItsBounds)
{
    juce::int64 now = 1000;
    QorvLogoGlitch logo([&] { return now; }, juce::Random(3));
    logo.setBounds(15, 15, 290, 40);
    EXPECT_EQ(logo.getTimerInterval(), 33);
    bool clicks = true, childClicks = true;
    logo.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);

    juce::Random same(3);
    const auto firstBurst = logo.getNextGlitchMs();
    EXPECT_EQ(firstBurst, 1000 + same.nextInt(7000) + 8000);

    // The scan line crawls 0.35 pixel a tick and starts again past the bottom.
    logo.timerCallback();
    EXPECT_NEAR(logo.getScanLine(), 0.35f, 1.0e-6f);
    for (int i = 0; i < 200 && logo.getScanLine() > 0.0f; ++i)
        logo.timerCallback();
    EXPECT_EQ(logo.getScanLine(), 0.0f);
    EXPECT_FALSE(logo.isGlitching());

    for (juce::int64 at : {firstBurst, firstBurst + 100, firstBurst + 219})
    {
        now = at;
        logo.timerCallback();
        ASSERT_TRUE(logo.isGlitching()) << at - firstBurst;
        EXPECT_GE(logo.getNumSlivers(), 4);
        EXPECT_LE(logo.getNumSlivers(), 8);
        for (int i = 0; i < logo.getNumSlivers(); ++i)
            EXPECT_TRUE(logo.getLocalBounds().toFloat().contains(logo.getSliver(i).area));
        // Slivers reach up to 34 pixels right of a point anywhere in the logo and 4 below it; none leaves it.
        EXPECT_EQ(pixelsOutside(paintWithMargin(logo, 40), 40, logo.getLocalBounds()), 0);
        if (at - firstBurst <= 100) // the burst fades to nothing towards its end
        {
            EXPECT_GT(
                countWhere(snapshot(logo), logo.getLocalBounds(), [](juce::Colour p) { return p.getAlpha() > 0; }), 0);
        }
    }

    now = firstBurst + 220;
    logo.timerCallback();
    EXPECT_FALSE(logo.isGlitching());
    EXPECT_EQ(logo.getNumSlivers(), 0);
    EXPECT_GE(logo.getNextGlitchMs() - firstBurst, 8000);
    EXPECT_LT(logo.getNextGlitchMs() - firstBurst, 15000);
}

TEST(Visualisers, WavetableCentreFrameFollowsThePosition)
{
    struct Case
    {
        int numFrames;
        float position;
        int centre;
    };
    for (const auto& c : {Case{256, 0.5f, 127}, Case{256, 0.0f, 0}, Case{256, 1.0f, 255}, Case{32, 0.5f, 15},
                          Case{1, 0.0f, 0}, Case{1, 0.99f, 0}, Case{1, 1.0f, 1}, Case{2, 0.99f, 0}, Case{2, 1.0f, 1},
                          Case{256, 2.0f, 255}, Case{256, -1.0f, 0}})
        EXPECT_EQ(QorvWavetableViz::centreFrame(c.numFrames, c.position), c.centre)
            << c.numFrames << " frames at " << c.position;
}

TEST(Visualisers, WavetableViewDrawsTheSelectedTable)
{
    Qorv::WavetableBank bank;
    ASSERT_TRUE(bank.addTable(sineTable(1)));
    ASSERT_TRUE(bank.addTable(sineTable(32)));
    std::atomic<float> table{0.0f}, position{0.0f};
    QorvWavetableViz view(bank, &table, &position);
    view.setBounds(57, 143, 193, 60);
    EXPECT_EQ(view.getTimerInterval(), 33);

    // One frame below 100 %: the front frame, across the whole width.
    const auto front = snapshot(view);
    auto columns = drawnColumns(front);
    ASSERT_FALSE(columns.empty());
    EXPECT_LE(columns.front(), 1);
    EXPECT_GE(columns.back(), 191);

    // At 100 % the single frame stands one step back: 0.908 of the width, centred, fainter.
    position = 100.0f;
    const auto back = snapshot(view);
    columns = drawnColumns(back);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.front(), 8);
    EXPECT_EQ(columns.back(), 184);

    // The stack of a long table is wider than any single frame: thirteen frames around the centre.
    table = 1.0f;
    position = 50.0f;
    EXPECT_GT(countOpaque(snapshot(view), view.getLocalBounds()), countOpaque(front, view.getLocalBounds()));

    // Past the bank nothing; values a host left non-finite read as table 0 at position 0.
    for (float past : {2.0f, 63.0f, -1.5f})
    {
        table = past;
        EXPECT_EQ(countOpaque(snapshot(view), view.getLocalBounds()), 0) << past;
    }
    table = notANumber;
    position = notANumber;
    EXPECT_EQ(countOpaque(snapshot(view), view.getLocalBounds()), countOpaque(front, view.getLocalBounds()));

    QorvWavetableViz unbound(bank, nullptr, nullptr);
    unbound.setBounds(0, 0, 193, 60);
    EXPECT_EQ(countOpaque(snapshot(unbound), unbound.getLocalBounds()), countOpaque(front, view.getLocalBounds()));

    Qorv::WavetableBank empty;
    QorvWavetableViz nothing(empty, &table, &position);
    nothing.setBounds(0, 0, 193, 60);
    EXPECT_EQ(countOpaque(snapshot(nothing), nothing.getLocalBounds()), 0);
}
