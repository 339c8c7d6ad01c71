// An idle editor costs nothing it need not: its animation takes frames from the window's own
// refresh, 30 a second whatever that refresh's rate, and nothing runs while the window is
// minimised or hidden; coming back, what changed meanwhile shows at once.
#include "MessagePump.h"
#include "editor/FrameTicker.h"
#include "editor/OrrinthEditor.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
// Minimises or restores the window the way a window manager does: its WM_STATE says so, and
// a restored window is placed again (which the window hears as a move).
void setWindowState (juce::Component& window, long state)
{
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const auto handle = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
    const auto wmState = XInternAtom (display, "WM_STATE", False);
    long data[] { state, 0 };
    XChangeProperty (display, handle, wmState, wmState, 32, PropModeReplace, (unsigned char*) data, 2);
    if (state != 3)
        XMoveWindow (display, handle, window.getScreenX() + 1, window.getScreenY());
    XCloseDisplay (display);
}
constexpr long normalState = 1, iconicState = 3;
} // namespace

TEST (EditorIdle, FramesComeThirtyTimesASecondWhateverTheRefresh)
{
    juce::Component window;
    window.setBounds (0, 0, 200, 100);
    window.addToDesktop (0);
    window.setVisible (true);

    for (const auto refreshHz : { 100.0, 60.0, 144.0, 30.0 })
    {
        SCOPED_TRACE (juce::String (refreshHz) + " Hz refresh");
        int frames = 0;
        double seconds = 0.0;
        FrameTicker ticker (window, [&] (double s) { ++frames; seconds += s; });
        ticker.start (30.0);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        for (int k = 1; k <= (int) (3.0 * refreshHz); ++k)
            ticker.refreshed (start + k * 1000.0 / refreshHz);
        EXPECT_NEAR (frames, refreshHz >= 30.0 ? 90 : 0, 3);
        EXPECT_NEAR (seconds, 3.0, 0.05); // the frames account for all the time that passed
    }

    // Nothing for a window that does not show.
    int frames = 0;
    FrameTicker ticker (window, [&] (double) { ++frames; });
    ticker.start (30.0);
    window.setVisible (false);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (int k = 1; k <= 300; ++k)
        ticker.refreshed (start + k * 10.0);
    EXPECT_EQ (frames, 0);
}

TEST (EditorIdle, NothingRunsWhileMinimisedOrHiddenAndAllCatchesUpOnShow)
{
    OrrinthProcessor proc;
    OrrinthEditor editor (proc);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    auto& content = editor.getContent();
    auto& cauldron = content.getCauldronPage().getCauldron();
    const auto running = [&] { return cauldron.isAnimating() || content.getOutputMeter().getTicker().isRunning() || content.isPolling(); };
    ASSERT_TRUE (pumpMessagesUntil ([&] { return cauldron.isAnimating() && content.isPolling(); }));

    struct Case { const char* what; std::function<void()> hide, show; };
    const Case cases[] {
        { "minimised", [&] { setWindowState (editor, iconicState); }, [&] { setWindowState (editor, normalState); } },
        { "hidden by the host", [&] { editor.setVisible (false); }, [&] { editor.setVisible (true); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.hide();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! running(); })) << "a hidden window still runs its animation or its poll";

        // The host turns the gate on meanwhile: nothing polls, so PLAY does not know yet...
        proc.parameterTree().getParameter ("gate")->setValueNotifyingHost (1.0f);
        pumpMessages (500);
        EXPECT_FALSE (content.getPlayButton().getToggleState());

        // ...until the window shows again, when it catches up at once, before any tick.
        c.show();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return cauldron.isAnimating(); }));
        EXPECT_TRUE (content.isPolling());
        EXPECT_TRUE (content.getPlayButton().getToggleState());
        proc.parameterTree().getParameter ("gate")->setValueNotifyingHost (0.0f);
        content.timerCallback();
    }
}
