// The standalone application: JUCE's own standalone window and settings, started only once a display is known to
// be there. Without one, JUCE's window code crashes; a musician gets a sentence and an exit status instead.
#include "core/settings/StandaloneSettingsFile.h"
#include "gui/look/WindowShadows.h"
#include "gui/standalone/DisplayCheck.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <iostream>

namespace
{
// The application object owns the settings storage and the JUCE standalone window, and it makes
// that window only after the display check passes.
class QorvStandaloneApp : public juce::JUCEApplication
{
public:
    // The storage options are set here, before initialise, so that getUserSettings in initialise
    // opens the right settings file.
    QorvStandaloneApp() { appProperties.setStorageParameters(getStandaloneSettingsFileOptions()); }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    // Several copies may run at once, and one that starts while this one runs is ignored.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String&) override
    {
#if JUCE_LINUX || JUCE_BSD
        // When the check fails, the reason goes to stderr, the exit status becomes 1 and
        // initialise returns before any window exists, so shutdown later finds mainWindow null.
        if (const auto reason = QorvStandalone::whyNoDisplay(); !reason.empty())
        {
            std::cerr << JucePlugin_Name << ": " << reason << ".\n"
                      << JucePlugin_Name
                      << " needs a graphical desktop session. Without one, run it on a virtual display: xvfb-run -a "
                      << juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName()
                      << std::endl;
            setApplicationReturnValue(1);
            quit();
            return;
        }
#endif
        // Called with true before the window is created and with false in shutdown after the
        // window is destroyed; the two calls bracket the window's whole lifetime.
        Qorv::Look::leaveTheProgramWithoutShadowWindows(true);
        mainWindow = std::make_unique<juce::StandaloneFilterWindow>(
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings(), false);
        Qorv::Look::leaveWithoutShadowWindows(*mainWindow);
        mainWindow->setVisible(true);
    }

    void shutdown() override
    {
        // The window goes first, so the false call and the settings save both happen after it is
        // gone.
        mainWindow = nullptr;
        Qorv::Look::leaveTheProgramWithoutShadowWindows(false);
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // The plugin state is saved on every quit request, including each delayed retry, so it is
        // written before any dialog closes.
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        // A dialog still open (the audio settings) must close first; ask again once it has.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            // After 100 ms the request is repeated through the running application, if there still
            // is one, until no modal component is left to cancel; only then does quit run.
            juce::Timer::callAfterDelay(100,
                                        []
                                        {
                                            if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                app->systemRequestedQuit();
                                        });
        }
        else
        {
            quit();
        }
    }

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    // The framework's startup calls this to create the application object.
    return new QorvStandaloneApp();
}
