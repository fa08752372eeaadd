#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A transparent hot-spot over a button printed on the background (preset steps, Init, Save, A/B, page, settings,
// wavetable steps): a left press calls its callback. It draws nothing and is bound to no parameter.
class QorvActionButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit QorvActionButton(std::function<void()> onClick);
    ~QorvActionButton() override;

    void mouseDown(const juce::MouseEvent& e) override;

private:
    std::function<void()> onClick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QorvActionButton)
};
