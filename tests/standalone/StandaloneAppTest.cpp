// The Standalone binary as a user starts it: on a JACK server when one runs, on ALSA (or no
// device) without one and without any dialog, and with the recipe it had when it was closed.
#include "TestAudio.h"

#include "plugin/PluginProcessor.h"
#include "standalone/OnScreenKeyboard.h"

#include "JackPlayer.h"
#include "SlotTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
// A child process with HOME and the JACK server name of the test's own; its output is dropped,
// or its standard error kept in a file.
class Child
{
public:
    Child (const juce::StringArray& args, const juce::File& home, const juce::String& jackServer,
           const juce::File& errors = {}, const juce::String& display = {})
    {
        juce::StringArray env;
        for (auto** e = environ; *e != nullptr; ++e)
            if (! juce::String (*e).startsWith ("HOME=") && ! juce::String (*e).startsWith ("JACK_DEFAULT_SERVER=")
                && ! juce::String (*e).startsWith ("ASAN_OPTIONS=")
                && ! (display.isNotEmpty() && juce::String (*e).startsWith ("DISPLAY=")))
                env.add (*e);
        env.add ("HOME=" + home.getFullPathName());
        env.add ("JACK_DEFAULT_SERVER=" + jackServer);
        if (display.isNotEmpty())
            env.add ("DISPLAY=" + display);
        // Under the address sanitizer the leak check is the in-process tests' job: at the exit of
        // a whole application it reports what the X and font libraries keep until the end.
        const juce::String asan (std::getenv ("ASAN_OPTIONS") != nullptr ? std::getenv ("ASAN_OPTIONS") : "");
        env.add ("ASAN_OPTIONS=" + asan + (asan.isEmpty() ? "" : ":") + "detect_leaks=0");

        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back (const_cast<char*> (a.toRawUTF8()));
        for (auto& e : env) envp.push_back (const_cast<char*> (e.toRawUTF8()));
        argv.push_back (nullptr);
        envp.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        const auto errorPath = errors == juce::File() ? juce::String ("/dev/null") : errors.getFullPathName();
        posix_spawn_file_actions_addopen (&actions, 2, errorPath.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
    }

    ~Child()
    {
        if (pid > 0 && ! exited)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
    }

    bool running()
    {
        if (pid <= 0 || exited)
            return false;
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            exited = true;
            exitStatus = status;
        }
        return ! exited;
    }

    // Sends the signal and waits for the exit; the status as waitpid gives it, -1 on a timeout.
    int stop (int signal)
    {
        if (! running())
            return exitStatus;
        kill (pid, signal);
        const auto ended = eventually ([this] { return ! running(); }, 20.0);
        return ended ? exitStatus : -1;
    }

    static bool eventually (const std::function<bool()>& condition, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            if (condition())
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
        }
        return condition();
    }

    pid_t pid = -1;

private:
    bool exited = false;
    int exitStatus = -1;
};

juce::String run (const juce::StringArray& args, const juce::File& home, const juce::String& jackServer)
{
    juce::ChildProcess proc;
    juce::StringArray command { "env", "HOME=" + home.getFullPathName(), "JACK_DEFAULT_SERVER=" + jackServer };
    command.addArray (args);
    return proc.start (command) ? proc.readAllProcessOutput() : juce::String();
}

juce::String jackPorts (const juce::File& home, const juce::String& server)
{
    return run ({ "jack_lsp" }, home, server);
}

// Other tests share the display: a window listed a moment ago may be gone when it is asked
// about. Xlib's own handler would end the process for that; here it only fails the one request.
int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

// The names of the mapped top-level windows the process shows.
juce::StringArray windowsOf (pid_t pid)
{
    juce::StringArray names;
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return names;
    const auto previousHandler = XSetErrorHandler (ignoreXErrors);

    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", True);
    Window root {}, parent {};
    Window* children = nullptr;
    unsigned int count = 0;
    if (pidAtom != None && XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count))
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};
            if (! XGetWindowAttributes (display, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;

            Atom type {};
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty (display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                    &after, &data) == Success && data != nullptr)
            {
                if (items == 1 && (pid_t) *reinterpret_cast<unsigned long*> (data) == pid)
                {
                    // The framework writes the title as UTF8_STRING, which XFetchName does not read.
                    unsigned char* title = nullptr;
                    unsigned long length = 0;
                    if (XGetWindowProperty (display, children[i], XA_WM_NAME, 0, 256, False, AnyPropertyType, &type,
                                            &format, &length, &after, &title) == Success && title != nullptr)
                    {
                        names.add (juce::String::fromUTF8 (reinterpret_cast<const char*> (title), (int) length));
                        XFree (title);
                    }
                    else
                    {
                        names.add ({});
                    }
                }
                XFree (data);
            }
        }
        XFree (children);
    }
    XSync (display, False); // every error of these requests is handled before the handler goes
    XSetErrorHandler (previousHandler);
    XCloseDisplay (display);
    return names;
}

juce::String uniqueServerName()
{
    return "orrinth-test-" + juce::String (getpid()) + "-" + juce::String (juce::Random::getSystemRandom().nextInt (1000000));
}

// The name of a JACK server a test starts, from a small pool held by a lock between processes.
// JACK's registry in /dev/shm holds eight servers and reclaims a dead server's entry only for a
// server of the same name: with a new name each time, every server a killed run left behind
// kept its entry until no server could start on the machine. A pooled name takes back what its
// last holder left.
class PooledServerName
{
public:
    PooledServerName()
    {
        static std::mutex taken;
        static bool inUse[poolSize] {};
        const std::scoped_lock guard (taken); // locks between processes do not exclude within one
        for (int k = 0; k < poolSize && name.isEmpty(); ++k)
        {
            auto candidate = std::make_unique<juce::InterProcessLock> ("orrinth-test-jack-" + juce::String (k));
            const juce::String candidateName = "orrinth-test-" + juce::String (k);
            // A server a killed run left running still answers under its name: pass it by.
            if (inUse[k] || ! candidate->enter (0)
                || jackPorts (juce::File::getSpecialLocation (juce::File::tempDirectory), candidateName).contains ("system:"))
                continue;
            inUse[k] = true;
            index = k;
            lock = std::move (candidate);
            name = candidateName;
        }
        if (name.isEmpty())
            name = uniqueServerName();
        release = [k = index]
        {
            const std::scoped_lock guard (taken);
            if (k >= 0)
                inUse[k] = false;
        };
    }
    ~PooledServerName() { release(); }
    PooledServerName (const PooledServerName&) = delete;
    PooledServerName& operator= (const PooledServerName&) = delete;

    operator const juce::String&() const { return name; }
    juce::String name;

private:
    static constexpr int poolSize = 6;
    int index = -1;
    std::unique_ptr<juce::InterProcessLock> lock;
    std::function<void()> release;
};

juce::File settingsFile (const juce::File& home)
{
    return home.getChildFile (".config/Orrinth/Standalone.settings");
}

bool haveDisplayAndBinary()
{
    return std::getenv ("DISPLAY") != nullptr && juce::File (ORRINTH_STANDALONE_BINARY).existsAsFile();
}

// A JACK server of a name of its own on the dummy driver for one test, stopped with it.
struct DummyJack
{
    bool running() const
    {
        return Child::eventually ([this] { return jackPorts (home.dir, name).contains ("system:playback_1"); }, 30.0);
    }
    ~DummyJack() { jackd.stop (SIGTERM); }

    testaudio::TempFolder home;
    const PooledServerName name;
    Child jackd { { "jackd", "-n", name, "-t", "10000", "-d", "dummy", "-r", "48000", "-p", "1024" }, home.dir, name };
};
} // namespace

TEST (StandaloneApp, OpensOnARunningJackServerWithItsTwoOutputsConnectedOnlyWhenAsked)
{
    if (! haveDisplayAndBinary() || ! juce::File ("/usr/bin/jackd").existsAsFile())
        GTEST_SKIP() << "needs a display, the Standalone binary and jackd";

    testaudio::TempFolder serverHome;
    const PooledServerName server;
    // Long periods and a generous client timeout: the suite runs beside other builds and tests,
    // and a client that misses its deadline under that load would be thrown out of the graph.
    Child jackd ({ "jackd", "-n", server, "-t", "10000", "-d", "dummy", "-r", "48000", "-p", "1024" }, serverHome.dir, server);
    ASSERT_TRUE (Child::eventually ([&] { return jackPorts (serverHome.dir, server).contains ("system:playback_1"); }, 30.0));

    const struct { const char* what; std::optional<bool> connectSetting; bool connected; } cases[] {
        { "first start", std::nullopt, true },
        { "connection turned off in the Options menu", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        testaudio::TempFolder home;
        if (c.connectSetting.has_value())
        {
            juce::PropertiesFile seeded (settingsFile (home.dir), {});
            seeded.setValue ("connectJackOutputs", *c.connectSetting);
            ASSERT_TRUE (seeded.save());
        }

        Child app ({ ORRINTH_STANDALONE_BINARY }, home.dir, server);
        const auto registered = Child::eventually ([&] {
            const auto ports = jackPorts (home.dir, server);
            return ports.contains ("Orrinth:out_1") && ports.contains ("Orrinth:out_2");
        }, 20.0);
        EXPECT_TRUE (registered) << jackPorts (home.dir, server);
        // The device opens once with the server's capture ports and is reopened without them at
        // once; what counts is the graph once that has settled.
        EXPECT_TRUE (Child::eventually ([&] { return ! jackPorts (home.dir, server).contains ("Orrinth:in_"); }, 10.0))
            << "an instrument keeps no inputs: " << jackPorts (home.dir, server);

        // The connections settle once the device has opened (and been disconnected when unwanted).
        const auto connectedTo = [&] (const char* port) {
            return run ({ "jack_lsp", "-c", port }, home.dir, server).contains ("system:playback_");
        };
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
        EXPECT_TRUE (Child::eventually ([&] { return connectedTo ("Orrinth:out_1") == c.connected
                                                     && connectedTo ("Orrinth:out_2") == c.connected; }, 10.0));

        // A connection the user makes by hand stays, whatever the setting (the device hears of
        // every connection change; only its own connections at opening are undone).
        if (! c.connected)
        {
            run ({ "jack_connect", "Orrinth:out_1", "system:playback_1" }, home.dir, server);
            std::this_thread::sleep_for (std::chrono::milliseconds (1500));
            EXPECT_TRUE (connectedTo ("Orrinth:out_1")) << "a connection made by hand was taken away";
        }

        EXPECT_EQ (app.stop (SIGINT), 0);
    }
    jackd.stop (SIGTERM);
}

// With its option on, the Standalone gives each layer a JACK port pair named after its slot
// beside the main pair; the main pair is connected to the playback client as before and the
// layers' ports are left for the user to patch. Without the option there are none.
TEST (StandaloneApp, GivesEveryLayerItsOwnJackPortsWhenAsked)
{
    if (! haveDisplayAndBinary() || ! juce::File ("/usr/bin/jackd").existsAsFile())
        GTEST_SKIP() << "needs a display, the Standalone binary and jackd";

    DummyJack jack;
    ASSERT_TRUE (jack.running());
    const auto& server = jack.name;
    for (const auto asked : { true, false })
    {
        SCOPED_TRACE (asked ? "asked" : "not asked");
        testaudio::TempFolder home;
        juce::PropertiesFile seeded (settingsFile (home.dir), {});
        seeded.setValue ("layerJackPorts", asked);
        ASSERT_TRUE (seeded.save());

        Child app ({ ORRINTH_STANDALONE_BINARY }, home.dir, server);
        const auto connectedTo = [&] (const char* port) {
            return run ({ "jack_lsp", "-c", port }, home.dir, server).contains ("system:playback_");
        };
        EXPECT_TRUE (Child::eventually ([&] { return jackPorts (home.dir, server).contains ("Orrinth:out_2")
                                                     && connectedTo ("Orrinth:out_1") && connectedTo ("Orrinth:out_2")
                                                     && jackPorts (home.dir, server).contains ("Orrinth:MYRRH_R") == asked; }, 20.0))
            << jackPorts (home.dir, server);
        const auto ports = jackPorts (home.dir, server);
        for (const auto& slot : slotSpecs)
            for (const auto* side : { "_L", "_R" })
                EXPECT_EQ (ports.contains ("Orrinth:" + juce::String (slot.name) + side), asked) << slot.name << side;
        if (asked)
        {
            EXPECT_FALSE (connectedTo ("Orrinth:BASE_L"));
        }
        EXPECT_EQ (app.stop (SIGINT), 0);
    }
}

TEST (StandaloneApp, StartsWithoutJackServerWithItsWindowAndNoDialog)
{
    if (! haveDisplayAndBinary())
        GTEST_SKIP() << "needs a display and the Standalone binary";

    const struct { const char* what; const char* savedDevice; } cases[] {
        { "first start", nullptr },
        { "JACK chosen before, its server gone",
          R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="" audioDeviceRate="48000" audioDeviceBufferSize="256"/>)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        testaudio::TempFolder home;
        if (c.savedDevice != nullptr)
        {
            juce::PropertiesFile seeded (settingsFile (home.dir), {});
            const auto xml = juce::parseXML (c.savedDevice);
            seeded.setValue ("audioSetup", xml.get());
            ASSERT_TRUE (seeded.save());
        }

        Child app ({ ORRINTH_STANDALONE_BINARY }, home.dir, uniqueServerName());
        ASSERT_TRUE (Child::eventually ([&] { return windowsOf (app.pid).contains ("Orrinth"); }, 20.0));

        // Long enough for a device error to have been put up, had there been one.
        std::this_thread::sleep_for (std::chrono::milliseconds (1500));
        EXPECT_EQ (windowsOf (app.pid), juce::StringArray { "Orrinth" });
        EXPECT_TRUE (app.running());
        EXPECT_EQ (app.stop (SIGINT), 0);
    }
}

TEST (StandaloneApp, RestoresTheRecipeItHadWhenClosedWithMissingSamplesMissing)
{
    if (! haveDisplayAndBinary())
        GTEST_SKIP() << "needs a display and the Standalone binary";

    testaudio::TempFolder home;
    {
        OrrinthProcessor proc;
        proc.setActiveSlots (3);
        proc.slots().markSlotMissing (1, "/gone/away/lost kick.wav");
        proc.setParamValue ("tune0", -3.5f);
        juce::MemoryBlock state;
        proc.getStateInformation (state);

        juce::PropertiesFile::Options options;
        juce::PropertiesFile seeded (settingsFile (home.dir), options);
        seeded.setValue ("filterState", state.toBase64Encoding());
        ASSERT_TRUE (seeded.save());
    }

    // The application saves its recipe as it quits (over the seeded one, with its window's place
    // beside it): had it not restored the seeded recipe, it would save a fresh one.
    Child app ({ ORRINTH_STANDALONE_BINARY }, home.dir, uniqueServerName());
    ASSERT_TRUE (Child::eventually ([&] { return windowsOf (app.pid).contains ("Orrinth"); }, 20.0));
    EXPECT_EQ (app.stop (SIGTERM), 0); // as a session manager or `kill` ends it

    juce::PropertiesFile::Options options;
    juce::PropertiesFile saved (settingsFile (home.dir), options);
    EXPECT_TRUE (saved.containsKey ("windowX"));
    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (saved.getValue ("filterState")) && state.getSize() > 0);

    OrrinthProcessor proc;
    proc.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (proc.slots().countMissingSlots(), 1);
    EXPECT_TRUE (proc.slots().isSlotMissing (1));
    auto* tune = dynamic_cast<juce::RangedAudioParameter*> (proc.parameterTree().getParameter ("tune0"));
    EXPECT_NEAR (tune->convertFrom0to1 (tune->getValue()), -3.5f, 1e-3f);
}

namespace
{
// A Standalone on a JACK server of its own, asked to quit (SIGTERM) once the server has stopped
// answering: closing its device then hangs, as at a logout that killed the server. The server
// answers again, and both end, when this goes.
struct QuitOnAStoppedServer
{
    QuitOnAStoppedServer()
    {
        jackd.emplace (juce::StringArray { "jackd", "-n", server, "-t", "10000", "-d", "dummy", "-r", "48000", "-p", "1024" },
                       serverHome.dir, server);
        if (! Child::eventually ([&] { return jackPorts (serverHome.dir, server).contains ("system:playback_1"); }, 30.0))
            return;
        app.emplace (juce::StringArray { ORRINTH_STANDALONE_BINARY }, home.dir, server);
        started = Child::eventually ([&] { return jackPorts (home.dir, server).contains ("Orrinth:out_1"); }, 20.0)
                  && Child::eventually ([&] { return windowsOf (app->pid).contains ("Orrinth"); }, 20.0);
        if (! started)
            return;
        kill (jackd->pid, SIGSTOP);
        kill (app->pid, SIGTERM);
    }

    ~QuitOnAStoppedServer()
    {
        kill (jackd->pid, SIGCONT);
        if (app)
            app->stop (SIGKILL);
        jackd->stop (SIGTERM);
    }

    // Whether the settings file holds every key, within `seconds`.
    bool eventuallyWritten (const juce::StringArray& keys, double seconds) const
    {
        return Child::eventually ([&] {
            juce::PropertiesFile saved (settingsFile (home.dir), {});
            for (const auto& key : keys)
                if (! saved.containsKey (key))
                    return false;
            return true;
        }, seconds);
    }

    testaudio::TempFolder serverHome, home;
    const PooledServerName server;
    std::optional<Child> jackd, app;
    bool started = false;
};

bool haveJackd()
{
    return juce::File ("/usr/bin/jackd").existsAsFile();
}
} // namespace

// Quitting writes the recipe before the audio device goes: closing a device whose JACK server
// has stopped answering hangs (as at a logout that killed it), and the session must be on disk
// by then.
TEST (StandaloneApp, WritesItsRecipeBeforeItsDeviceCloses)
{
    if (! haveDisplayAndBinary() || ! haveJackd())
        GTEST_SKIP() << "needs a display, the Standalone binary and jackd";

    QuitOnAStoppedServer quit;
    ASSERT_TRUE (quit.started);
    EXPECT_TRUE (quit.eventuallyWritten ({ "filterState" }, 5.0)) << "the recipe was not on disk while the device was closing";
}

// An instance that hangs as it quits has written its recipe, window place and device by then,
// and lets go of the settings: the next one keeps them.
TEST (StandaloneApp, AnInstanceHangingAsItQuitsLeavesTheSettingsToTheNext)
{
    if (! haveDisplayAndBinary() || ! haveJackd())
        GTEST_SKIP() << "needs a display, the Standalone binary and jackd";

    QuitOnAStoppedServer quit;
    ASSERT_TRUE (quit.started);
    EXPECT_TRUE (quit.eventuallyWritten ({ "filterState", "windowX", "audioSetup" }, 10.0))
        << settingsFile (quit.home.dir).loadFileAsString();
    EXPECT_TRUE (quit.app->running()) << "the first instance did not hang, the test shows nothing";

    Child second ({ ORRINTH_STANDALONE_BINARY }, quit.home.dir, uniqueServerName());
    EXPECT_TRUE (Child::eventually ([&] { return windowsOf (second.pid).contains ("Orrinth"); }, 20.0))
        << windowsOf (second.pid).joinIntoString (", ");
    second.stop (SIGKILL);
}

// The first instance keeps the settings file; a second one running beside it says so, keeps
// nothing when it quits, and leaves the first one's recipe to be written by the first.
TEST (StandaloneApp, ASecondInstanceKeepsNothingAndSaysSo)
{
    if (! haveDisplayAndBinary())
        GTEST_SKIP() << "needs a display and the Standalone binary";

    testaudio::TempFolder home;
    Child first ({ ORRINTH_STANDALONE_BINARY }, home.dir, uniqueServerName());
    ASSERT_TRUE (Child::eventually ([&] { return windowsOf (first.pid).contains ("Orrinth"); }, 20.0));
    // The settings the first start writes by itself (its device), a few seconds after a change.
    std::this_thread::sleep_for (std::chrono::milliseconds (4000));
    const auto file = settingsFile (home.dir);
    const auto before = file.getLastModificationTime();
    const auto contents = file.loadFileAsString();

    const auto errors = home.file ("second.err");
    Child second ({ ORRINTH_STANDALONE_BINARY }, home.dir, uniqueServerName(), errors);
    ASSERT_TRUE (Child::eventually ([&] { return windowsOf (second.pid).contains ("Orrinth (settings not kept)"); }, 20.0))
        << windowsOf (second.pid).joinIntoString (", ");
    EXPECT_TRUE (errors.loadFileAsString().contains ("another Orrinth is running")) << errors.loadFileAsString();
    EXPECT_EQ (second.stop (SIGTERM), 0);
    EXPECT_EQ (file.getLastModificationTime(), before);
    EXPECT_EQ (file.loadFileAsString(), contents);

    EXPECT_EQ (first.stop (SIGTERM), 0);
    juce::PropertiesFile saved (file, {});
    EXPECT_TRUE (saved.containsKey ("filterState"));
    EXPECT_TRUE (saved.containsKey ("windowX"));
}

namespace
{
// The process's window: its client area, and as the window manager frames it, in the root
// window's coordinates (the client window found through the manager's client list, grown by
// the frame it reports).
struct Placed
{
    juce::Rectangle<int> client, framed;
};

std::optional<Placed> placedWindowOf (pid_t pid, const juce::String& displayName)
{
    auto* display = XOpenDisplay (displayName.toRawUTF8());
    if (display == nullptr)
        return std::nullopt;
    const auto previousHandler = XSetErrorHandler (ignoreXErrors);
    const auto root = DefaultRootWindow (display);

    const auto property = [display] (::Window w, const char* name, Atom type, long count) {
        std::vector<unsigned long> values;
        Atom actual {};
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty (display, w, XInternAtom (display, name, False), 0, count, False, type, &actual, &format,
                                &items, &after, &data) == Success && data != nullptr)
        {
            const auto* longs = reinterpret_cast<unsigned long*> (data);
            values.assign (longs, longs + items);
            XFree (data);
        }
        return values;
    };

    std::optional<Placed> found;
    for (const auto client : property (root, "_NET_CLIENT_LIST", XA_WINDOW, 1024))
    {
        const auto pids = property ((::Window) client, "_NET_WM_PID", XA_CARDINAL, 1);
        if (pids.size() != 1 || (pid_t) pids[0] != pid)
            continue;
        XWindowAttributes attributes {};
        int x = 0, y = 0;
        ::Window child {};
        if (! XGetWindowAttributes (display, (::Window) client, &attributes)
            || ! XTranslateCoordinates (display, (::Window) client, root, 0, 0, &x, &y, &child))
            continue;
        auto frame = property ((::Window) client, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4); // left, right, top, bottom
        frame.resize (4, 0);
        found = Placed { { x, y, attributes.width, attributes.height },
                         { x - (int) frame[0], y - (int) frame[2], attributes.width + (int) (frame[0] + frame[1]),
                           attributes.height + (int) (frame[2] + frame[3]) } };
    }
    XSync (display, False);
    XSetErrorHandler (previousHandler);
    XCloseDisplay (display);
    return found;
}

// Whether a window manager runs on the display and has said where windows may go: its check
// window and its work area on the root window, as an application starting there finds them.
bool windowManagerReady (const juce::String& displayName)
{
    auto* display = XOpenDisplay (displayName.toRawUTF8());
    if (display == nullptr)
        return false;
    const auto root = DefaultRootWindow (display);
    const auto has = [display, root] (const char* name, Atom type)
    {
        const auto atom = XInternAtom (display, name, True);
        Atom actual {};
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = atom != None
                           && XGetWindowProperty (display, root, atom, 0, 4, False, type, &actual, &format, &items, &after, &data) == Success
                           && data != nullptr && items > 0;
        if (data != nullptr)
            XFree (data);
        return found;
    };
    const bool ready = has ("_NET_SUPPORTING_WM_CHECK", XA_WINDOW) && has ("_NET_WORKAREA", XA_CARDINAL);
    XCloseDisplay (display);
    return ready;
}

// A virtual display of its own, of a laptop's size, with a window manager framing its windows.
// The applications start once the manager runs: started before it, a window sizes itself to the
// whole display and the frame the manager then adds takes it past the edge (a timing of the
// test's own making; a desktop's manager is always there first).
struct SmallDisplay
{
    SmallDisplay (int width, int height, const juce::File& home, int salt)
        : name (":" + juce::String (200 + (int) (getpid() % 500) + width % 7 + salt)),
          server ({ "Xvfb", name, "-screen", "0", juce::String (width) + "x" + juce::String (height) + "x24",
                    "-nolisten", "tcp" }, home, uniqueServerName(), {}, name)
    {
        ready = Child::eventually ([this] {
            auto* d = XOpenDisplay (name.toRawUTF8());
            if (d != nullptr)
                XCloseDisplay (d);
            return d != nullptr;
        }, 10.0);
        manager = std::make_unique<Child> (juce::StringArray { "openbox" }, home, uniqueServerName(), juce::File(), name);
        ready = ready && Child::eventually ([this] { return windowManagerReady (name); }, 20.0);
    }

    ~SmallDisplay()
    {
        manager->stop (SIGTERM);
        server.stop (SIGTERM);
    }

    static bool available()
    {
        return juce::File (ORRINTH_STANDALONE_BINARY).existsAsFile() && juce::File ("/usr/bin/Xvfb").existsAsFile()
               && juce::File ("/usr/bin/openbox").existsAsFile();
    }

    // The display's own pointer pressed at `from`, moved to `to` in steps and let go, as a hand
    // dragging would.
    void drag (juce::Point<int> from, juce::Point<int> to) const
    {
        auto* d = XOpenDisplay (name.toRawUTF8());
        if (d == nullptr)
            return;
        const auto settle = [d] (int ms) {
            XSync (d, False);
            std::this_thread::sleep_for (std::chrono::milliseconds (ms));
        };
        XTestFakeMotionEvent (d, -1, from.x, from.y, CurrentTime);
        settle (150);
        XTestFakeButtonEvent (d, 1, True, CurrentTime);
        settle (150);
        for (int step = 1; step <= 12; ++step)
        {
            const auto at = from + (to - from) * step / 12;
            XTestFakeMotionEvent (d, -1, at.x, at.y, CurrentTime);
            settle (60);
        }
        settle (300);
        XTestFakeButtonEvent (d, 1, False, CurrentTime);
        settle (500);
        XCloseDisplay (d);
    }

    // A quick click of the display's own pointer at a point: a release that came late over a
    // menu opened by the press would choose the item under it.
    void click (juce::Point<int> at) const
    {
        auto* d = XOpenDisplay (name.toRawUTF8());
        if (d == nullptr)
            return;
        XTestFakeMotionEvent (d, -1, at.x, at.y, CurrentTime);
        XSync (d, False);
        std::this_thread::sleep_for (std::chrono::milliseconds (150));
        XTestFakeButtonEvent (d, 1, True, CurrentTime);
        XTestFakeButtonEvent (d, 1, False, CurrentTime);
        XSync (d, False);
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
        XCloseDisplay (d);
    }

    // A key pressed and let go on the display's own keyboard, with Ctrl held when asked.
    void key (unsigned long keysym, bool control = false) const
    {
        auto* d = XOpenDisplay (name.toRawUTF8());
        if (d == nullptr)
            return;
        const auto ctrl = XKeysymToKeycode (d, XK_Control_L), code = XKeysymToKeycode (d, (KeySym) keysym);
        if (control)
            XTestFakeKeyEvent (d, ctrl, True, CurrentTime);
        XTestFakeKeyEvent (d, code, True, CurrentTime);
        XTestFakeKeyEvent (d, code, False, CurrentTime);
        if (control)
            XTestFakeKeyEvent (d, ctrl, False, CurrentTime);
        XSync (d, False);
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
        XCloseDisplay (d);
    }

    // The process's window once it is placed and framed; none when it never shows.
    std::optional<Placed> settledWindowOf (pid_t pid) const
    {
        if (! Child::eventually ([&] { return placedWindowOf (pid, name).has_value(); }, 20.0))
            return std::nullopt;
        std::this_thread::sleep_for (std::chrono::milliseconds (1000));
        return placedWindowOf (pid, name);
    }

    juce::String name;
    Child server;
    std::unique_ptr<Child> manager;
    bool ready = false;
};

// Runs `body` on each of two laptops' displays, 1366 x 768 and 1280 x 720, each with a home of
// its own; `salt` keeps one test's display names apart from another's.
void onLaptopDisplays (int salt, const std::function<void (const SmallDisplay&, const juce::File& home, juce::Rectangle<int> screen)>& body)
{
    for (const auto& [width, height] : { std::pair { 1366, 768 }, std::pair { 1280, 720 } })
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        testaudio::TempFolder home;
        const SmallDisplay display (width, height, home.dir, salt);
        ASSERT_TRUE (display.ready);
        body (display, home.dir, { 0, 0, width, height });
    }
}
} // namespace

// On a laptop's display the whole window opens on screen, under a real window manager: its
// title bar with the Options button, and its resize corner.
TEST (StandaloneApp, OpensWhollyOnASmallDisplay)
{
    if (! SmallDisplay::available())
        GTEST_SKIP() << "needs the Standalone binary, Xvfb and openbox";

    onLaptopDisplays (0, [] (const SmallDisplay& display, const juce::File& home, juce::Rectangle<int> screen)
    {
        Child app ({ ORRINTH_STANDALONE_BINARY }, home, uniqueServerName(), {}, display.name);
        const auto placed = display.settledWindowOf (app.pid);
        ASSERT_TRUE (placed.has_value());
        const auto window = placed->framed;
        EXPECT_TRUE (screen.contains (window)) << window.toString();
        EXPECT_GT (window.getHeight(), 600) << "as large as fits: " << window.toString();

        EXPECT_EQ (app.stop (SIGTERM), 0);
    });
}

// The editor's resize corner, dragged as far as the display goes, never takes the window past
// the display's working area, whatever size it started at; and the size it was given, restored
// at the next start, fits too.
TEST (StandaloneApp, ItsResizeCornerNeverTakesTheWindowPastTheDisplay)
{
    if (! SmallDisplay::available())
        GTEST_SKIP() << "needs the Standalone binary, Xvfb and openbox";

    onLaptopDisplays (40, [] (const SmallDisplay& display, const juce::File& home, juce::Rectangle<int> screen)
    {
        const auto width = screen.getWidth(), height = screen.getHeight();

        // Dragged right to the display's edge (the height follows the width), then into the far
        // corner; then, started again at the size it was given, into the far corner once more.
        const juce::Point<int> right (width - 1, -1), farCorner (width - 1, height - 1); // y < 0: straight right
        const std::vector<juce::Point<int>> starts[] { { right, farCorner }, { farCorner } };
        // And so again with the keyboard under the editor: the window is taller by its strip.
        for (const bool keyboard : { false, true })
        for (const auto& run : starts)
        {
            SCOPED_TRACE (keyboard ? "with the keyboard" : "without the keyboard");
            if (keyboard)
            {
                juce::PropertiesFile seeded (settingsFile (home), {});
                seeded.setValue ("showKeyboard", true);
                ASSERT_TRUE (seeded.save());
            }
            Child app ({ ORRINTH_STANDALONE_BINARY }, home, uniqueServerName(), {}, display.name);
            auto window = display.settledWindowOf (app.pid);
            ASSERT_TRUE (window.has_value());
            EXPECT_TRUE (screen.contains (window->framed)) << "opened at " << window->framed.toString();

            for (const auto to : run)
            {
                // The corner is the editor's, just inside the window's bottom right (above the
                // keyboard's strip when it shows).
                const auto corner = window->client.getBottomRight()
                                    - juce::Point<int> (9, 9 + (keyboard ? OnScreenKeyboard::height : 0));
                display.drag (corner, { to.x, to.y < 0 ? corner.y : to.y });
                window = placedWindowOf (app.pid, display.name);
                ASSERT_TRUE (window.has_value());
                EXPECT_TRUE (screen.contains (window->framed)) << "dragged to " << to.toString() << ": " << window->framed.toString();
                EXPECT_GT (window->framed.getHeight(), height - 120) << "as large as fits: " << window->framed.toString();
            }
            EXPECT_EQ (app.stop (SIGTERM), 0);
        }
    });
}

namespace
{
// A recipe of the test's own in the settings file the Standalone starts from: tune0 at -3.5.
void seedRecipe (const juce::File& home)
{
    OrrinthProcessor proc;
    proc.setParamValue ("tune0", -3.5f);
    juce::MemoryBlock state;
    proc.getStateInformation (state);
    juce::PropertiesFile seeded (settingsFile (home), {});
    seeded.setValue ("filterState", state.toBase64Encoding());
    seeded.save();
}

// tune0 in the recipe the Standalone saved as it quit.
std::optional<float> savedTune (const juce::File& home)
{
    juce::PropertiesFile saved (settingsFile (home), {});
    juce::MemoryBlock state;
    if (! state.fromBase64Encoding (saved.getValue ("filterState")) || state.getSize() == 0)
        return std::nullopt;
    OrrinthProcessor proc;
    proc.setStateInformation (state.getData(), (int) state.getSize());
    auto* tune = dynamic_cast<juce::RangedAudioParameter*> (proc.parameterTree().getParameter ("tune0"));
    return tune->convertFrom0to1 (tune->getValue());
}
} // namespace

// "Reset to default state" in the Options menu resets the recipe as one step of its history:
// Ctrl+Z in the window brings the recipe back.
TEST (StandaloneApp, ResetToDefaultStateIsOneStepThatUndoTakesBack)
{
    if (! SmallDisplay::available())
        GTEST_SKIP() << "needs the Standalone binary, Xvfb and openbox";

    for (const auto undoAfter : { false, true })
    {
        SCOPED_TRACE (undoAfter ? "reset, then Ctrl+Z" : "reset");
        testaudio::TempFolder home;
        seedRecipe (home.dir);
        const SmallDisplay display (1366, 768, home.dir, 80 + (undoAfter ? 1 : 0));
        ASSERT_TRUE (display.ready);
        Child app ({ ORRINTH_STANDALONE_BINARY }, home.dir, uniqueServerName(), {}, display.name);
        const auto placed = display.settledWindowOf (app.pid);
        ASSERT_TRUE (placed.has_value());
        const auto client = placed->client.getPosition();

        // Options sits at the left of the window's own title bar; the menu's last item resets.
        display.click (client + juce::Point<int> (38, 15));
        display.key (XK_Up);
        display.key (XK_Return);
        std::this_thread::sleep_for (std::chrono::milliseconds (1000));
        if (undoAfter)
        {
            // A click on the window's painted title gives it the keyboard, as a producer's would.
            const auto scale = (float) placed->client.getWidth() / 820.0f;
            display.click (client + juce::Point<int> (juce::roundToInt (120 * scale), 26 + juce::roundToInt (40 * scale)));
            display.key (XK_z, true);
        }
        ASSERT_EQ (app.stop (SIGTERM), 0);

        const auto tune = savedTune (home.dir);
        ASSERT_TRUE (tune.has_value());
        EXPECT_NEAR (*tune, undoAfter ? -3.5f : 0.0f, 1e-3f);
    }
}

namespace
{
// What the Standalone's keyboard is played with: the display's pointer and keys, each press held
// for a while before it is let go, as a hand would.
struct DisplayHand
{
    explicit DisplayHand (const SmallDisplay& d) : display (XOpenDisplay (d.name.toRawUTF8())) {}
    ~DisplayHand()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    void settle (int ms) const
    {
        XSync (display, False);
        std::this_thread::sleep_for (std::chrono::milliseconds (ms));
    }

    void click (juce::Point<int> at, int holdMs = 300) const
    {
        XTestFakeMotionEvent (display, -1, at.x, at.y, CurrentTime);
        settle (150);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        settle (holdMs);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        settle (200);
    }

    void key (KeySym symbol, int holdMs = 80, bool withControl = false) const
    {
        const auto code = XKeysymToKeycode (display, symbol), control = XKeysymToKeycode (display, XK_Control_L);
        if (withControl)
            XTestFakeKeyEvent (display, control, True, CurrentTime);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        settle (holdMs);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        if (withControl)
            XTestFakeKeyEvent (display, control, False, CurrentTime);
        settle (150);
    }

    Display* display;
};

// The Standalone's first output (or other ports, a channel each) over `seconds` (whole ones, as jack_rec counts them), as a JACK
// client recording it hears it while `play` runs (begun a moment after the recording).
juce::AudioBuffer<float> heardWhile (const juce::File& home, const juce::String& server, int seconds,
                                     const std::function<void()>& play, const juce::StringArray& ports = { "Orrinth:out_1" })
{
    const auto file = home.getChildFile ("heard.wav");
    file.deleteFile();
    juce::StringArray args { "jack_rec", "-f", file.getFullPathName(), "-d", juce::String (seconds), "-b", "16" };
    args.addArray (ports);
    Child recorder (args, home, server);
    std::this_thread::sleep_for (std::chrono::milliseconds (400));
    play();
    Child::eventually ([&] { return ! recorder.running(); }, seconds + 10.0);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::AudioBuffer<float> heard;
    if (std::unique_ptr<juce::AudioFormatReader> reader { formats.createReaderFor (file) })
    {
        heard.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&heard, 0, heard.getNumSamples(), 0, true, true);
    }
    return heard;
}

// The first and last samples louder than `threshold`; none in silence.
std::optional<std::pair<int, int>> soundingSpan (const juce::AudioBuffer<float>& b, float threshold)
{
    std::optional<std::pair<int, int>> span;
    for (int i = 0; i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (0, i)) > threshold)
            span = std::pair { span ? span->first : i, i };
    return span;
}

// A 200 Hz tone held at one level for `seconds`, as a WAV file.
bool writeTone (const juce::File& file, double seconds)
{
    juce::AudioBuffer<float> b (1, (int) (seconds * 44100));
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (0, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 200.0 * i / 44100.0));
    return testaudio::writeAudioFile (file, b, 44100.0);
}

// The settings the next Standalone in `home` starts from: the processor's recipe, the keyboard
// shown, and the given switches.
bool seedWithKeyboard (const juce::File& home, OrrinthProcessor& proc, const std::vector<std::pair<const char*, bool>>& switches = {})
{
    juce::MemoryBlock state;
    proc.getStateInformation (state);
    juce::PropertiesFile seeded (settingsFile (home), {});
    seeded.setValue ("filterState", state.toBase64Encoding());
    seeded.setValue ("showKeyboard", true);
    for (const auto& [key, on] : switches)
        seeded.setValue (key, on);
    return seeded.save();
}

// Where the keyboard's keys are, in the display's pixels: the strip under the editor, inside the
// window's bottom border (at most 4 pixels), the keys in its right-hand part.
struct KeyboardStrip
{
    explicit KeyboardStrip (juce::Rectangle<int> client) : bottom (client.getBottom() - 4), x (client.getRight() - 200) {}
    juce::Point<int> nearTop() const { return { x, bottom - OnScreenKeyboard::height + 10 }; }
    juce::Point<int> nearBottom() const { return { x, bottom - 12 }; }
    int bottom, x;
};
} // namespace

// The keyboard's notes reach the instrument as a MIDI input's do: a click near the top of a key
// is soft and one near its bottom loud (a layer that answers only loud notes is heard for the
// second alone), and a computer key held sounds until it is let go (the gate).
TEST (StandaloneApp, ItsKeyboardPlaysAtTheClicksPlaceAndItsComputerKeysNoteEndsAtTheirRelease)
{
    if (! SmallDisplay::available() || ! juce::File ("/usr/bin/jackd").existsAsFile() || ! juce::File ("/usr/bin/jack_rec").existsAsFile())
        GTEST_SKIP() << "needs the Standalone binary, Xvfb, openbox, jackd and jack_rec";

    testaudio::TempFolder serverHome, home;
    const PooledServerName server;
    Child jackd ({ "jackd", "-n", server, "-t", "10000", "-d", "dummy", "-r", "48000", "-p", "1024" }, serverHome.dir, server);
    ASSERT_TRUE (Child::eventually ([&] { return jackPorts (serverHome.dir, server).contains ("system:playback_1"); }, 30.0));

    // A tone held at one level for four seconds, in a layer that answers velocities from 64 up.
    const auto tone = home.file ("tone.wav");
    ASSERT_TRUE (writeTone (tone, 4.0));
    {
        OrrinthProcessor proc;
        ASSERT_TRUE (proc.slots().loadSample (0, tone));
        proc.setParamValue ("vlo0", 64.0f);
        proc.setParamValue ("gate", 1.0f);
        ASSERT_TRUE (seedWithKeyboard (home.dir, proc));
    }

    const SmallDisplay display (1366, 768, home.dir, 80);
    ASSERT_TRUE (display.ready);
    Child app ({ ORRINTH_STANDALONE_BINARY }, home.dir, server, {}, display.name);
    ASSERT_TRUE (Child::eventually ([&] { return jackPorts (home.dir, server).contains ("Orrinth:out_1"); }, 20.0));
    const auto window = display.settledWindowOf (app.pid);
    ASSERT_TRUE (window.has_value());
    EXPECT_TRUE (juce::Rectangle<int> (1366, 768).contains (window->framed)) << "with the keyboard: " << window->framed.toString();
    const KeyboardStrip strip (window->client);
    const DisplayHand hand (display);

    const auto soft = heardWhile (home.dir, server, 2, [&] { hand.click (strip.nearTop()); });
    ASSERT_EQ (soft.getNumSamples(), 2 * 48000);
    EXPECT_FALSE (soundingSpan (soft, 0.01f).has_value()) << "a click near the top plays a soft note, which the layer sits out";

    const auto loud = heardWhile (home.dir, server, 2, [&] { hand.click (strip.nearBottom()); });
    EXPECT_TRUE (soundingSpan (loud, 0.05f).has_value()) << "a click near the bottom plays a loud note";

    // The click gave the keyboard the focus: A plays its C at KEY VEL (100), held 800 ms.
    const auto held = heardWhile (home.dir, server, 3, [&] { hand.key (XK_a, 800); });
    const auto span = soundingSpan (held, 0.01f);
    ASSERT_TRUE (span.has_value()) << "the computer key played nothing";
    const auto seconds = (double) (span->second - span->first) / 48000.0;
    EXPECT_GT (seconds, 0.6) << "sounds while held";
    EXPECT_LT (seconds, 1.2) << "the release of the key ends the note (the tone lasts four seconds)";

    // With the focus in the editor (a click on its empty ground) the letters are the editor's.
    const auto editorKeys = heardWhile (home.dir, server, 2, [&] {
        hand.click (window->client.getTopLeft() + juce::Point<int> (100, 200), 80);
        hand.key (XK_a, 300);
    });
    EXPECT_FALSE (soundingSpan (editorKeys, 0.01f).has_value()) << "a letter played while the editor had the focus";

    // And the keys the keyboard does not play reach the editor while it has the focus: BASE's
    // MUTE (clicked in the editor at this display's size) is undone by Ctrl+Z pressed on it.
    const auto muted = heardWhile (home.dir, server, 2, [&] {
        hand.click (window->client.getTopLeft() + juce::Point<int> (141, 606), 80);
        hand.click (strip.nearBottom());
    });
    EXPECT_FALSE (soundingSpan (muted, 0.01f).has_value()) << "MUTE was not clicked";
    const auto undone = heardWhile (home.dir, server, 2, [&] {
        hand.key (XK_z, 80, true);
        hand.key (XK_a, 300);
    });
    EXPECT_TRUE (soundingSpan (undone, 0.05f).has_value()) << "Ctrl+Z on the keyboard did not undo MUTE";

    EXPECT_EQ (app.stop (SIGTERM), 0);
    jackd.stop (SIGTERM);
}

// A layer routed OWN plays on its own JACK ports and not on the main pair.
TEST (StandaloneApp, ALayerOnItsOwnOutputIsHeardOnItsJackPortsAlone)
{
    if (! SmallDisplay::available() || ! juce::File ("/usr/bin/jackd").existsAsFile() || ! juce::File ("/usr/bin/jack_rec").existsAsFile())
        GTEST_SKIP() << "needs the Standalone binary, Xvfb, openbox, jackd and jack_rec";

    DummyJack jack;
    ASSERT_TRUE (jack.running());
    const auto& server = jack.name;
    testaudio::TempFolder home;
    const auto tone = home.file ("tone.wav");
    ASSERT_TRUE (writeTone (tone, 1.0));
    {
        OrrinthProcessor proc;
        ASSERT_TRUE (proc.slots().loadSample (1, tone));
        proc.setParamValue ("out1", 1.0f);
        ASSERT_TRUE (seedWithKeyboard (home.dir, proc, { { "layerJackPorts", true } }));
    }

    const SmallDisplay display (1366, 768, home.dir, 80);
    ASSERT_TRUE (display.ready);
    Child app ({ ORRINTH_STANDALONE_BINARY }, home.dir, server, {}, display.name);
    ASSERT_TRUE (Child::eventually ([&] { return jackPorts (home.dir, server).contains ("Orrinth:CORE_L"); }, 20.0))
        << jackPorts (home.dir, server);
    const auto window = display.settledWindowOf (app.pid);
    ASSERT_TRUE (window.has_value());
    const KeyboardStrip keys (window->client);
    const DisplayHand hand (display);
    const auto loudNote = [&] { hand.click (keys.nearBottom()); };

    const auto own = heardWhile (home.dir, server, 2, loudNote, { "Orrinth:CORE_L" });
    EXPECT_TRUE (soundingSpan (own, 0.05f).has_value()) << "CORE on OWN is heard on its own port";
    const auto main = heardWhile (home.dir, server, 2, loudNote);
    ASSERT_EQ (main.getNumSamples(), 2 * 48000);
    EXPECT_FALSE (soundingSpan (main, 0.001f).has_value()) << "CORE on OWN is left out of the main pair";
    const auto other = heardWhile (home.dir, server, 2, loudNote, { "Orrinth:BASE_L" });
    EXPECT_FALSE (soundingSpan (other, 0.001f).has_value()) << "BASE's port carries nothing of CORE";
    EXPECT_EQ (app.stop (SIGINT), 0);
}

// Options > "Show the keyboard" grows the window by the keyboard's strip, HIDE takes it away
// again, and each start opens as the last one was left.
TEST (StandaloneApp, ItsKeyboardStaysShownOrHiddenAtTheNextStart)
{
    if (! SmallDisplay::available())
        GTEST_SKIP() << "needs the Standalone binary, Xvfb and openbox";

    testaudio::TempFolder home;
    const SmallDisplay display (1600, 1200, home.dir, 120); // room for the editor at its full size and the keyboard
    ASSERT_TRUE (display.ready);
    const DisplayHand hand (display);
    const auto shown = [&] { return juce::PropertiesFile (settingsFile (home.dir), {}).getBoolValue ("showKeyboard", false); };

    // Each start opens with the strip the last one left (none at the first), is clicked where
    // the window shows it, and leaves the strip it then has in its settings.
    using Clicks = std::function<std::vector<juce::Point<int>> (juce::Rectangle<int> window)>;
    const Clicks showFromOptions = [] (juce::Rectangle<int> w) {
        return std::vector { w.getTopLeft() + juce::Point<int> (38, 14), w.getTopLeft() + juce::Point<int> (126, 69) };
    }; // Options, then its third item
    const Clicks hide = [] (juce::Rectangle<int> w) { return std::vector { juce::Point<int> (w.getX() + 105, w.getBottom() - 31) }; };
    const struct { const char* what; int opensWith; Clicks clicks; int endsWith; } starts[] {
        { "Options > Show the keyboard", 0, showFromOptions, OnScreenKeyboard::height },
        { "HIDE", OnScreenKeyboard::height, hide, 0 },
        { "left alone", 0, nullptr, 0 },
    };
    std::optional<int> closedHeight;
    for (const auto& start : starts)
    {
        SCOPED_TRACE (start.what);
        Child app ({ ORRINTH_STANDALONE_BINARY }, home.dir, uniqueServerName(), {}, display.name);
        const auto window = display.settledWindowOf (app.pid);
        ASSERT_TRUE (window.has_value());
        if (! closedHeight.has_value())
            closedHeight = window->client.getHeight();
        EXPECT_EQ (window->client.getHeight(), *closedHeight + start.opensWith) << "as the last start left it";
        if (start.clicks != nullptr)
            for (const auto at : start.clicks (window->client))
                hand.click (at, 80);
        EXPECT_TRUE (Child::eventually ([&] {
            const auto now = placedWindowOf (app.pid, display.name);
            return now.has_value() && now->client.getHeight() == *closedHeight + start.endsWith;
        }, 5.0));
        EXPECT_EQ (app.stop (SIGTERM), 0);
        EXPECT_EQ (shown(), start.endsWith > 0);
    }
}

namespace
{
// The input ports a client has, as jack_lsp lists them with their properties.
juce::StringArray inputPortsOf (const juce::File& home, const juce::String& server, const juce::String& client)
{
    juce::StringArray inputs;
    const auto lines = juce::StringArray::fromLines (run ({ "jack_lsp", "-p" }, home, server));
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWith (client + ":") && lines[i + 1].contains ("properties:") && lines[i + 1].contains ("input"))
            inputs.add (lines[i]);
    return inputs;
}

// Where each hit of a recording begins: the first sample past `threshold` after 100 ms below it.
std::vector<int> hitsIn (const juce::AudioBuffer<float>& b, int channel, float threshold)
{
    std::vector<int> hits;
    int quiet = 1 << 30;
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        if (std::abs (b.getSample (channel, i)) <= threshold)
            ++quiet;
        else
        {
            if (quiet > 4800)
                hits.push_back (i);
            quiet = 0;
        }
    }
    return hits;
}
} // namespace

// Options > "JACK inputs for the trigger" registers the trigger's two input ports beside the
// outputs, left for the user to patch, with or without the layers' ports; without it the
// Standalone has no input port at all.
TEST (StandaloneApp, OpensTheTriggersJackInputsOnlyWhenAsked)
{
    if (! haveDisplayAndBinary() || ! juce::File ("/usr/bin/jackd").existsAsFile())
        GTEST_SKIP() << "needs a display, the Standalone binary and jackd";

    DummyJack jack;
    ASSERT_TRUE (jack.running());
    const auto& server = jack.name;
    const struct { const char* what; bool trigger, layers; } cases[] {
        { "trigger inputs", true, false },
        { "trigger inputs and layer outputs", true, true },
        { "neither", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        testaudio::TempFolder home;
        juce::PropertiesFile seeded (settingsFile (home.dir), {});
        seeded.setValue ("triggerJackInputs", c.trigger);
        seeded.setValue ("layerJackPorts", c.layers);
        ASSERT_TRUE (seeded.save());

        Child app ({ ORRINTH_STANDALONE_BINARY }, home.dir, server);
        const auto connectedTo = [&] (const char* port) {
            return run ({ "jack_lsp", "-c", port }, home.dir, server).contains ("system:");
        };
        EXPECT_TRUE (Child::eventually ([&] { return connectedTo ("Orrinth:out_1") && connectedTo ("Orrinth:out_2")
                                                     && jackPorts (home.dir, server).contains ("Orrinth:MYRRH_R") == c.layers
                                                     && jackPorts (home.dir, server).contains ("Orrinth:trigger_in_2") == c.trigger; }, 20.0))
            << jackPorts (home.dir, server);
        std::this_thread::sleep_for (std::chrono::milliseconds (500)); // a device reopened without inputs settles
        const auto inputs = inputPortsOf (home.dir, server, "Orrinth");
        const auto expected = c.trigger ? juce::StringArray ("Orrinth:trigger_in_1", "Orrinth:trigger_in_2") : juce::StringArray();
        EXPECT_EQ (inputs, expected) << inputs.joinIntoString (" ");
        if (c.trigger)
        {
            EXPECT_FALSE (connectedTo ("Orrinth:trigger_in_1")) << "left for the user to patch";
            EXPECT_FALSE (connectedTo ("Orrinth:trigger_in_2"));
        }
        EXPECT_EQ (app.stop (SIGINT), 0);
        const juce::PropertiesFile kept (settingsFile (home.dir), {});
        EXPECT_EQ (kept.getBoolValue ("triggerJackInputs", false), c.trigger) << "kept across starts";
        EXPECT_TRUE (kept.getBoolValue ("shouldMuteInput", true)) << "the framework's input muting is kept as it was";
    }
}

// A recording played into the trigger's JACK inputs fires the stack: each of its hits is heard
// on the main output at the recorded onset, later by the latency the processor reports, and at
// the same level whether the player is patched into one input (which then feeds both channels)
// or into both.
TEST (StandaloneApp, ARecordingPlayedIntoItsTriggerInputsFiresTheStackOnItsHits)
{
    if (! haveDisplayAndBinary() || ! juce::File ("/usr/bin/jackd").existsAsFile() || ! juce::File ("/usr/bin/jack_rec").existsAsFile())
        GTEST_SKIP() << "needs a display, the Standalone binary, jackd and jack_rec";

    DummyJack jack;
    ASSERT_TRUE (jack.running());
    const auto& server = jack.name;
    testaudio::TempFolder home;
    int latency = 0;
    {
        OrrinthProcessor proc;
        ASSERT_TRUE (proc.slots().loadSample (0, slottest::writeKick (home.file ("Sub.wav"), 0.3, 48000.0, 1, 50.0)));
        proc.setParamValue ("trig", 1.0f);
        proc.prepareToPlay (48000.0, 1024);
        latency = proc.getLatencySamples();
        proc.releaseResources();
        juce::MemoryBlock state;
        proc.getStateInformation (state);
        juce::PropertiesFile seeded (settingsFile (home.dir), {});
        seeded.setValue ("filterState", state.toBase64Encoding());
        seeded.setValue ("triggerJackInputs", true);
        ASSERT_TRUE (seeded.save());
    }
    ASSERT_GT (latency, 0);

    // Three kicks 0.75 s apart, loud, middling and soft, after a quiet start.
    const std::vector<float> levels { 0.9f, 0.45f, 0.2f };
    auto kick = testaudio::fullKick (55.0, 1.0f);
    kick.applyGainRamp (kick.getNumSamples() - 1440, 1440, 1.0f, 0.0f);
    juce::AudioBuffer<float> recording (1, 48000 * 5 / 2);
    recording.clear();
    for (size_t k = 0; k < levels.size(); ++k)
        recording.addFrom (0, 12000 + 36000 * (int) k, kick, 0, 0, kick.getNumSamples(), levels[k]);

    Child app ({ ORRINTH_STANDALONE_BINARY }, home.dir, server);
    ASSERT_TRUE (Child::eventually ([&] { return jackPorts (home.dir, server).contains ("Orrinth:trigger_in_2"); }, 20.0))
        << jackPorts (home.dir, server);
    JackPlayer player (server, "kickmic", recording);
    ASSERT_TRUE (player.running());

    const struct { const char* what; juce::StringArray patched; } cases[] {
        { "both inputs", { "Orrinth:trigger_in_1", "Orrinth:trigger_in_2" } },
        { "the first input alone", { "Orrinth:trigger_in_1" } },
        { "the second input alone", { "Orrinth:trigger_in_2" } },
    };
    std::vector<float> bothPeaks;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        player.disconnectAll();
        for (const auto& input : c.patched)
            ASSERT_TRUE (player.connectTo (input)) << input;
        std::this_thread::sleep_for (std::chrono::milliseconds (300));

        const auto heard = heardWhile (home.dir, server, 4, [&] { player.play(); }, { player.port(), "Orrinth:out_1" });
        ASSERT_EQ (heard.getNumChannels(), 2);
        const auto played = hitsIn (heard, 0, 1.0e-3f);
        ASSERT_EQ (played.size(), levels.size()) << "the whole recording was heard";
        const auto fired = hitsIn (heard, 1, 1.0e-3f);
        ASSERT_EQ (fired.size(), levels.size()) << "a stack for every hit and no other";
        std::vector<float> peaks;
        for (size_t k = 0; k < levels.size(); ++k)
        {
            EXPECT_NEAR (fired[k], played[k] + latency, 24) << "hit " << k << ": on its onset, later by the latency";
            peaks.push_back (heard.getMagnitude (1, fired[k], 4800));
        }
        EXPECT_GT (peaks[0], peaks[2] * 1.2f) << "the velocity follows the hit's level";
        if (bothPeaks.empty())
            bothPeaks = peaks;
        for (size_t k = 0; k < levels.size(); ++k)
            EXPECT_NEAR (juce::Decibels::gainToDecibels (peaks[k]), juce::Decibels::gainToDecibels (bothPeaks[k]), 0.5)
                << "hit " << k << " as loud as with both inputs patched";
    }
    EXPECT_EQ (app.stop (SIGINT), 0);
}
