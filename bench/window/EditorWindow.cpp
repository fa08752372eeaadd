// Opens the editor in a real window on the desktop (an X display) and keeps it open, on the main or the effects page,
// optionally while a chord renders through the processor on an audio thread of its own, as a sound card would drive
// it (the machines that measure have none). scripts/measure-editor-cpu.sh reads its CPU time from /proc; the message
// thread is the main thread. An application like the standalone, so that the framework sets up X the same way.
//
// With --blank the window holds an empty component of the editor's size instead: what the framework's window costs
// by itself.
//
//   qorv_editor_window [--effects] [--chord] [--blank] [--seconds N]   (N = 0, the default, keeps it open until closed)
#include "core/processor/PluginProcessor.h"
#include "gui/PluginEditor.h"
#include "support/RenderingThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>

namespace
{
class EditorWindow : public juce::DocumentWindow
{
public:
    explicit EditorWindow(juce::Component& editor)
        : juce::DocumentWindow("QORV editor", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar(false);
        setContentNonOwned(&editor, true);
        setTopLeftPosition(100, 100);
        setVisible(true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::quit(); }
};

class EditorWindowApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "QORV editor window"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String& commandLine) override
    {
        bool effects = false, chord = false, blank = false;
        int seconds = 0;
        const auto args = juce::StringArray::fromTokens(commandLine, true);
        for (int i = 0; i < args.size(); ++i)
        {
            if (args[i] == "--effects")
                effects = true;
            else if (args[i] == "--chord")
                chord = true;
            else if (args[i] == "--blank")
                blank = true;
            else if (args[i] == "--seconds" && i + 1 < args.size())
                seconds = args[++i].getIntValue();
            else
            {
                std::cerr << "usage: qorv_editor_window [--effects] [--chord] [--blank] [--seconds N]" << std::endl;
                setApplicationReturnValue(2);
                quit();
                return;
            }
        }

        processor = std::make_unique<QORVAudioProcessor>();
        if (chord)
            audio = std::make_unique<QorvTest::RenderingThread>(*processor);
        if (blank)
        {
            // Not opaque: the window's own black background shows through, so nothing paints but the framework.
            placeholder.setSize(1280, 853);
            window = std::make_unique<EditorWindow>(placeholder);
        }
        else
        {
            editor = std::make_unique<QORVAudioProcessorEditor>(*processor);
            if (effects)
                editor->onFxToggleClicked();
            window = std::make_unique<EditorWindow>(*editor);
        }
        if (seconds > 0)
            juce::Timer::callAfterDelay(seconds * 1000, [] { quit(); });
    }

    void shutdown() override
    {
        window.reset();
        editor.reset();
        audio.reset();
        processor.reset();
    }

    void anotherInstanceStarted(const juce::String&) override {}

private:
    std::unique_ptr<QORVAudioProcessor> processor;
    std::unique_ptr<QorvTest::RenderingThread> audio;
    std::unique_ptr<QORVAudioProcessorEditor> editor;
    juce::Component placeholder;
    std::unique_ptr<EditorWindow> window;
};
} // namespace

// The framework's own entry macro defines nothing in a build of the plug-in's code; the same entry, by hand.
int main(int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return new EditorWindowApp(); };
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
