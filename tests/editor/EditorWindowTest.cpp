/*
 * Exercises the editor window by calling its button handlers, timer callbacks and dialog steps
 * directly, so that few cases need a running message loop. A processor is built first and the
 * editor on top of it; actions go in through the content's controls, and the outcome is read back
 * from the status line, the visible page or the processor. Cases that depend on time replace the
 * clock or feed the smoke frames of a fixed length. The checks for audio output and for the host's
 * scale put the window on the display and pump messages, since call-outs, folder scans and screen
 * bounds need them.
 */
#include "FactoryFolder.h"
#include "MessagePump.h"
#include "ShownEditor.h"
#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "TempHome.h"
#include "TestAudio.h"
#include "editor/theme/EditorScale.h"
#include "editor/theme/ThemePalette.h"
#include "editor/window/FormulaDialogs.h"
#include "editor/window/OrrinthEditor.h"
#include "metering/OutputPresence.h"
#include "persistence/FormulaFlow.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>

// The main window: its scaling, layout, status line, COOK and the smoke, the change
// broadcast, and the formula dialogs' completion steps.

namespace
{
// A window and its content, on a clock the test moves by hand.
struct Window
{
    // The clock keeps `this`, so a Window has to stay where it was built. It is created after its
    // processor and goes before it, because the editor works on that processor for as long as it
    // lives.
    explicit Window (OrrinthProcessor& p) : editor (p), content (editor.getContent())
    {
        content.setClock ([this] { return now; });
    }
    // Stands in for one firing of the content's timer; the clock does not move by itself, so a
    // test sets `now` first.
    void tick() { content.timerCallback(); }
    juce::String status() { return content.getStatusLine().getText(); }
    juce::Colour statusColour() { return content.getStatusLine().findColour (juce::Label::textColourId); }

    // The order of these members matters: `content` is a reference obtained from `editor` and has
    // to follow it, while `now` comes first so that it exists before the clock is installed and
    // outlives the editor that reads it.
    juce::uint32 now = 0;
    OrrinthEditor editor;
    OrrinthContent& content;
};

// Frames of exactly 1/30 s, as the timer gives them on an idle machine.
void tickSmoke (SmokeOverlay& smoke, int n)
{
    // Elapsed time is handed over explicitly, so the count of frames alone decides how far the
    // smoke gets, whatever the speed of the machine.
    for (int i = 0; i < n; ++i)
        smoke.advance (SmokeOverlay::frameSeconds);
}

juce::Rectangle<int> boundsOf (juce::Component& c) { return c.getBounds(); }
} // namespace

TEST (EditorScale, OpensAsLargeAsTheDisplayAllowsWithinItsLimits)
{
    // A height of 48 pixels is kept free for the frame: 768 - 48 = 720, and 720 * 820 / 780 =
    // 756.9, rounded to 757. On the 600-pixel display 552 would be left, a scale of 0.71, but the
    // floor wins and the window opens 624 tall, larger than that room.
    const struct { std::optional<juce::Rectangle<int>> area; int w, h; } cases[] {
        { juce::Rectangle<int> (0, 0, 1280, 700), 685, 652 }, // scale 652 / 780: room for a title bar and border
        { juce::Rectangle<int> (0, 0, 1366, 768), 757, 720 }, // a laptop's display
        { juce::Rectangle<int> (0, 0, 1280, 720), 706, 672 },
        { juce::Rectangle<int> (0, 0, 900, 600), 656, 624 },  // the 0.8 floor
        { juce::Rectangle<int> (0, 0, 2560, 1400), 820, 780 }, // never above 1
        { std::nullopt, 820, 780 },                            // no display
    };
    for (const auto& c : cases)
    {
        const auto size = editorscale::openingSize (c.area);
        EXPECT_EQ (size, juce::Point<int> (c.w, c.h)) << (c.area ? c.area->toString() : "none");
    }
}

TEST (EditorScale, ContentIsScaledUniformlyAndCentred)
{
    // The smaller of the two ratios sets the scale and the spare pixels are halved. For 1000 x 780
    // the ratios are 1.22 and 1, so the scale is 1 and dx = (1000 - 820) / 2 = 90; for 820 x 1000,
    // dy = (1000 - 780) / 2 = 110.
    const struct { int w, h; float scale, dx, dy; } cases[] {
        { 820, 780, 1.0f, 0.0f, 0.0f },
        { 1000, 780, 1.0f, 90.0f, 0.0f }, // too wide: 90-pixel margins left and right
        { 820, 1000, 1.0f, 0.0f, 110.0f },
        { 1640, 1560, 2.0f, 0.0f, 0.0f },
        { 656, 624, 0.8f, 0.0f, 0.0f },
    };
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        EXPECT_FLOAT_EQ (editorscale::fitScale (c.w, c.h), c.scale);
        // setSize does not pass through the constrainer, so sizes off the fixed aspect ratio,
        // which a host may impose, reach the layout as well.
        editor.setSize (c.w, c.h);
        auto& content = editor.getContent();
        // The content keeps its design bounds at every window size; scale and margins live in its
        // transform alone. Its children can therefore be laid out in fixed design pixels.
        EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 820, 780));
        // Mapping two opposite corners is enough to check the transform: the first gives the
        // margins, the second adds the scale on both axes.
        const auto topLeft = juce::Point<float>().transformedBy (content.getTransform());
        const auto bottomRight = juce::Point<float> (820.0f, 780.0f).transformedBy (content.getTransform());
        EXPECT_NEAR (topLeft.x, c.dx, 1e-3f);
        EXPECT_NEAR (topLeft.y, c.dy, 1e-3f);
        EXPECT_NEAR (bottomRight.x, c.dx + 820.0f * c.scale, 1e-3f);
        EXPECT_NEAR (bottomRight.y, c.dy + 780.0f * c.scale, 1e-3f);
    }

    EXPECT_TRUE (editor.isResizable());
    auto* limits = editor.getConstrainer();
    ASSERT_NE (limits, nullptr);
    // The limits are the design size times 0.8 and times 2: 820 gives 656 and 1640, 780 gives 624
    // and 1560. The ratio below is 820 / 780.
    EXPECT_EQ (limits->getMinimumWidth(), 656);
    EXPECT_EQ (limits->getMinimumHeight(), 624);
    EXPECT_EQ (limits->getMaximumWidth(), 1640);
    EXPECT_EQ (limits->getMaximumHeight(), 1560);
    EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), 1.0512820512820513);
}

TEST (EditorWindow, LaysOutHeaderBottomBarAndPagesAtTheDesignSize)
{
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    auto& c = editor.getContent();
    // Rectangles are in the content's design pixels. The rows have to agree with each other: both
    // bars and the pages end at x = 804, 16 short of the window's edge (797 + 7, 692 + 112 and 16
    // + 788), and the pages end at y = 738, 4 above the bottom bar. The two pages share one
    // rectangle because they take turns, and the smoke covers the whole content so that it can
    // hide the change.
    const struct { juce::Component& part; juce::Rectangle<int> bounds; } cases[] {
        { c.getAuditionButton(), { 416, 27, 92, 34 } },
        { c.getCookButton(), { 514, 25, 92, 38 } },
        { c.getPunchKnob(), { 612, 30, 92, 42 } },
        { c.getMasterKnob(), { 710, 30, 84, 42 } },
        { c.getOutputMeter(), { 797, 18, 7, 50 } },
        { c.getSaveFormulaButton(), { 692, 742, 112, 22 } },
        { c.getLoadButton(), { 624, 742, 62, 22 } },
        { c.getVersionLabel(), { 540, 742, 74, 22 } },
        { c.getStatusLine(), { 16, 742, 524, 22 } },
        { c.getCauldronPage(), { 16, 80, 788, 658 } },
        { c.getResultPage(), { 16, 80, 788, 658 } },
        { c.getSmoke(), { 0, 0, 820, 780 } },
    };
    for (const auto& k : cases)
        EXPECT_EQ (boundsOf (k.part), k.bounds) << k.part.getName() << " " << k.bounds.toString();

    EXPECT_EQ (c.getVersionLabel().getText(), "v1.2.0");
    EXPECT_TRUE (c.getCauldronPage().isVisible());
    EXPECT_FALSE (c.getResultPage().isVisible());
    EXPECT_FALSE (c.getSmoke().isVisible());
    EXPECT_EQ (c.getMasterKnob().getTextBoxWidth(), 64);
    EXPECT_EQ (c.getMasterKnob().getTextBoxHeight(), 16);
}

TEST (EditorWindow, AuditionAsksTheAudioThreadForOneHit)
{
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    // Checked before the click, so that the flag seen afterwards can only come from the button. No
    // block is rendered in this test, hence nothing takes the request up and it stays pending.
    ASSERT_FALSE (p.engine().isAuditionPending());
    editor.getContent().getAuditionButton().onClick();
    EXPECT_TRUE (p.engine().isAuditionPending());
}

TEST (EditorWindow, KnobsFollowTheirParameters)
{
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    // No messages are pumped between setting the parameters and reading the knobs, so the change
    // has to arrive synchronously on this thread.
    p.setParamValue ("master", 0.5f);
    p.setParamValue ("punch", 0.3f);
    EXPECT_FLOAT_EQ ((float) editor.getContent().getMasterKnob().getValue(), 0.5f);
    EXPECT_FLOAT_EQ ((float) editor.getContent().getPunchKnob().getValue(), 0.3f);
}

// Ticks every 400 ms; a flash lasts until the first tick at or after 2.5 s, however far before
// a tick it was shown, and also across the millisecond counter's wrap-around.
TEST (EditorStatusLine, FlashStaysUntilTheFirstTickAfterTwoAndAHalfSeconds)
{
    // In the last row the first tick is 1536 ms before the counter's end. The flash is shown 300
    // ms after it and its end wraps round to 1264, a smaller number than its start, so a plain
    // comparison of the two values would end the flash at once.
    const struct { juce::uint32 firstTick; juce::uint32 before; juce::uint32 lastFlashTick; } cases[] {
        { 0, 100, 2400 },     // shown at 300: still up at 2400 (2.1 s), gone at 2800 (2.5 s)
        { 0, 399, 2400 },     // shown at 1: gone at 2800 (2.799 s)
        { 0, 1, 2800 },       // shown at 399: until 2899, so still up at 2800, gone at 3200
        { 0xfffffa00u, 100, 0xfffffa00u + 2400 }, // the counter wraps during the flash
    };
    OrrinthProcessor p;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.firstTick) + " - " + juce::String (c.before));
        Window w (p);
        // `before` counts back from the tick that follows: with firstTick 0 and before 100 the
        // flash is shown at 300 and ends at 2800. A tick that falls exactly on the end already
        // clears it.
        w.now = c.firstTick + 400 - c.before;
        w.content.flash ("(!) something happened");
        EXPECT_EQ (w.status(), "(!) something happened");
        EXPECT_EQ (w.statusColour(), theme::warn);
        EXPECT_EQ (w.content.getFlashUntil(), w.now + 2500);

        // The loop ends on equality because the values wrap: in the last row the end is 1264 while
        // the first tick is above four thousand million, and a test with < would not run the loop
        // even once.
        for (auto tick = c.firstTick + 400; tick != c.lastFlashTick + 400; tick += 400)
        {
            w.now = tick;
            w.tick();
            ASSERT_EQ (w.status(), "(!) something happened") << tick;
        }
        w.now = c.lastFlashTick + 400;
        w.tick();
        EXPECT_EQ (w.status(), w.content.restingStatus());
        // No sample is loaded here, so the resting text is no warning and the plain colour has to
        // come back together with it.
        EXPECT_EQ (w.statusColour(), theme::ink20);
    }
}

// A confirmation too long to take in at a glance (an export's, saying where its files went)
// stays up for as long as it takes to read, the phase report waiting behind it.
TEST (EditorStatusLine, ALongConfirmationStaysUpLongEnoughToBeRead)
{
    OrrinthProcessor p;
    Window w (p);
    const juce::String confirmation = "layers exported: 6 files into Elixirs / Elixir_20270103-224500_3f9a, each layer alone and the mix";
    w.content.flash (confirmation);
    // Fourteen ticks, from 400 to 5600 ms, must all still show the text, more than twice the 2.5 s
    // of a short message.
    for (w.now = 400; w.now <= 5600; w.now += 400)
    {
        w.tick();
        ASSERT_EQ (w.status(), confirmation) << w.now;
    }
    // Only a range is required: the flash ends somewhere after 5.6 s and no later than 12.4 s, so
    // the reading time can be tuned within it without touching this test.
    w.now = 12400;
    w.tick();
    EXPECT_EQ (w.status(), w.content.restingStatus());
}

TEST (EditorStatusLine, PhaseReportIsInTheWarningColourOnlyWhenItWarns)
{
    testaudio::TempFolder tmp;
    const auto kick = slottest::writeKick (tmp.file ("kick.wav"), 0.3);
    for (const auto inverted : { false, true })
    {
        OrrinthProcessor p;
        // The same file goes into both slots, so the polarity of the second is the one difference
        // between the two passes: alike, the layers add up; inverted, they cancel each other.
        ASSERT_TRUE (p.slots().loadSample (0, kick));
        ASSERT_TRUE (p.slots().loadSample (1, kick));
        p.setParamValue ("pol1", inverted ? 1.0f : 0.0f);
        // The report is brought up to date by hand before the window exists, since no message loop
        // runs here to do it.
        p.updatePhaseStatus();
        Window w (p);
        w.content.flash ("kick saved: a.wav"); // even a plain message flashes in the warning colour
        EXPECT_EQ (w.statusColour(), theme::warn);
        // Shown at 0, the short message ends at 2500 exactly, and this tick uncovers the phase
        // report.
        w.now = 2500;
        w.tick();
        EXPECT_EQ (w.status(), p.phase().status());
        EXPECT_EQ (p.phase().status().startsWith ("(!)"), inverted) << p.phase().status();
        EXPECT_EQ (w.statusColour(), inverted ? theme::warn : theme::ink20);
    }
}

TEST (EditorCook, NothingAudibleFlashesTheReasonAndShowsNoSmoke)
{
    OrrinthProcessor p;
    Window w (p);
    // A fresh processor has no samples, so cooking is refused before the smoke starts; starting it
    // first would swap to a result page with nothing to show.
    w.content.getCookButton().onClick();
    EXPECT_EQ (w.status(), "(!) the cauldron is empty; add ingredients first");
    EXPECT_FALSE (w.content.getSmoke().isVisible());
    EXPECT_FALSE (w.content.getSmoke().isRunning());
    EXPECT_TRUE (w.content.getCauldronPage().isVisible());
    EXPECT_FALSE (w.content.getResultPage().isVisible());
}

TEST (EditorSmoke, SwapsThePagesAtTick21AndClearsAfterTick45)
{
    SmokeOverlay smoke;
    smoke.setBounds (0, 0, 820, 780);
    int mids = 0;
    juce::Random rng (1);
    // The callback is what the window uses to swap its pages. Counting the calls shows that it
    // runs once per run of the smoke, and the seeded generator makes the puffs repeatable.
    smoke.begin ([&] { ++mids; }, rng);
    EXPECT_TRUE (smoke.isVisible());
    EXPECT_TRUE (smoke.isRunning());

    // The swap waits for a progress of 0.45 in a run of 45 frames: 20 / 45 = 0.444 is just short
    // of it, 21 / 45 = 0.467 is past it.
    tickSmoke (smoke, 20);
    EXPECT_EQ (mids, 0);
    EXPECT_LT (smoke.getProgress(), 0.45f);
    tickSmoke (smoke, 1);
    EXPECT_EQ (mids, 1);
    EXPECT_TRUE (smoke.hasMidFired());
    // Frame 44 in all: the smoke still shows and the callback has not run again.
    tickSmoke (smoke, 23);
    EXPECT_EQ (mids, 1);
    EXPECT_TRUE (smoke.isVisible());
    tickSmoke (smoke, 1); // the 45th
    EXPECT_FLOAT_EQ (smoke.getProgress(), 1.0f);
    EXPECT_FALSE (smoke.isVisible());
    EXPECT_FALSE (smoke.isRunning());

    // Every puff within its ranges; a seeded generator gives the same puffs again.
    for (const auto& puff : smoke.getPuffs())
    {
        EXPECT_TRUE (puff.x0 >= 0.32f && puff.x0 <= 0.68f && puff.y0 >= 0.70f && puff.y0 <= 0.95f);
        EXPECT_TRUE (puff.vx >= -0.15f && puff.vx <= 0.15f && puff.vy >= -0.80f && puff.vy <= -0.25f);
        EXPECT_TRUE (puff.r0 >= 0.05f && puff.r0 <= 0.15f && puff.rg >= 0.10f && puff.rg <= 0.30f);
        EXPECT_TRUE (puff.grey >= 0.04f && puff.grey <= 0.16f && puff.delay >= 0.0f && puff.delay <= 0.25f);
    }
    // Taken as a copy, because the next begin() fills the smoke's own puffs anew.
    const auto first = smoke.getPuffs();
    juce::Random again (1);
    smoke.begin ({}, again);
    // A comparison of raw bytes: it relies on the puffs lying in a fixed-size array, so that
    // sizeof (first) covers the elements themselves. With a container that keeps its elements
    // elsewhere it would compare the wrong amount.
    EXPECT_EQ (std::memcmp (first.data(), smoke.getPuffs().data(), sizeof (first)), 0);
    // Starting again has to reset both the progress and the mark of the swap; a mark left over
    // from the previous run would keep the pages from changing the next time.
    EXPECT_FALSE (smoke.hasMidFired());
    EXPECT_EQ (smoke.getProgress(), 0.0f);

    // Frames that come late (a slow paint) cover more time each: the smoke still lasts 1.5 s,
    // in fewer frames; one frame a whole 1.6 s late ends it at once.
    smoke.begin ({});
    // 1.5 s in steps of 0.1 s makes 15 frames. The cap of 100 lets the test fail instead of
    // hanging if the smoke never ends.
    int frames = 0;
    for (; smoke.isRunning() && frames < 100; ++frames)
        smoke.advance (0.1);
    EXPECT_EQ (frames, 15);
    smoke.begin ({});
    // Unlike advance(), timerCallback() measures the time since the last frame itself, so real
    // time has to pass: 1.6 s is more than the whole run of 1.5 s.
    juce::Thread::sleep (1600);
    smoke.timerCallback();
    EXPECT_FALSE (smoke.isRunning());
    EXPECT_FALSE (smoke.isVisible());
}

TEST (EditorSmoke, SwallowsEveryClickWhileItRuns)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor p;
    ASSERT_TRUE (p.slots().loadSample (0, slottest::writeKick (tmp.file ("kick.wav"), 0.3)));
    Window w (p);
    auto& c = w.content;
    c.getCookButton().onClick();
    ASSERT_TRUE (c.getSmoke().isRunning());

    // The points lie on COOK, on the page, on the save button and in two opposite corners, the
    // last one being the outermost pixel of 820 x 780. Finding the smoke at each means that a
    // second COOK cannot start under it.
    for (const auto point : { juce::Point<int> (560, 44), juce::Point<int> (400, 300), juce::Point<int> (700, 750),
                              juce::Point<int> (1, 1), juce::Point<int> (819, 779) })
        EXPECT_EQ (c.getComponentAt (point), &c.getSmoke()) << point.toString();

    // After the 45th frame the smoke is hidden, and a hidden component is passed over when looking
    // for what lies under a point.
    tickSmoke (c.getSmoke(), 45);
    EXPECT_EQ (c.getComponentAt (juce::Point<int> (560, 44)), &c.getCookButton());
}

TEST (EditorCook, CookShowsTheResultUnderTheSmokeAndBackReturnsAtOnce)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor p;
    ASSERT_TRUE (p.slots().loadSample (0, slottest::writeKick (tmp.file ("kick.wav"), 0.3)));
    Window w (p);
    auto& c = w.content;

    // A second round shows that the number goes up with each cook and that the smoke and the swap
    // work again after going back.
    for (const auto* name : { "ELIXIR #1", "ELIXIR #2" })
    {
        SCOPED_TRACE (name);
        c.getCookButton().onClick();
        // The cook is finished by the time the handler returns; the smoke only delays showing its
        // result.
        EXPECT_EQ (p.cooked().elixirName(), name);
        EXPECT_TRUE (c.getSmoke().isVisible());
        tickSmoke (c.getSmoke(), 20);
        EXPECT_TRUE (c.getCauldronPage().isVisible());
        tickSmoke (c.getSmoke(), 1);
        EXPECT_FALSE (c.getCauldronPage().isVisible());
        EXPECT_TRUE (c.getResultPage().isVisible());
        // The rest of the run: 20 + 1 + 24 = 45 frames.
        tickSmoke (c.getSmoke(), 24);
        EXPECT_FALSE (c.getSmoke().isVisible());

        // Calling an empty std::function would throw, so a missing handler is caught here first.
        ASSERT_TRUE (c.getResultPage().getBackButton().onClick != nullptr);
        c.getResultPage().getBackButton().onClick();
        EXPECT_TRUE (c.getCauldronPage().isVisible());
        EXPECT_FALSE (c.getResultPage().isVisible());
        EXPECT_FALSE (c.getSmoke().isVisible()); // back needs no smoke
    }

    // The result page's messages reach the status line.
    ASSERT_TRUE (c.getResultPage().onMessage != nullptr);
    c.getResultPage().onMessage ("kick saved: a.wav");
    EXPECT_EQ (w.status(), "kick saved: a.wav");
}

TEST (EditorWindow, DripsHangUnderTheHeaderOnlyWhileTheCauldronPageShows)
{
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    auto& c = editor.getContent();
    // The content's own picture, without the pages over it.
    const auto pinkIn = [&c]
    {
        // paint() draws the content alone, without its children. That matters because the counted
        // area reaches below y = 80, where the pages would cover the drips.
        juce::Image image (juce::Image::RGB, 820, 780, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        c.paint (g);
        int n = 0;
        // The area holds 52 x 34 = 1768 pixels. Counting the strongly red ones and asking for more
        // than 100 leaves room for changes in the drips' shape and antialiasing.
        for (int y = 78; y < 112; ++y)
            for (int x = 58; x < 110; ++x)
                n += image.getPixelAt (x, y).getRed() > 180 && image.getPixelAt (x, y).getGreen() < 120 ? 1 : 0;
        return n;
    };
    EXPECT_GT (pinkIn(), 100);
    c.showResult (true);
    EXPECT_EQ (pinkIn(), 0);
    c.showResult (false);
    EXPECT_GT (pinkIn(), 100);
}

TEST (EditorWindow, ChangeBroadcastBringsTheStripsUpToDate)
{
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    auto& page = editor.getContent().getCauldronPage();
    EXPECT_EQ (page.getNumStrips(), 3);
    p.setActiveSlots (6);
    // Delivers the broadcast that setActiveSlots() left pending, without a message loop; until
    // then the strips may lag behind the processor.
    p.dispatchPendingMessages();
    EXPECT_EQ (page.getNumStrips(), 6);
    p.setActiveSlots (4);
    p.dispatchPendingMessages();
    EXPECT_EQ (page.getNumStrips(), 4);
}

TEST (EditorWindow, ClosedWindowHearsNoMoreBroadcasts)
{
    OrrinthProcessor p;
    {
        OrrinthEditor editor (p);
    }
    p.setActiveSlots (5);
    p.sendSynchronousChangeMessage(); // would reach a dead listener if the content stayed registered
    // There is no value to compare: the test passes by getting here without a crash.
    SUCCEED();
}

TEST (EditorFormula, SaveForcesTheExtensionAndSaysWhatWasSealed)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor p;
    Window w (p);
    // The extension replaces whatever follows the last dot, so "Kick.v2" becomes
    // "Kick.kickformula" and the message names it without one. The last row points into a folder
    // that does not exist, which makes the write fail.
    const struct { juce::String chosen, written, message; } cases[] {
        { "Kick.v2", "Kick.kickformula", "formula sealed: Kick" },
        { "Deep", "Deep.kickformula", "formula sealed: Deep" },
        { "no/such/folder/Lost.kickformula", "", "(!) could not write the formula file" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        // The step that follows the file dialog is called directly with the chosen file, so no
        // native dialog has to be operated.
        formuladialogs::saveChosen (&w.content, tmp.file (c.chosen));
        EXPECT_EQ (w.status(), c.message);
        // An empty `written` makes both sides false, so for the failed write this line asks
        // nothing and the message is the whole check.
        EXPECT_EQ (c.written.isNotEmpty() && tmp.file (c.written).existsAsFile(), c.written.isNotEmpty());
    }
    EXPECT_FALSE (tmp.file ("Kick.v2").exists());

    // A cancelled dialog: nothing written, nothing said.
    w.content.flash ("before");
    formuladialogs::saveChosen (&w.content, {});
    EXPECT_EQ (w.status(), "before");
}

TEST (EditorFormula, LoadAppliesAFormulaAndCountsTheMissingSamples)
{
    testaudio::TempFolder tmp;
    const auto kick = slottest::writeKick (tmp.file ("kick.wav"), 0.2);
    // Each formula comes from a processor of its own, so nothing of it is already present in the
    // one that loads it. Five active slots differ from the default of three, which tells an
    // applied formula from a rejected one; the missing layers sit in slots 2 and 3, inside those
    // five.
    const auto formulaWithMissing = [&] (const juce::String& name, int missing)
    {
        OrrinthProcessor source;
        source.setActiveSlots (5);
        EXPECT_TRUE (source.slots().loadSample (0, kick));
        for (int i = 0; i < missing; ++i)
            source.slots().markSlotMissing (2 + i, "/gone/layer" + juce::String (i) + ".wav");
        const auto file = tmp.file (name + ".kickformula");
        EXPECT_TRUE (source.saveFormula (file));
        return file;
    };
    const auto notXml = tmp.file ("junk.kickformula");
    notXml.replaceWithText ("not a formula");
    const auto wrongRoot = tmp.file ("wrong.kickformula");
    // Well-formed XML with a familiar attribute under the wrong root: if the root were not
    // checked, seven slots would turn up instead of three.
    wrongRoot.replaceWithText ("<?xml version=\"1.0\"?>\n<RECIPE activeSlots=\"7\"/>\n");

    const struct { juce::File file; juce::String message; int slotsAfter; } cases[] {
        { formulaWithMissing ("Whole", 0), "formula loaded: Whole", 5 },
        { formulaWithMissing ("One Gone", 1), "(!) formula loaded; 1 sample is missing, click the slot to find it", 5 },
        { formulaWithMissing ("Two Gone", 2), "(!) formula loaded; 2 samples are missing, click the slot to find it", 5 },
        { notXml, "(!) that flask was empty, not a valid formula", 3 },
        { wrongRoot, "(!) that flask was empty, not a valid formula", 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        OrrinthProcessor p;
        // The saved formulas leave this parameter at its default, so loading one puts it back to
        // 0, while a rejected file must leave the 3 in place.
        p.setParamValue ("tune0", 3.0f);
        Window w (p);
        formuladialogs::loadChosen (&w.content, c.file);
        EXPECT_EQ (w.status(), c.message);
        EXPECT_EQ (p.getActiveSlots(), c.slotsAfter);
        EXPECT_FLOAT_EQ (p.param (SlotKey::tune, 0), c.slotsAfter == 3 ? 3.0f : 0.0f); // a rejected file changes nothing
    }

    // The file vanished while the dialog was open: nothing happens.
    OrrinthProcessor p;
    Window w (p);
    formuladialogs::loadChosen (&w.content, tmp.file ("vanished.kickformula"));
    // A new window's status line is empty until its first tick or flash, so even an error message
    // would show here.
    EXPECT_EQ (w.status(), "");
}

TEST (EditorFormula, DialogThatEndsAfterTheWindowClosedDoesNothing)
{
    const TempHome home; // no folder remembered by another test, no formulas folder yet
    testaudio::TempFolder tmp;
    OrrinthProcessor p;
    const auto formulaFile = tmp.file ("Seven.kickformula");
    {
        OrrinthProcessor source;
        // Seven slots, unlike the default three, so a formula applied after the window has closed
        // would be noticed at the end.
        source.setActiveSlots (7);
        ASSERT_TRUE (source.saveFormula (formulaFile));
    }

    // A SafePointer turns null when its component is deleted, which is how a late dialog learns
    // that its window has gone.
    juce::Component::SafePointer<OrrinthContent> gone;
    {
        OrrinthEditor editor (p);
        gone = &editor.getContent();
        // The buttons open the dialogs, which the window keeps, the newer replacing the older.
        editor.getContent().getSaveFormulaButton().onClick();
        const auto* saveDialog = editor.getContent().getFormulaChooser();
        ASSERT_NE (saveDialog, nullptr);
        EXPECT_TRUE (formula::defaultFolder().isDirectory());
        editor.getContent().getLoadButton().onClick();
        EXPECT_NE (editor.getContent().getFormulaChooser(), nullptr);
    }
    // The calls below are about a closed window; with the content still alive they would test
    // something else, so the test stops here.
    ASSERT_EQ (gone, nullptr);

    formuladialogs::saveChosen (gone, tmp.file ("Late.kickformula"));
    formuladialogs::loadChosen (gone, formulaFile);
    EXPECT_FALSE (tmp.file ("Late.kickformula").exists());
    // The processor outlives the window, so a load that went past the missing content would have
    // changed it.
    EXPECT_EQ (p.getActiveSlots(), 3);
}

// With no audio output (nothing runs the instrument: no device in the Standalone, a host that
// is not processing), whatever would play says so on the status line, and in the Standalone
// where a device is chosen: AUDITION, a formula's preview, a generated layer's and a browser
// candidate's. While blocks are rendered, none of them says anything of the kind.
TEST (EditorStatusLine, WithoutAudioOutputWhatWouldPlaySaysSoAndWhereToChooseADevice)
{
    const factorytest::FactoryAt at (factorytest::built);
    testaudio::TempFolder tmp;
    const auto kit = tmp.file ("Kit");
    ASSERT_TRUE (kit.createDirectory());
    slottest::writeKick (kit.getChildFile ("kick a.wav"), 0.3);

    for (const auto standalone : { false, true })
    {
        SCOPED_TRACE (standalone ? "Standalone" : "plug-in");
        // The wrapper type is read while an AudioProcessor is being constructed, so it is set just
        // before and put back right after, or processors built by later tests would take
        // themselves for a Standalone.
        juce::AudioProcessor::setTypeOfNextNewPlugin (standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                                 : juce::AudioProcessor::wrapperType_Undefined);
        OrrinthProcessor p;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        ASSERT_TRUE (p.slots().loadSample (0, slottest::writeKick (tmp.file ("kick.wav"), 0.3)));
        ShownEditor shown (p);
        auto& content = shown.content;

        // Each entry triggers one sound as a user would and closes what it opened, so that the
        // next one starts from the main window. An ASSERT inside these functions leaves only the
        // function, not the test.
        const struct { const char* what; std::function<void()> play; } sounds[] {
            { "AUDITION", [&] { striptest::click (content.getAuditionButton()); } },
            { "a formula's preview", [&] {
                  striptest::click (content.getLoadButton());
                  // The call-out appears through the message loop, so its panel is looked up only
                  // after some messages have run.
                  pumpMessages (30);
                  ASSERT_NE (content.getFormulaList().panel(), nullptr);
                  content.getFormulaList().panel()->getList().selectRow (0);
                  content.getFormulaList().close();
              } },
            { "a generated layer's preview", [&] {
                  content.openGeneratePanel (1);
                  pumpMessages (30);
                  ASSERT_NE (content.getGenerateCallOut().panel(), nullptr);
                  content.getGenerateCallOut().panel()->setControl ("length", 40.0f);
                  content.getGenerateCallOut().close();
              } },
            { "a browser candidate", [&] {
                  content.openBrowser (1);
                  auto& browser = content.getBrowser();
                  browser.showFolder (kit);
                  // The folder is listed in the background; row 0 can be selected only once the
                  // single file in it has appeared.
                  ASSERT_TRUE (pumpMessagesUntil ([&] { return browser.getNumShown() == 1; }));
                  browser.getFileList().selectRow (0);
                  browser.close();
              } },
        };

        const auto silent = OutputPresence::silentText (standalone);
        // The silent pass has to come first: no block has been rendered for this processor yet,
        // and after the second pass that would no longer hold.
        for (const auto running : { false, true })
            for (const auto& sound : sounds)
            {
                SCOPED_TRACE (juce::String (sound.what) + (running ? ", output running" : ", no output"));
                if (running)
                {
                    juce::AudioBuffer<float> block (2, 512);
                    juce::MidiBuffer midi;
                    p.prepareToPlay (44100.0, 512);
                    p.processBlock (block, midi);
                }
                // Overwrites the message of the sound before, which could otherwise satisfy the
                // check for this one.
                content.flash ("(!) before");
                sound.play();
                pumpMessages (20);
                if (running)
                    EXPECT_NE (content.getFlashText(), silent);
                else
                    EXPECT_EQ (content.getFlashText(), silent);
            }
        // Balances the prepareToPlay() calls of the second pass before the window and the
        // processor go.
        p.releaseResources();
    }
}

// On screen at any scale a host gives it, the largest size a resize can reach leaves the editor
// and a window's frame inside the display's working area.
TEST (EditorScale, AResizeNeverGrowsPastTheDisplaysWorkingAreaAtAnyHostScale)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto room = editorscale::roomInside (display->userArea);
    for (const auto scale : { 1.0f, 1.25f, 2.0f })
    {
        SCOPED_TRACE (scale);
        OrrinthProcessor p;
        OrrinthEditor editor (p);
        // The host's factor enlarges the editor on screen but not its own width and height. The
        // limits are therefore checked on the screen bounds, the aspect ratio on the editor's own
        // size.
        editor.setScaleFactor (scale);
        editor.addToDesktop (0);
        editor.setVisible (true);
        pumpMessages (30);
        // Asks for the upper limit of 1640 x 1560 by way of the constrainer, as dragging the
        // corner does; setSize would skip it.
        editor.setBoundsConstrained (editor.getBounds().withSize (editorscale::maxWidth, editorscale::maxHeight));
        const auto shown = editor.getScreenBounds();
        EXPECT_LE (shown.getWidth(), room.getWidth()) << shown.toString();
        EXPECT_LE (shown.getHeight(), room.getHeight()) << shown.toString();
        // Two pixels are allowed for rounding through scale and ratio. The check presumes a
        // display whose height runs out before its width, and before the limit of 1560.
        EXPECT_GE (shown.getHeight(), room.getHeight() - 2) << "as large as fits: " << shown.toString();
        EXPECT_NEAR ((double) editor.getWidth() / editor.getHeight(), editorscale::aspectRatio, 0.01);
    }
}
