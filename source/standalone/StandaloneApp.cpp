// The Standalone application: the framework's window and device handling, with the settings kept
// in ~/.config/Orrinth/Standalone.settings, JACK chosen at the first start when a JACK server (or
// PipeWire's JACK interface) is running, and the recipe saved whichever way the application is
// asked to quit: its close button, the desktop, Ctrl+C in a terminal, or SIGTERM from a session
// manager or `kill`. The first instance running keeps the settings file; another one starts from
// it and says that it keeps nothing. Everything here runs on the message thread.

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "plugin/PluginProcessor.h"
#include "plugin/StandaloneSlotBuses.h"
#include "standalone/InstanceLock.h"
#include "standalone/JackOutputs.h"
#include "standalone/JackPortsDevice.h"
#include "standalone/OnScreenKeyboard.h"

#include <csignal>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace
{
// The JACK client to open on at the first start: the hardware ("system") when there is one, else
// the first client that takes audio; nothing when no JACK server answers. The scan never starts
// a server and finds nothing where libjack is not installed.
juce::String jackClientToOpen()
{
    std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    if (jack == nullptr)
        return {};

    jack->scanForDevices();
    const auto outputs = jack->getDeviceNames (false);
    return outputs.contains ("system") ? juce::String ("system") : outputs[0];
}

// The instrument takes no audio in, but a JACK device named for a client with capture ports
// registers an input port for each of them; reopening without an input client leaves only the
// outputs in the graph. Not recorded as the user's choice.
void dropJackInputs (juce::AudioDeviceManager& devices)
{
    auto setup = devices.getAudioDeviceSetup();
    if (devices.getCurrentAudioDeviceType() != "JACK" || setup.inputDeviceName.isEmpty())
        return;
    setup.inputDeviceName = {};
    devices.setAudioDeviceSetup (setup, false);
}

// The framework's window with more choices in its Options menu: whether the JACK outputs are
// connected to the output device (the playback client chosen in the audio settings) when it
// opens, on unless the user turned it off, so that a first start makes sound; whether the
// on-screen keyboard shows under the editor, off unless the user turned it on; whether each
// layer has a JACK port pair of its own, and whether the trigger has two JACK input ports, each
// off unless the user turned it on (from the next start).
class Window : public juce::StandaloneFilterWindow, private juce::ChangeListener
{
public:
    static constexpr const char* connectKey = "connectJackOutputs";
    static constexpr const char* keyboardKey = "showKeyboard";
    static constexpr const char* layerPortsKey = "layerJackPorts";
    static constexpr const char* triggerPortsKey = "triggerJackInputs";

    // Message thread.
    Window (const juce::String& title, juce::PropertySet* userSettings, const juce::String& preferredDevice)
        : juce::StandaloneFilterWindow (
            title, juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            userSettings, false, preferredDevice),
          settings (*userSettings)
    {
        getDeviceManager().addChangeListener (this);
        changeListenerCallback (nullptr);
        keyboard.onHide = [this] { setKeyboardShown (false); };
        keyboard.onOtherKey = [this] (const juce::KeyPress& key) { return giveKeyToEditor (key); };
        juce::Component::addChildComponent (keyboard);
        showKeyboard (settings.getBoolValue (keyboardKey, false));
    }

    ~Window() override { getDeviceManager().removeChangeListener (this); }

    // With a JACK server running, plays through the JACK device that adds the ports asked for
    // (see JackPortsDevice.h); without one the device stays as it is. It is not recorded as the
    // user's choice of device, so turning the options off goes back to it. The framework mutes
    // a device's inputs unless told otherwise; the trigger's are heard, and the muting the user
    // had is what the settings keep.
    void openOwnJackPorts (jackports::Ports ports)
    {
        auto* processor = pluginHolder->processor.get();
        ports.layerOutputs = ports.layerOutputs && processor != nullptr && processor->getBusCount (false) >= 2;
        if (processor == nullptr || (! ports.layerOutputs && ! ports.triggerInputs))
            return;
        auto type = jackports::createType (ports);
        type->scanForDevices();
        if (type->getDeviceNames().isEmpty())
            return;
        if (ports.triggerInputs)
        {
            inputsMutedBefore = pluginHolder->getMuteInputValue().getValue();
            pluginHolder->getMuteInputValue().setValue (false);
        }
        auto& devices = getDeviceManager();
        devices.addAudioDeviceType (std::move (type));
        devices.setCurrentAudioDeviceType (jackports::typeName (ports), false);
        enableLayerBuses();
    }

    // Message thread, as the application quits: the input muting as the user had it, for the
    // settings to keep.
    void restoreInputMuting()
    {
        if (inputsMutedBefore.has_value())
            pluginHolder->getMuteInputValue().setValue (*inputsMutedBefore);
    }

private:
    // The framework's player leaves only the main bus on whenever it prepares the processor (at
    // every device start); on that device every slot bus goes on again, between two blocks.
    void enableLayerBuses()
    {
        auto* processor = pluginHolder->processor.get();
        auto* device = getDeviceManager().getCurrentAudioDevice();
        if (processor == nullptr || device == nullptr || ! jackports::isOwnType (device->getTypeName())
            || device->getOutputChannelNames().size() <= 2)
            return;
        auto layout = processor->getBusesLayout();
        for (int bus = 1; bus < layout.outputBuses.size(); ++bus)
            layout.outputBuses.getReference (bus) = juce::AudioChannelSet::stereo();
        const juce::ScopedLock between (processor->getCallbackLock());
        processor->setBusesLayout (layout);
    }

    static bool isJack (const juce::String& typeName) { return typeName == "JACK" || jackports::isOwnType (typeName); }

    bool connects() const { return settings.getBoolValue (connectKey, true); }

    // The keyboard takes the strip under the editor: the window grows by its height (shrinking
    // the editor where the display has no room for both) and the editor keeps its size.
    void showKeyboard (bool shown)
    {
        if (! shown)
            keyboard.releaseAll();
        keyboard.setVisible (shown);
        if (auto* content = getContentComponent())
            setContentComponentSize (content->getWidth(), content->getHeight());
        keepOnScreen();
    }

    void setKeyboardShown (bool shown)
    {
        settings.setValue (keyboardKey, shown);
        showKeyboard (shown);
    }

    juce::BorderSize<int> getContentComponentBorder() override
    {
        auto border = juce::StandaloneFilterWindow::getContentComponentBorder();
        if (keyboard.isVisible())
            border.setBottom (border.getBottom() + OnScreenKeyboard::height);
        return border;
    }

    void resized() override
    {
        juce::StandaloneFilterWindow::resized();
        if (auto* content = getContentComponent())
            keyboard.setBounds (content->getX(), content->getBottom(), content->getWidth(), OnScreenKeyboard::height);
    }

    // A key the keyboard does not play, while it has the focus, goes to the editor as though a
    // click on its empty ground had focused it there (its content takes the focus then); Tab
    // moves the focus there.
    bool giveKeyToEditor (const juce::KeyPress& key)
    {
        auto* editor = getAudioProcessor() != nullptr ? getAudioProcessor()->getActiveEditor() : nullptr;
        if (editor == nullptr)
            return false;
        juce::Component* target = editor;
        for (auto* child : editor->getChildren())
            if (child->getWantsKeyboardFocus())
            {
                target = child;
                break;
            }
        if (key.isKeyCode (juce::KeyPress::tabKey))
        {
            target->grabKeyboardFocus();
            return true;
        }
        for (auto* c = target; c != nullptr; c = c == editor ? nullptr : c->getParentComponent())
            if (c->keyPressed (key))
                return true;
        return false;
    }

    // The editor opens with room for this window's title bar and border; should the window still
    // not fit the display's user area (a tiny display), the editor shrinks until it does, and the
    // window moves inside the area, title bar and resize corner on screen.
    void keepOnScreen()
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getBounds());
        if (display == nullptr)
            return;
        const auto area = display->userArea;
        auto* editor = getAudioProcessor() != nullptr ? getAudioProcessor()->getActiveEditor() : nullptr;
        if (editor != nullptr && (getWidth() > area.getWidth() || getHeight() > area.getHeight()))
        {
            const auto chromeWidth = getWidth() - editor->getWidth(), chromeHeight = getHeight() - editor->getHeight();
            const auto s = juce::jmin ((float) (area.getWidth() - chromeWidth) / (float) editor->getWidth(),
                                       (float) (area.getHeight() - chromeHeight) / (float) editor->getHeight());
            editor->setSize (juce::roundToInt ((float) editor->getWidth() * s), juce::roundToInt ((float) editor->getHeight() * s));
        }
        setBounds (getBounds().constrainedWithin (area));
    }

    // The framework's JACK device connects its outputs to the output client as it opens; that,
    // and only that, is undone when unwanted, once per open. Every connection change reaches
    // here as a device change too (the device restarts with other active channels), so an open
    // is told by the device or its setup being new: connections the user makes later stay.
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        enableLayerBuses();
        auto& devices = getDeviceManager();
        auto* device = devices.getCurrentAudioDevice();
        // The active channels are left out: they follow the connections.
        const auto setup = devices.getAudioDeviceSetup();
        const auto opening = juce::StringArray { setup.outputDeviceName, setup.inputDeviceName,
                                                 juce::String (setup.sampleRate), juce::String (setup.bufferSize) };
        if (device == openedDevice && opening == openedSetup)
            return;
        openedDevice = device;
        openedSetup = opening;
        if (device != nullptr && isJack (device->getTypeName()) && ! connects())
            jackoutputs::disconnectFrom (setup.outputDeviceName);
    }

    void buttonClicked (juce::Button*) override
    {
        juce::PopupMenu m;
        m.addItem (1, TRANS ("Audio/MIDI Settings..."));
        m.addItem (5, TRANS ("Connect JACK outputs to the output device"), true, connects());
        m.addItem (6, TRANS ("Show the keyboard"), true, keyboard.isVisible());
        m.addItem (7, TRANS ("JACK outputs for every layer (from the next start)"), true, settings.getBoolValue (layerPortsKey, false));
        m.addItem (8, TRANS ("JACK inputs for the trigger (from the next start)"), true, settings.getBoolValue (triggerPortsKey, false));
        m.addSeparator();
        m.addItem (2, TRANS ("Save current state..."));
        m.addItem (3, TRANS ("Load a saved state..."));
        m.addSeparator();
        m.addItem (4, TRANS ("Reset to default state"));
        m.showMenuAsync (juce::PopupMenu::Options(), [safe = juce::Component::SafePointer<Window> (this)] (int result) {
            if (safe == nullptr || result == 0)
                return;
            if (result == 5)
                safe->setConnects (! safe->connects());
            else if (result == 4)
                safe->resetRecipe();
            else if (result == 6)
                safe->setKeyboardShown (! safe->keyboard.isVisible());
            else if (result == 7 || result == 8)
            {
                const auto* key = result == 7 ? layerPortsKey : triggerPortsKey;
                safe->settings.setValue (key, ! safe->settings.getBoolValue (key, false));
            }
            else
                safe->handleMenuResult (result);
        });
    }

    // "Reset to default state" resets the recipe as one step of its history, which Ctrl+Z takes
    // back; the framework's own reset would make a new instance, and lose the history with it.
    void resetRecipe()
    {
        if (auto* orrinth = dynamic_cast<OrrinthProcessor*> (getAudioProcessor()))
            orrinth->resetToDefault();
        else
            handleMenuResult (4);
    }

    void setConnects (bool shouldConnect)
    {
        settings.setValue (connectKey, shouldConnect);
        // Reopening connects as the device does; the listener then undoes it when unwanted.
        auto& devices = getDeviceManager();
        if (devices.getCurrentAudioDevice() != nullptr && isJack (devices.getCurrentAudioDeviceType()))
        {
            openedDevice = nullptr; // the same device and setup, opened again
            devices.closeAudioDevice();
            devices.restartLastAudioDevice();
        }
    }

    juce::PropertySet& settings;
    OnScreenKeyboard keyboard { pluginHolder->player.getMidiMessageCollector() };
    juce::AudioIODevice* openedDevice = nullptr; // compared, never used
    juce::StringArray openedSetup;
    std::optional<bool> inputsMutedBefore; // set once the trigger's inputs are heard
};

// SIGTERM quits as Ctrl+C does: the framework turns SIGINT into an orderly quit on the message
// thread. Sent to the whole process, not to whichever thread took SIGTERM (as raise would), and
// safe inside a signal handler.
void quitOnTerminate()
{
    struct sigaction action {};
    action.sa_handler = [] (int) { kill (getpid(), SIGINT); };
    sigemptyset (&action.sa_mask);
    sigaction (SIGTERM, &action, nullptr);
}

class OrrinthStandaloneApp : public juce::JUCEApplication
{
public:
    OrrinthStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Standalone";
        options.folderName = ".config/Orrinth";
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        settings.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        quitOnTerminate();
        auto* shared = settings.getUserSettings();
        instance = std::make_unique<InstanceLock> (shared->getFile().getSiblingFile ("Standalone.lock"));
        juce::PropertySet* userSettings = shared;
        auto title = getApplicationName();
        if (! instance->owns())
        {
            // Starts from what the first instance keeps, and keeps nothing of its own.
            ownSettings.addAllPropertiesFrom (*shared);
            userSettings = &ownSettings;
            title << " (settings not kept)";
            std::cerr << "Orrinth: another Orrinth is running and keeps " << shared->getFile().getFullPathName()
                      << "; this one's recipe and settings are not kept when it quits.\n";
        }

        // A device the user had (its state is saved at every quit) always wins; at the first start
        // JACK is preferred when a server runs, else the framework's default (ALSA) as before.
        // (The framework writes an empty state until the user picks something in the settings.)
        juce::String preferredDevice;
        if (userSettings->getXmlValue ("audioSetup") == nullptr)
            preferredDevice = jackClientToOpen();

        const bool layerPorts = userSettings->getBoolValue (Window::layerPortsKey, false);
        offerSlotBusesInTheStandalone (layerPorts);
        window = std::make_unique<Window> (title, userSettings, preferredDevice);
        if (preferredDevice.isNotEmpty())
            dropJackInputs (window->getDeviceManager());
        window->openOwnJackPorts ({ layerPorts, userSettings->getBoolValue (Window::triggerPortsKey, false) });
        window->setVisible (true);
    }

    void shutdown() override
    {
        // Saved here too, so that Ctrl+C in a terminal or a session manager's quit keeps the recipe
        // just as the close button does; and written at once, before the window and the audio
        // device go: closing a device whose server is gone can hang, and the session with it.
        // The window's place and the device are what the framework writes as they go; taken here
        // instead, the settings are whole on disk and left to the next instance before anything
        // can hang, and nothing the closing writes afterwards reaches the file.
        if (window != nullptr)
        {
            window->pluginHolder->savePluginState();
            window->restoreInputMuting();
            window->pluginHolder->saveAudioDeviceState();
            if (auto* kept = window->pluginHolder->settings.get())
            {
                kept->setValue ("windowX", window->getX());
                kept->setValue ("windowY", window->getY());
            }
            writeSettings();
        }
        if (instance != nullptr)
            instance->release();
        window = nullptr;
        settings.getUserSettings()->setNeedsToBeSaved (false);
    }
    void systemRequestedQuit() override
    {
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        else
            quit();
    }

private:
    void writeSettings()
    {
        if (instance == nullptr || ! instance->owns())
            return;
        auto* file = settings.getUserSettings();
        if (! file->saveIfNeeded())
            std::cerr << "Orrinth: could not write " << file->getFile().getFullPathName()
                      << "; the recipe and settings of this session are lost.\n";
    }

    juce::ApplicationProperties settings;
    std::unique_ptr<InstanceLock> instance;
    juce::PropertySet ownSettings;
    std::unique_ptr<Window> window;
};
} // namespace

// The framework's Standalone entry point asks for the application here.
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new OrrinthStandaloneApp();
}
