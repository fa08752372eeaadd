#pragma once

#include "gui/widgets/QorvChoiceSupport.h"
#include "support/TestHelpers.h"
#include "support/WidgetTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace QorvTest
{
// Records what reaches the host from one parameter, in order: 'B' gesture begin, 'V' value, 'E' gesture end.
class HostLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HostLog(juce::AudioProcessorParameter& p) : parameter(p) { parameter.addListener(this); }
    ~HostLog() override { parameter.removeListener(this); }

    std::string events;
    int begins() const { return (int)std::count(events.begin(), events.end(), 'B'); }
    int ends() const { return (int)std::count(events.begin(), events.end(), 'E'); }

private:
    void parameterValueChanged(int, float) override { events += 'V'; }
    void parameterGestureChanged(int, bool starting) override { events += starting ? 'B' : 'E'; }

    juce::AudioProcessorParameter& parameter;
};

// A menu widget whose menus are taken instead of shown, with their options and callbacks.
template <typename Widget> class MenuCatcher : public Widget
{
public:
    using Widget::Widget;

    struct Shown
    {
        juce::PopupMenu menu;
        juce::PopupMenu::Options options;
        std::function<void(int)> onResult;
    };

    void showMenu(juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                  std::function<void(int)> onResult) override
    {
        shown.push_back({std::move(menu), options, std::move(onResult)});
    }

    std::vector<Shown> shown;
};

struct MenuItemInfo
{
    int id;
    juce::String text;
    bool enabled, ticked, header;
};

// Named apart from the menu tests' itemsOf: two inline functions of one name and signature would be one function.
inline std::vector<MenuItemInfo> menuEntriesOf(const juce::PopupMenu& menu)
{
    std::vector<MenuItemInfo> items;
    juce::PopupMenu::MenuItemIterator it(menu);
    while (it.next())
    {
        const auto& item = it.getItem();
        items.push_back({item.itemID, item.text, item.isEnabled, item.isTicked, item.isSectionHeader});
    }
    return items;
}

// A mouse event at whole-pixel positions, as the choice widgets' tests place them.
inline juce::MouseEvent mouseEvent(juce::Component& target, juce::Point<int> position, juce::ModifierKeys buttons,
                                   juce::Point<int> downPosition, bool dragged = false)
{
    return mouseEvent(target, position.toFloat(), buttons, downPosition.toFloat(), 1, dragged);
}

// A press and release at one point.
inline void click(juce::Component& c, juce::Point<int> at, juce::ModifierKeys buttons = leftButton)
{
    c.mouseDown(mouseEvent(c, at, buttons, at));
    c.mouseUp(mouseEvent(c, at, buttons, at));
}

// A press, a drag in steps to the given vertical distance, and a release.
inline void verticalDrag(juce::Component& c, juce::Point<int> from, int dy, int steps = 4)
{
    c.mouseDown(mouseEvent(c, from, leftButton, from));
    for (int i = 1; i <= steps; ++i)
        c.mouseDrag(mouseEvent(c, from.translated(0, dy * i / steps), leftButton, from, true));
    c.mouseUp(mouseEvent(c, from.translated(0, dy), leftButton, from, true));
}

inline juce::Image snapshot(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

// Counts the pixels of an area that satisfy a test of their (unpremultiplied) colour.
template <typename Test> int countWhere(const juce::Image& image, juce::Rectangle<int> area, Test test)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test(image.getPixelAt(x, y)))
                ++n;
    return n;
}

// Counts the pixels of an area that are close to a colour (alpha ignored) and at least half opaque.
inline int countPixels(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
{
    return countWhere(image, area,
                      [&](juce::Colour p)
                      {
                          return p.getAlpha() >= 128 && std::abs(p.getRed() - colour.getRed()) <= tolerance &&
                                 std::abs(p.getGreen() - colour.getGreen()) <= tolerance &&
                                 std::abs(p.getBlue() - colour.getBlue()) <= tolerance;
                      });
}

// Pixels where anything at least half opaque was drawn.
inline int countOpaque(const juce::Image& image, juce::Rectangle<int> area)
{
    return countWhere(image, area, [](juce::Colour p) { return p.getAlpha() >= 128; });
}

// A fresh processor for each test, so parameters start at their defaults.
class WidgetTest : public ::testing::Test
{
protected:
    juce::AudioProcessorValueTreeState& tree() { return processor.getParameterTree(); }
    float value(const juce::String& id) { return plainValue(processor, id); }
    void set(const juce::String& id, float v) { setPlain(processor, id, v); }
    juce::RangedAudioParameter& parameter(const juce::String& id) { return param(processor, id); }

    QORVAudioProcessor processor;
};
} // namespace QorvTest
