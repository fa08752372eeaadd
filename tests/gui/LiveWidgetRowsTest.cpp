#include "gui/EditorTestSupport.h"
#include "gui/widgets/LiveWidgetTestSupport.h"

#include <sstream>

using namespace QorvTest;

namespace
{
// The timer period the design sheet gives a live widget: its refresh rate for a text display ("text colour height
// rate ..."), else its "timer" argument; 0 for a row that names neither.
int sheetPeriodMs(const SheetRow& row)
{
    std::istringstream in(row.args);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    if (!words.empty() && words[0] == "text")
        return 1000 / std::stoi(words.at(3));
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "timer")
            return std::stoi(words[i + 1]);
    return 0;
}
} // namespace

TEST(LiveWidgetRows, EveryLiveWidgetPollsAtItsRowsPeriodAndDrawsAtItsPlace)
{
    QORVAudioProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    QORVAudioProcessorEditor editor(processor);
    const auto sheet = parseSheet();
    int timers = 0;
    for (size_t i = 0; i < sheet.size(); ++i)
    {
        const auto& row = sheet[i];
        auto* widget = editor.getWidget((int)i);
        ASSERT_NE(widget, nullptr);
        SCOPED_TRACE("row " + std::to_string(row.number) + " " + row.id);
        auto* timer = dynamic_cast<juce::Timer*>(widget);
        const int expected = sheetPeriodMs(row);
        EXPECT_EQ(timer != nullptr, expected > 0);
        if (timer == nullptr)
            continue;
        EXPECT_EQ(editor.getTickPeriodMs((int)i), expected);
        EXPECT_FALSE(timer->isTimerRunning()) << "the widget ticks itself instead of in the window's frames";
        ++timers;

        // A few ticks on the processor's feeds at the row's size: nothing is drawn outside it.
        for (int tick = 0; tick < 3; ++tick)
            timer->timerCallback();
        EXPECT_EQ(pixelsOutside(paintWithMargin(*widget, 8), 8, widget->getLocalBounds()), 0);
    }
    EXPECT_EQ(timers, 20);
}
