#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A desktop window without a display: the framework's own repaint requests, painting and mouse dispatch run as in a
// real window, but the pixels go to a software image and the mouse is whatever the test sends. What a window shows
// (only the areas asked to repaint, only visible components) and how a press travels (the component under the
// pointer, then every listener up the tree) is then the framework's, not the test's.
namespace QorvTest
{
// A press and release at one point, through a window's own dispatch: the framework finds the component under the
// pointer and keeps the mouse source's state (which button is down) as for a real click.
inline void pressThrough(juce::ComponentPeer& peer, juce::Point<float> at, juce::ModifierKeys button)
{
    const auto t = juce::Time::currentTimeMillis();
    peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, button.withoutMouseButtons(), 0.0f, 0.0f,
                          t);
    peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, button, 1.0f, 0.0f, t + 1);
    peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, button.withoutMouseButtons(), 0.0f, 0.0f,
                          t + 2);
}

class OffscreenPeer : public juce::ComponentPeer
{
public:
    explicit OffscreenPeer(juce::Component& c) : juce::ComponentPeer(c, 0), bounds(c.getBounds()) {}

    // Paints the areas asked for since the last call, as the window's vertical blank would; returns false when
    // nothing was asked for.
    bool paintPendingAreas()
    {
        if (dirty.isEmpty())
            return false;
        // One image of the window's size, kept between frames, as the framework's own Linux window keeps its own.
        if (image.getBounds() != bounds.withZeroOrigin())
            image = juce::Image(juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), false);
        {
            juce::LowLevelGraphicsSoftwareRenderer g(image, {}, dirty);
            handlePaint(g);
        }
        for (const auto& r : dirty)
            paintedPixels += (juce::int64)r.getWidth() * r.getHeight();
        paintedAreas.add(dirty);
        dirty.clear();
        ++frames;
        return true;
    }

    // The display's vertical blank, as the framework's own Linux window gives it before it paints.
    void vBlank()
    {
        vBlankListeners.call([](auto& listener) { listener.onVBlank(); });
    }

    void press(juce::Point<float> at, juce::ModifierKeys button) { pressThrough(*this, at, button); }

    // What the window shows: the frames painted so far.
    const juce::Image& picture() const { return image; }

    int frames = 0;
    juce::int64 paintedPixels = 0;
    // Everything painted so far, for a test that asks where the frames went.
    juce::RectangleList<int> paintedAreas;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible(bool) override {}
    void setTitle(const juce::String&) override {}
    void setBounds(const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal(juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal(juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    // As an X11 window manager iconifies a window: the window says nothing of it (call handleMovedOrResized() after
    // it for a window that tells, as Windows' does).
    void setMinimised(bool shouldBeMinimised) override { minimised = shouldBeMinimised; }
    bool isMinimised() const override { return minimised; }
    void setFullScreen(bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon(const juce::Image&) override {}
    bool contains(juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains(p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop(bool) override { return true; }
    void toFront(bool) override {}
    void toBehind(juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint(const juce::Rectangle<int>& area) override
    {
        dirty.add(area.getIntersection(bounds.withZeroOrigin()));
    }
    void performAnyPendingRepaintsNow() override { paintPendingAreas(); }
    void setAlpha(float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {"Software Renderer"}; }
    void textInputRequired(juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
    juce::RectangleList<int> dirty;
    juce::Image image;
    bool minimised = false;
};

// The window: holds one content component at its own size, on an offscreen peer.
class OffscreenWindow : public juce::Component
{
public:
    explicit OffscreenWindow(juce::Component& content)
    {
        setBounds(content.getLocalBounds());
        addAndMakeVisible(content);
        setOpaque(true);
        addToDesktop(0);
        setVisible(true);
    }
    ~OffscreenWindow() override { removeFromDesktop(); }

    OffscreenPeer& peer() { return *static_cast<OffscreenPeer*>(getPeer()); }

    // An opaque window fills what its content leaves uncovered; under an opaque content nothing is drawn, as the
    // framework clips a parent's painting to the part its opaque children do not cover.
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }

private:
    juce::ComponentPeer* createNewPeer(int, void*) override { return new OffscreenPeer(*this); }
};

// The window's vertical blank: every 16 ms from the message loop, tells those who listen for it, then paints what was
// asked for, as the framework's own Linux window does from its 60 Hz timer.
class FramePump : private juce::Timer
{
public:
    explicit FramePump(OffscreenPeer& p) : peer(p) { startTimer(16); }
    ~FramePump() override { stopTimer(); }

private:
    void timerCallback() override
    {
        peer.vBlank();
        peer.paintPendingAreas();
    }
    OffscreenPeer& peer;
};
} // namespace QorvTest
