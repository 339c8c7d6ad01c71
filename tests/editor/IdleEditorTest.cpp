// An idle editor costs nothing it need not: its animation takes frames from the window's own
// refresh, 30 a second whatever that refresh's rate, and nothing runs while the window is
// minimised or hidden; coming back, what changed meanwhile shows at once.
#include "MessagePump.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"
#include "editor/widgets/FrameTicker.h"
#include "editor/window/OrrinthEditor.h"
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

// The cauldron's still picture (the window behind it, the rings and the vessel kept as one
// image, the glyphs and the glow cut around the vessel) is only a faster road to the same
// picture: the window painted with it matches the window painted layer by layer, at the design
// scale, at twice it, and at scales that put the cauldron between whole pixels; with a glyph
// behind the vessel, a flash and the waveforms on the brew.
TEST (EditorIdle, TheCauldronsStillPictureLooksAsEveryLayerPaintedAfresh)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
    for (int slot = 0; slot < 3; ++slot)
        ASSERT_TRUE (proc.slots().loadSample (slot, slottest::writeKick (tmp.file ("k" + juce::String (slot) + ".wav"),
                                                                      0.15 + 0.1 * slot, 44100.0, 1, 50.0 * (slot + 1))));
    OrrinthEditor editor (proc);
    auto& cauldron = editor.getContent().getCauldronPage().getCauldron();
    auto& content = editor.getContent();

    const auto paint = [&] (float scale, bool still)
    {
        cauldron.setBackdrop (still ? CauldronStill::Backdrop ([&] (juce::Graphics& g) {
            g.setOrigin (-content.getLocalPoint (&cauldron, juce::Point<int>()));
            content.paint (g);
        })
                                    : CauldronStill::Backdrop());
        juce::Image image (juce::Image::RGB, juce::roundToInt ((float) editor.getWidth() * scale),
                           juce::roundToInt ((float) editor.getHeight() * scale), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, true);
        return image;
    };

    struct Case { int width, height; float scale; };
    for (const auto& c : { Case { 820, 780, 1.0f }, Case { 820, 780, 2.0f }, Case { 901, 833, 1.0f }, Case { 820, 780, 1.37f } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " at " + juce::String (c.scale));
        editor.setSize (c.width, c.height);
        // 12.5 s in, a glyph passes behind a leg; the flash is half way down.
        cauldron.setAnimationState (12.5f, 0.5f, 0.0f);
        const auto fast = paint (c.scale, true);
        const auto fresh = paint (c.scale, false);

        const juce::Image::BitmapData a (fast, juce::Image::BitmapData::readOnly), b (fresh, juce::Image::BitmapData::readOnly);
        int worst = 0;
        double total = 0.0;
        juce::int64 off = 0, strong = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
            {
                const auto p = a.getPixelColour (x, y), q = b.getPixelColour (x, y);
                const auto d = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                           std::abs (p.getBlue() - q.getBlue()) });
                worst = std::max (worst, d);
                total += d;
                off += d > 4 ? 1 : 0;
                strong += d > 48 ? 1 : 0;
            }
        // Compositing in another order rounds a level or two apart; where the vessel's edge is
        // part covered, the glow behind it is weighed a little differently.
        EXPECT_LE (total / ((double) a.width * a.height), 0.05);
        EXPECT_LE ((double) off / ((double) a.width * a.height), 0.001);
        EXPECT_EQ (strong, 0) << "worst " << worst;
    }
}
