// The built Orrinth.clap in a host that offers its optional extensions: the framework's queue
// run from the host's timer, the editor embedded in a real X11 window on the virtual display,
// and the instrument's own edits reaching the host as gestures.
#include "ClapTestHost.h"
#include "HostedPlugin.h"
#include "MessagePump.h"

#include "clap/ClapParamIds.h"
#include "editor/cauldron/CauldronPage.h"
#include "editor/window/OrrinthEditor.h"
#include "plugin/PluginProcessor.h"

#include <set>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace
{
const std::string clapPath = bundleUnderTest ("ORRINTH_TEST_CLAP_BUNDLE", ORRINTH_CLAP_BUNDLE).toStdString();

clap_id idOf (const char* stringId) { return clapadapter::paramIdOf (stringId); }

constexpr HostOffers everything { true, true, true, true };

bool wasAsked (const ClapInstanceUnderTest& clap, const char* ext)
{
    return std::find (clap.asked.begin(), clap.asked.end(), ext) != clap.asked.end();
}

// A host's own window on the virtual display, for the editor to be embedded in.
struct HostWindow
{
    HostWindow()
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 40, 40, 1000, 900, 0, 0, 0);
        // Kept whole off screen, so what it shows reads back even where another test's window
        // lies over it.
        XSetWindowAttributes kept {};
        kept.backing_store = WhenMapped;
        XChangeWindowAttributes (display, window, CWBackingStore, &kept);
        XMapRaised (display, window);
        XSync (display, False);
    }

    ~HostWindow()
    {
        if (display == nullptr)
            return;
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    std::vector<::Window> children() const
    {
        XSync (display, False);
        ::Window root = 0, parent = 0, *list = nullptr;
        unsigned int count = 0;
        std::vector<::Window> result;
        if (XQueryTree (display, window, &root, &parent, &list, &count) != 0)
            result.assign (list, list + count);
        if (list != nullptr)
            XFree (list);
        return result;
    }

    // The one window the editor put in ours: its size, whether it is shown, where on screen.
    struct Child
    {
        int width = 0, height = 0;
        bool viewable = false;
        int screenX = 0, screenY = 0;
    };
    Child child() const
    {
        const auto list = children();
        if (list.size() != 1)
            return {};
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, list[0], &attributes);
        Child c { attributes.width, attributes.height, attributes.map_state == IsViewable };
        ::Window unused = 0;
        XTranslateCoordinates (display, list[0], DefaultRootWindow (display), 0, 0, &c.screenX, &c.screenY, &unused);
        return c;
    }

    // How many colours the top left of the window shows (up to a few dozen).
    int coloursShown() const
    {
        XSync (display, False);
        auto* image = XGetImage (display, window, 0, 0, 400, 120, AllPlanes, ZPixmap);
        if (image == nullptr)
            return 0;
        std::set<unsigned long> colours;
        for (int y = 0; y < image->height && colours.size() < 40; y += 3)
            for (int x = 0; x < image->width; x += 3)
                colours.insert (XGetPixel (image, x, y));
        XDestroyImage (image);
        return (int) colours.size();
    }

    clap_window_t handle() const
    {
        clap_window_t w {};
        w.api = CLAP_WINDOW_API_X11;
        w.x11 = window;
        return w;
    }

    Display* display = nullptr;
    ::Window window = 0;
};

// The host's request for a flush answered; what the instrument sent since.
std::vector<HostEvent> flushed (ClapInstanceUnderTest& clap)
{
    clap.sent.clear();
    clap.flush();
    return clap.sent;
}
} // namespace

// With timer-support the framework's queue runs from the host's timer on the host's own
// thread, and nothing else runs it: the editor shown in the host's window stays undrawn until
// the host's timer fires, and is drawn once it has. Without timer-support no window is offered,
// since nothing would draw it or answer its events. The timer goes with the instance.
TEST (ClapHost, TimerSupportRunsTheFrameworksQueueAndWithoutItNothingDoes)
{
    HostWindow window;
    ASSERT_NE (window.display, nullptr);
    ClapLibrary lib (clapPath);
    for (const bool timers : { true, false })
    {
        SCOPED_TRACE (timers ? "with timer-support" : "without");
        HostOffers offers = everything;
        offers.timers = timers;
        ClapInstanceUnderTest clap (lib, ORRINTH_CLAP_ID, offers);
        ASSERT_NE (clap.plugin, nullptr);
        const auto* gui = clap.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
        ASSERT_NE (clap.extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT), nullptr);
        ASSERT_NE (gui, nullptr);
        ASSERT_EQ (clap.timers.size(), timers ? 1u : 0u);
        EXPECT_EQ (gui->is_api_supported (clap.plugin, CLAP_WINDOW_API_X11, false), timers);
        ASSERT_EQ (gui->create (clap.plugin, CLAP_WINDOW_API_X11, false), timers);
        if (! timers)
            continue;
        EXPECT_EQ (clap.timers[0].second, 15u);

        clap_window_t parent = window.handle();
        ASSERT_TRUE (gui->set_parent (clap.plugin, &parent));
        ASSERT_TRUE (gui->show (clap.plugin));
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        EXPECT_LE (window.coloursShown(), 1);
        EXPECT_TRUE (clap.runTimersUntil ([&] { return window.coloursShown() > 8; }));
        gui->destroy (clap.plugin);

        clap.plugin->destroy (clap.plugin);
        clap.plugin = nullptr;
        EXPECT_TRUE (clap.timers.empty());
    }
}

// A build that checks threads (a debug build) asks for thread-check, and a call on a thread the
// host says is the wrong one stops there, naming the call; a release build never asks.
TEST (ClapHost, ThreadCheckStopsACallOnTheWrongThreadInABuildThatChecks)
{
    ClapLibrary lib (clapPath);
    const ClapInstanceUnderTest honest (lib, ORRINTH_CLAP_ID, everything);
    ASSERT_NE (honest.plugin, nullptr);
    const bool checks = wasAsked (honest, CLAP_EXT_THREAD_CHECK);
#ifdef NDEBUG
    EXPECT_FALSE (checks); // unless the plug-in under test is a checking build of its own
#else
    EXPECT_TRUE (checks);
#endif
    if (! checks)
        GTEST_SKIP() << "a release build: nothing is checked";

    GTEST_FLAG_SET (death_test_style, "threadsafe");
    HostOffers wrong = everything;
    wrong.noThreadIsRight = true;
    EXPECT_DEATH ({ const ClapInstanceUnderTest liar (lib, ORRINTH_CLAP_ID, wrong); }, "init called off the main thread");
}

// The real editor in a real X11 window: created, sized by the editor's own limits, parented,
// shown and hidden, resized by the host, scaled by the host, and destroyed leaving the host's
// window empty; the same again, and the instance destroyed with its editor still open.
TEST (ClapEditor, EmbedsInTheHostsWindowResizesScalesAndLeavesNothing)
{
    HostWindow host;
    ASSERT_NE (host.display, nullptr);
    ClapLibrary lib (clapPath);
    auto clap = std::make_unique<ClapInstanceUnderTest> (lib, ORRINTH_CLAP_ID, everything);
    ASSERT_NE (clap->plugin, nullptr);
    const auto* gui = clap->extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    auto* plugin = clap->plugin;

    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE (gui->get_preferred_api (plugin, &api, &floating));
    EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE (floating);
    EXPECT_TRUE (gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui->is_api_supported (plugin, CLAP_WINDOW_API_WAYLAND, false));
    EXPECT_FALSE (gui->create (plugin, CLAP_WINDOW_API_X11, true));
    uint32_t width = 0, height = 0;
    EXPECT_FALSE (gui->get_size (plugin, &width, &height)); // nothing made yet

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
        EXPECT_FALSE (gui->create (plugin, CLAP_WINDOW_API_X11, false)); // one at a time
        EXPECT_TRUE (gui->set_scale (plugin, 1.0));
        EXPECT_FALSE (gui->set_scale (plugin, 0.0));
        ASSERT_TRUE (gui->can_resize (plugin));
        clap_gui_resize_hints_t hints {};
        ASSERT_TRUE (gui->get_resize_hints (plugin, &hints));
        EXPECT_TRUE (hints.can_resize_horizontally && hints.can_resize_vertically && hints.preserve_aspect_ratio);
        EXPECT_EQ (hints.aspect_ratio_width * 780, hints.aspect_ratio_height * 820);

        // The editor's limits: never below its smallest size, always at its aspect.
        uint32_t w = 10, h = 10;
        ASSERT_TRUE (gui->adjust_size (plugin, &w, &h));
        EXPECT_EQ (w, 656u);
        EXPECT_EQ (h, 624u);
        w = 738;
        h = 5000;
        ASSERT_TRUE (gui->adjust_size (plugin, &w, &h));
        EXPECT_NEAR ((double) w / h, 820.0 / 780.0, 0.003);
        EXPECT_GE (w, 656u);
        EXPECT_LE (w, 1640u);

        ASSERT_TRUE (gui->get_size (plugin, &width, &height));
        EXPECT_NEAR ((double) width / height, 820.0 / 780.0, 0.003);
        EXPECT_GE (width, 656u);

        clap_window_t parent = host.handle();
        ASSERT_TRUE (gui->set_parent (plugin, &parent));
        ASSERT_TRUE (gui->show (plugin));
        ASSERT_TRUE (clap->runTimersUntil ([&] { return host.child().viewable; }));
        EXPECT_EQ (host.child().width, (int) width);
        EXPECT_EQ (host.child().height, (int) height);

        // The host drags its window's corner: adjust, then set.
        w = 700;
        h = 700;
        ASSERT_TRUE (gui->adjust_size (plugin, &w, &h));
        ASSERT_TRUE (gui->set_size (plugin, w, h));
        EXPECT_TRUE (clap->runTimersUntil ([&] { return host.child().width == (int) w; }));
        EXPECT_EQ (host.child().height, (int) h);
        ASSERT_TRUE (gui->get_size (plugin, &width, &height));
        EXPECT_EQ (width, w);
        EXPECT_EQ (height, h);

        // A scale of 1.25: the same editor in a quarter more pixels.
        ASSERT_TRUE (gui->set_scale (plugin, 1.25));
        ASSERT_TRUE (gui->get_size (plugin, &width, &height));
        EXPECT_NEAR (width, w * 1.25, 1.0);
        EXPECT_NEAR (height, h * 1.25, 1.0);
        EXPECT_TRUE (clap->runTimersUntil ([&] { return host.child().width == (int) width; }));
        uint32_t small = 10, smallHeight = 10;
        ASSERT_TRUE (gui->adjust_size (plugin, &small, &smallHeight));
        EXPECT_EQ (small, 820u); // 656 editor pixels at 1.25
        EXPECT_EQ (smallHeight, 780u);
        EXPECT_TRUE (clap->resizeRequests.empty()); // the host's own changes are never asked back

        ASSERT_TRUE (gui->hide (plugin));
        EXPECT_TRUE (clap->runTimersUntil ([&] { return ! host.child().viewable; }));
        ASSERT_TRUE (gui->show (plugin));
        EXPECT_TRUE (clap->runTimersUntil ([&] { return host.child().viewable; }));

        if (round == 0)
        {
            gui->destroy (plugin);
            EXPECT_TRUE (clap->runTimersUntil ([&] { return host.children().empty(); }));
            EXPECT_FALSE (gui->get_size (plugin, &width, &height));
        }
    }
    // Destroyed with the editor open: the window goes with the instance.
    clap.reset();
    EXPECT_TRUE (host.children().empty());
}

namespace
{
// The display's pointer through the X test extension, the host's timer running between steps
// so the instance's own connection takes each event in.
struct HostPointer
{
    ClapInstanceUnderTest& clap;
    Display* display;

    void moveTo (int x, int y)
    {
        XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
        settle();
    }
    // A click as a hand makes it: over the control a moment first, held a moment.
    void click (int x, int y)
    {
        moveTo (x - 2, y);
        moveTo (x, y);
        clap.runTimers (200);
        button (true);
        clap.runTimers (100);
        button (false);
    }
    void button (bool down)
    {
        XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
        settle();
    }
    void settle()
    {
        XSync (display, False);
        clap.runTimers (40);
    }
};

// Where a control sits in an editor of the given size, as this process lays out the same editor.
template <typename Pick>
juce::Point<int> centreOf (int width, int height, Pick&& pick,
                           OrrinthProcessor::SlotBuses buses = OrrinthProcessor::SlotBuses::none)
{
    OrrinthProcessor local (buses);
    OrrinthEditor editor (local);
    editor.setSize (width, height);
    juce::Component& control = pick (editor.getContent());
    return editor.getLocalArea (&control, control.getLocalBounds()).getCentre();
}

// A host offering every extension, its window on the virtual display, and an instance in it
// (no gui when any of them is missing).
struct PointerRig
{
    HostWindow host;
    ClapLibrary lib { clapPath };
    ClapInstanceUnderTest clap { lib, ORRINTH_CLAP_ID, everything };
    const clap_plugin_gui_t* gui = host.display != nullptr && clap.plugin != nullptr
                                       ? clap.extension<clap_plugin_gui_t> (CLAP_EXT_GUI)
                                       : nullptr;
    const clap_plugin_params_t* params = clap.plugin != nullptr ? clap.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS) : nullptr;
};

// The editor made at 820 by 780, embedded in the host's window and shown, its first frames
// drawn: where its window is (nothing, if a step failed).
HostWindow::Child shownIn (const HostWindow& host, ClapInstanceUnderTest& clap)
{
    const auto* gui = clap.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    clap_window_t parent = host.handle();
    if (gui == nullptr || ! gui->create (clap.plugin, CLAP_WINDOW_API_X11, false) || ! gui->set_size (clap.plugin, 820, 780)
        || ! gui->set_parent (clap.plugin, &parent) || ! gui->show (clap.plugin)
        || ! clap.runTimersUntil ([&] { return host.child().viewable; }))
        return {};
    clap.runTimers (200);
    return host.child();
}

int count (const std::vector<HostEvent>& events, uint16_t type, clap_id id)
{
    return (int) std::count_if (events.begin(), events.end(), [&] (const auto& e) { return e.type == type && e.id == id; });
}
} // namespace

// MASTER dragged in the embedded window while the host is not processing: the host is asked
// for a flush and gets the gesture's begin, its values and its end, the last value the one the
// knob now holds. Then an undo while it processes, and the editor's own resize corner.
TEST (ClapEditorPointer, KnobDragAndUndoReachTheHostAsGesturesAndTheCornerAsksForItsSize)
{
    PointerRig rig;
    ASSERT_NE (rig.gui, nullptr);
    auto& [host, lib, clap, gui, params] = rig;
    const auto master = idOf ("master");
    double before = 0.0;
    ASSERT_TRUE (params->get_value (clap.plugin, master, &before));

    const auto window = shownIn (host, clap);
    ASSERT_EQ (window.width, 820);

    HostPointer pointer { clap, host.display };
    const auto knob = centreOf (820, 780, [] (OrrinthContent& c) -> juce::Component& { return c.getMasterKnob(); });
    pointer.moveTo (window.screenX + knob.x, window.screenY + knob.y);
    pointer.button (true);
    for (int step = 1; step <= 6; ++step)
        pointer.moveTo (window.screenX + knob.x, window.screenY + knob.y - 10 * step);
    pointer.button (false);

    ASSERT_GT (clap.flushRequests, 0);
    const auto dragged = flushed (clap);
    ASSERT_GE (dragged.size(), 3u);
    EXPECT_EQ (dragged.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (dragged.front().id, master);
    EXPECT_EQ (dragged.back().type, CLAP_EVENT_PARAM_GESTURE_END);
    EXPECT_EQ (dragged.back().id, master);
    EXPECT_EQ (count (dragged, CLAP_EVENT_PARAM_GESTURE_BEGIN, master), 1);
    EXPECT_GE (count (dragged, CLAP_EVENT_PARAM_VALUE, master), 1);
    double now = 0.0;
    ASSERT_TRUE (params->get_value (clap.plugin, master, &now));
    EXPECT_GT (now, before);
    EXPECT_EQ (dragged[dragged.size() - 2].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_NEAR (dragged[dragged.size() - 2].value, now, 1e-6);

    // UNDO clicked while the host processes: the step taken back arrives as a gesture of its
    // own through the next block's output events, back where the value started.
    ASSERT_TRUE (clap.activate (48000.0, 256));
    const auto undo = centreOf (820, 780, [] (OrrinthContent& c) -> juce::Component& { return c.getUndoButton(); });
    clap.sent.clear();
    pointer.click (window.screenX + undo.x, window.screenY + undo.y);
    std::vector<float> left (256), right (256);
    ClapEvents none;
    EXPECT_EQ (clap.process (256, none, left.data(), right.data()), CLAP_PROCESS_CONTINUE);
    const auto undone = clap.sent;
    ASSERT_EQ (undone.size(), 3u);
    EXPECT_EQ (undone[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (undone[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ (undone[2].type, CLAP_EVENT_PARAM_GESTURE_END);
    EXPECT_EQ (count (undone, CLAP_EVENT_PARAM_VALUE, master), 1);
    EXPECT_NEAR (undone[1].value, before, 1e-6);
    ASSERT_TRUE (params->get_value (clap.plugin, master, &now));
    EXPECT_NEAR (now, before, 1e-6);
    EXPECT_TRUE (flushed (clap).empty()); // nothing is sent twice

    // The editor's own corner dragged: the host is asked for the new size, which the editor
    // and its window take.
    pointer.moveTo (window.screenX + 814, window.screenY + 774);
    pointer.button (true);
    for (int step = 1; step <= 5; ++step)
        pointer.moveTo (window.screenX + 814 - 12 * step, window.screenY + 774 - 12 * step);
    pointer.button (false);
    ASSERT_FALSE (clap.resizeRequests.empty());
    uint32_t width = 0, height = 0;
    ASSERT_TRUE (gui->get_size (clap.plugin, &width, &height));
    EXPECT_LT (width, 820u);
    EXPECT_EQ (clap.resizeRequests.back(), std::make_pair (width, height));
    EXPECT_TRUE (clap.runTimersUntil ([&] { return host.child().width == (int) width; }));
    clap.deactivate();
    gui->destroy (clap.plugin);
}

// The CLAP offers the slots' own outputs, so its editor's strips show OUT as the other formats'
// do: a click on the Core's steps its route to OWN, which the host reads back.
TEST (ClapEditorPointer, TheStripsOutStepsTheLayersRoute)
{
    PointerRig rig;
    ASSERT_NE (rig.gui, nullptr);
    auto& [host, lib, clap, gui, params] = rig;
    double route = -1.0;
    ASSERT_TRUE (params->get_value (clap.plugin, idOf ("out1"), &route));
    EXPECT_EQ (route, 0.0);

    const auto window = shownIn (host, clap);
    ASSERT_EQ (window.width, 820);

    HostPointer pointer { clap, host.display };
    const auto out = centreOf (
        820, 780, [] (OrrinthContent& c) -> juce::Component& { return c.getCauldronPage().getStrip (1)->getOutButton(); },
        OrrinthProcessor::SlotBuses::offered);
    pointer.click (window.screenX + out.x, window.screenY + out.y);
    EXPECT_TRUE (clap.runTimersUntil ([&] { return params->get_value (clap.plugin, idOf ("out1"), &route) && route == 1.0; }, 2000));
    EXPECT_EQ (route, 1.0);
    gui->destroy (clap.plugin);
}
