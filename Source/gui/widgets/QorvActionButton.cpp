#include "gui/widgets/QorvActionButton.h"

#include "gui/widgets/QorvParameterControl.h"

QorvActionButton::QorvActionButton(std::function<void()> callback) : onClick(std::move(callback)) {}

QorvActionButton::~QorvActionButton() = default;

void QorvActionButton::mouseDown(const juce::MouseEvent& e)
{
    if (isMenuClick(e) || !onClick)
        return;
    // A copy is called, and nothing is touched after it: the callback may close the window and with it this button.
    const auto callback = onClick;
    callback();
}
