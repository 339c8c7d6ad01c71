/*
 * Checks the cauldron at three levels: the colours mixBrew derives from the processor's slots, the
 * state that the component advances with each tick, and the pixels of its snapshots. Most tests
 * drive time by hand through the tick helper, so the ages of pours and the decay of flash and
 * swirl can be worked out exactly. Kicks reach the cauldron through the processor's engine, while
 * pours are handed to it directly. Fixed seeds make the bubbles repeatable.
 */
#include "HeadlessWindow.h"
#include "ImageProbe.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"
#include "editor/cauldron/CauldronBrew.h"
#include "editor/cauldron/CauldronComponent.h"
#include "editor/showcase/Snapshot.h"
#include "editor/theme/ThemePalette.h"
#include "params/SlotTable.h"

#include <gtest/gtest.h>

#include <cmath>

// The cauldron's brew colours, its animation state as the timer advances it, and when it
// animates and paints at all.

namespace
{
// Kicks played while no audio block runs: each trigger counts one hit, as the audio thread does.
void playHits (OrrinthProcessor& proc, int hits)
{
    for (int i = 0; i < hits; ++i)
        proc.engine().trigger (1.0f);
}

// The table is indexed without a check, so the slot must be a valid one.
juce::Colour slotColour (int slot) { return juce::Colour (slotSpecs[(size_t) slot].colour); }

struct Kitchen
{
    // The folder must be declared before the kick: members are initialised in this order, and the
    // kick is written into the folder.
    testaudio::TempFolder tmp;
    juce::File kick = slottest::writeKick (tmp.file ("kick.wav"), 0.2);
};

// Frames of exactly 1/30 s, as the timer gives them on an idle machine.
void tick (CauldronComponent& c, int n = 1)
{
    // Calls the step itself instead of waiting for the timer, so 30 ticks are one second of
    // animation however fast the test runs.
    for (int i = 0; i < n; ++i)
        c.advance (CauldronComponent::tickSeconds);
}
} // namespace

TEST (CauldronBrew, IngredientsTintTheVioletByTheirMix)
{
    Kitchen kitchen;
    const auto gold = slotColour (0), pink = slotColour (1);
    const auto average = juce::Colour::fromFloatRGBA ((gold.getFloatRed() + pink.getFloatRed()) / 2,
                                                      (gold.getFloatGreen() + pink.getFloatGreen()) / 2,
                                                      (gold.getFloatBlue() + pink.getFloatBlue()) / 2, 1.0f);
    // The tint is 0.4 times the sum of the mixes, capped at 0.7: a mix of 0.5 gives 0.2, one full
    // slot 0.4, and two would give 0.8 but stop at 0.7. Muting changes nothing, while a slot at
    // mix 0 or beyond the active count adds nothing and leaves the brew unfilled.
    const struct
    {
        const char* what;
        std::vector<std::pair<int, float>> loads; // slot, mix
        bool mute0;
        bool filled;
        float amount;
        juce::Colour liquid;
    } cases[] {
        { "nothing loaded", {}, false, false, 0.0f, theme::verdigris },
        { "loaded at mix 0", { { 0, 0.0f } }, false, false, 0.0f, theme::verdigris },
        { "one at full mix", { { 0, 1.0f } }, false, true, 0.4f, gold },
        { "one at full mix, muted", { { 0, 1.0f } }, true, true, 0.4f, gold },
        { "one at half mix", { { 1, 0.5f } }, false, true, 0.2f, pink },
        { "two at full mix: capped", { { 0, 1.0f }, { 1, 1.0f } }, false, true, 0.7f, average },
        { "beyond the active slots", { { 6, 1.0f } }, false, false, 0.0f, theme::verdigris },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OrrinthProcessor proc;
        for (const auto& [slot, mix] : c.loads)
        {
            ASSERT_TRUE (proc.slots().loadSample (slot, kitchen.kick));
            proc.setParamValue ("mix" + juce::String (slot), mix);
        }
        proc.setParamValue ("mute0", c.mute0 ? 1.0f : 0.0f);

        // Time, swirl and flash are all zero, so the surface is the plain blend of violet and
        // liquid and can be compared exactly.
        const auto brew = mixBrew (proc, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ (brew.filled, c.filled);
        EXPECT_NEAR (brew.amount, c.amount, 1e-6);
        // One step per channel is allowed, as averaged colours are rounded to 8 bits.
        EXPECT_LE (probe::channelDistance (brew.liquid, c.liquid), 1);
        EXPECT_EQ (brew.surface, theme::violet.interpolatedWith (brew.liquid, brew.amount));
        if (! c.filled)
        {
            EXPECT_EQ (brew.surface, theme::violet);
            EXPECT_EQ (brew.deep, theme::violetDeep);
            EXPECT_EQ (brew.deepest, juce::Colour (0xff24103a));
        }
    }
}

TEST (CauldronBrew, TheOrbShowsOnlyOverAFilledBrew)
{
    Kitchen kitchen;
    OrrinthProcessor proc;
    CauldronComponent cauldron (proc, 1);
    cauldron.setSize (560, 300); // scale 1: the orb's dot sits at (280, 22)
    // Both pictures come from the same component at the same size and moment, so the loaded sample
    // is what makes the difference at the dot.
    const auto empty = snapshot (cauldron, 1.0f);
    ASSERT_TRUE (proc.slots().loadSample (2, kitchen.kick));
    const auto filled = snapshot (cauldron, 1.0f);

    EXPECT_GT (probe::channelDistance (empty.getPixelAt (280, 22), theme::goldC), 60);
    EXPECT_LT (probe::channelDistance (filled.getPixelAt (280, 22), theme::goldC), 8);
}

TEST (CauldronBrew, FlashAndSwirlChangeTheSurface)
{
    OrrinthProcessor proc;
    const auto calm = mixBrew (proc, 0.3f, 0.0f, 0.0f);
    // mixBrew takes time, swirl and flash in this order, while setAnimationState takes time, flash
    // and swirl. Mixing them up still compiles, as all are floats.
    EXPECT_EQ (mixBrew (proc, 0.3f, 0.0f, 1.0f).surface, calm.surface.brighter (0.45f));
    const auto swirled = mixBrew (proc, 0.3f, 1.0f, 0.0f);
    // At 0.3 s the sine is taken of 0.3 x 6 = 1.8, about 0.97, which turns the hue by about 0.21.
    // The sine can also be negative, so 1 is added before the modulo to keep the hue between 0 and
    // 1.
    EXPECT_NEAR (swirled.surface.getHue(), std::fmod (calm.surface.getHue() + 0.22f * std::sin (1.8f) + 1.0f, 1.0f), 0.01);
    EXPECT_EQ (swirled.deepest, calm.deepest);
}

TEST (CauldronPours, AtMostFourRunAndTheFifthIsDropped)
{
    OrrinthProcessor proc;
    CauldronComponent cauldron (proc, 3);
    // Five pours are offered with a different colour each, so the colours below show that the
    // first four stayed in order and the last was the one refused.
    for (int i = 0; i < 5; ++i)
        cauldron.pour (slotColour (i));
    ASSERT_EQ (cauldron.getPours().size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (cauldron.getPours()[(size_t) i].colour, slotColour (i));
        EXPECT_EQ (cauldron.getPours()[(size_t) i].age, 0.0f);
        EXPECT_GE (cauldron.getPours()[(size_t) i].kind, 0);
        EXPECT_LE (cauldron.getPours()[(size_t) i].kind, 3);
    }

    // A pour lives 1.6 s, 48 ticks; by the 49th there is room again.
    tick (cauldron, 47);
    EXPECT_EQ (cauldron.getPours().size(), 4u);
    // After 47 ticks a pour is 1.567 s old and after 49 it is 1.633 s. The 48th lands on 1.6
    // itself, where float rounding decides, so that tick is not checked.
    tick (cauldron, 2);
    EXPECT_TRUE (cauldron.getPours().empty());
    cauldron.pour (slotColour (9));
    EXPECT_EQ (cauldron.getPours().size(), 1u);
}

TEST (CauldronPours, TheSplashFlashesTheBrewAndOlderPoursLeaveFirst)
{
    OrrinthProcessor proc;
    CauldronComponent cauldron (proc, 3);
    // A pour is given as age, kind and colour. One tick of 0.033 s takes the three ages to 1.613,
    // 0.593 and 0.233, so the first ends, the second splashes and the third just runs on.
    cauldron.addPour ({ 1.58f, 2, slotColour (0) });
    cauldron.addPour ({ 0.56f, 1, slotColour (1) });
    cauldron.addPour ({ 0.2f, 0, slotColour (2) });
    tick (cauldron);

    // The flash is still the full 0.6 and not 0.54, so the decay of a tick does not touch the
    // splash that starts in it.
    EXPECT_NEAR (cauldron.getPulse(), 0.6f, 1e-6); // the second pour crossed 0.58 s
    ASSERT_EQ (cauldron.getPours().size(), 2u);    // the first passed 1.6 s
    EXPECT_EQ (cauldron.getPours()[0].colour, slotColour (1));
    EXPECT_EQ (cauldron.getPours()[1].colour, slotColour (2));
}

TEST (CauldronTimer, KicksFlashOncePerTickHoweverManyThereWere)
{
    OrrinthProcessor proc;
    playHits (proc, 3); // kicks before the cauldron existed do not flash
    CauldronComponent cauldron (proc, 5);
    tick (cauldron);
    EXPECT_EQ (cauldron.getPulse(), 0.0f);

    // Seven hits between two ticks give a single flash of exactly 1, with no adding up and no
    // flashes left over for the next tick.
    playHits (proc, 7);
    tick (cauldron);
    EXPECT_EQ (cauldron.getPulse(), 1.0f);
    tick (cauldron);
    EXPECT_FLOAT_EQ (cauldron.getPulse(), 0.9f);
    // A hit during a fading flash sets it back to 1 instead of adding to what is left.
    playHits (proc, 1);
    tick (cauldron);
    EXPECT_EQ (cauldron.getPulse(), 1.0f);
}

TEST (CauldronTimer, FlashAndSwirlDecayEveryTick)
{
    OrrinthProcessor proc;
    CauldronComponent cauldron (proc, 5);
    // This must come before stir(), because it also sets the swirl, here to zero.
    cauldron.setAnimationState (0.0f, 1.0f, 0.0f);
    cauldron.stir();
    EXPECT_EQ (cauldron.getStirAmount(), 1.0f);

    for (int n = 1; n <= 45; ++n)
    {
        tick (cauldron);
        // The flash keeps 0.9 of itself per tick and the swirl 0.95, so after n ticks they are
        // these powers of n. The tolerance covers the float error that builds up over 45 steps.
        EXPECT_NEAR (cauldron.getPulse(), std::pow (0.9, n), 1e-5) << n;
        EXPECT_NEAR (cauldron.getStirAmount(), std::pow (0.95, n), 1e-5) << n;
        EXPECT_NEAR (cauldron.getAnimTime(), n / 30.0, 1e-4);
    }
    // A kick's flash is down to a tenth after 22 ticks, a stir after 45.
    EXPECT_LT (std::pow (0.9, 22), 0.1);
    EXPECT_LT (cauldron.getStirAmount(), 0.1f);
}

TEST (CauldronTimer, BubblesRiseFasterWithAFlashAndAreRebornAtTheBottom)
{
    OrrinthProcessor proc;
    // The same seed gives both cauldrons the same bubbles, so one copy of the starting positions
    // serves for both.
    CauldronComponent calm (proc, 11), flashed (proc, 11);
    flashed.setAnimationState (0.0f, 1.0f, 0.0f);
    const auto before = calm.getBubbles();
    tick (calm);
    tick (flashed);
    for (int i = 0; i < CauldronComponent::numBubbles; ++i)
    {
        const auto rise = before[(size_t) i].y - calm.getBubbles()[(size_t) i].y;
        const auto& b = before[(size_t) i];
        // Height runs from 1 at the bottom to 0 at the top. The test uses the faster rise of the
        // flashed cauldron: a bubble that stays below the top there does so in the calm one too.
        // At speed 0.6 the rises are 0.028 and 0.01.
        if (b.y - b.speed * 2.8f / 60.0f < 0.0f)
            continue; // reborn in one of the two
        EXPECT_NEAR (rise, b.speed / 60.0f, 1e-6);
        EXPECT_NEAR (before[(size_t) i].y - flashed.getBubbles()[(size_t) i].y, b.speed * 2.8f / 60.0f, 1e-6);
    }

    // However long it runs, reborn bubbles stay inside the brew and within their sizes.
    for (int n = 0; n < 400; ++n)
    {
        // 400 ticks are over 13 s. Even the slowest speed of 0.15 rises 0.0025 per tick, so 1.0 in
        // all, and bubbles are reborn many times in the run.
        tick (calm);
        for (const auto& b : calm.getBubbles())
        {
            ASSERT_GE (b.y, 0.0f);
            ASSERT_LE (b.y, 1.0f);
            // The lower limit is 1.0 here, below the 1.5 that holds for the bubbles a new cauldron
            // starts with.
            ASSERT_GE (b.size, 1.0f);
            ASSERT_LE (b.size, 4.5f);
        }
    }
}

TEST (CauldronView, TheSameSeedGivesTheSameBubbles)
{
    OrrinthProcessor proc;
    CauldronComponent a (proc, 42), b (proc, 42);
    for (int i = 0; i < CauldronComponent::numBubbles; ++i)
    {
        EXPECT_EQ (a.getBubbles()[(size_t) i].x, b.getBubbles()[(size_t) i].x);
        EXPECT_GE (a.getBubbles()[(size_t) i].size, 1.5f);
        EXPECT_LE (a.getBubbles()[(size_t) i].size, 4.5f);
        EXPECT_GE (a.getBubbles()[(size_t) i].speed, 0.15f);
        EXPECT_LE (a.getBubbles()[(size_t) i].speed, 0.65f);
    }
}

TEST (CauldronView, BelowSixtyPixelsNothingIsPaintedButTheStateStillMoves)
{
    Kitchen kitchen;
    OrrinthProcessor proc;
    ASSERT_TRUE (proc.slots().loadSample (0, kitchen.kick));
    CauldronComponent cauldron (proc, 9);
    // A pour in mid-flight gives the state something to move later: at 0.7 s it is far from its
    // end at 1.6 s.
    cauldron.addPour ({ 0.7f, 3, slotColour (0) });

    // One side under 60 is enough to stop the painting, so each size is short on one side only. 60
    // x 60 below is the smallest size that paints.
    for (const auto& [w, h] : { std::pair { 59, 300 }, std::pair { 400, 59 } })
    {
        cauldron.setSize (w, h);
        const auto image = snapshot (cauldron, 1.0f);
        EXPECT_EQ (probe::countVisible (image, image.getBounds()), 0) << w << " x " << h;
    }
    cauldron.setSize (60, 60);
    const auto image = snapshot (cauldron, 1.0f);
    EXPECT_GT (probe::countVisible (image, image.getBounds()), 0);

    cauldron.setSize (40, 40);
    // Three ticks are 0.1 s, which takes the pour from 0.7 to 0.8 although nothing is painted at
    // 40 x 40.
    tick (cauldron, 3);
    EXPECT_NEAR (cauldron.getAnimTime(), 0.1f, 1e-5);
    EXPECT_NEAR (cauldron.getPours()[0].age, 0.8f, 1e-5);
}

// A frame repaints only the animated area, so everything outside it must look the same at any
// moment: pours, a flash and a swirl included, at the shelf's width and at a narrow one.
TEST (CauldronView, NothingOutsideTheAnimatedAreaChangesBetweenFrames)
{
    Kitchen kitchen;
    OrrinthProcessor proc;
    ASSERT_TRUE (proc.slots().loadSample (0, kitchen.kick));
    for (const auto& [w, h] : { std::pair { 788, 178 }, std::pair { 420, 300 } })
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));
        CauldronComponent cauldron (proc, 5);
        cauldron.setSize (w, h);
        const auto area = cauldron.animatedArea();
        // If the area covered the full width, the black fill below could hide the whole picture
        // and the comparisons would prove nothing.
        EXPECT_LT (area.getWidth(), w);

        // Renders the cauldron in the given state and blacks out the animated area, so two results
        // differ only where something changed outside it.
        const auto outside = [&] (float time, float pulse, float stir)
        {
            cauldron.setAnimationState (time, pulse, stir);
            auto image = snapshot (cauldron, 1.0f);
            juce::Graphics g (image);
            g.setColour (juce::Colours::black);
            g.fillRect (area); // what lies inside may change
            return image;
        };
        // The reference is taken before any pour exists. The pours added next stay for both later
        // pictures, as no tick runs, and with ages of 0, 0.2, 0.4 and 0.6 the last one is already
        // past its splash at 0.58 s.
        const auto still = outside (0.0f, 0.0f, 0.0f);
        for (int kind = 0; kind < 4; ++kind)
            cauldron.addPour ({ 0.2f * (float) kind, kind, slotColour (kind) });
        EXPECT_TRUE (probe::sameImage (still, outside (2.7f, 1.0f, 1.0f)));
        EXPECT_TRUE (probe::sameImage (still, outside (9.1f, 0.3f, 0.0f)));
    }
}

// A click is taken on the vessel alone; beside it, clicks go through to the page.
TEST (CauldronView, TakesClicksOnItsVesselAlone)
{
    OrrinthProcessor proc;
    CauldronComponent cauldron (proc);
    cauldron.setSize (788, 300);
    // Both flags start as the opposite of what is expected, so the checks fail if the call leaves
    // either one unset.
    bool self = false, children = true;
    cauldron.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_FALSE (children);
    // The centre of the 788 x 300 component lies on the vessel; the two points below are near its
    // corners.
    EXPECT_TRUE (cauldron.hitTest (394, 150));
    EXPECT_FALSE (cauldron.hitTest (4, 4));
    EXPECT_FALSE (cauldron.hitTest (780, 290));
}

TEST (CauldronView, AnimatesOnlyWhileShowing)
{
    OrrinthProcessor proc;
    // The window is declared first and the cauldron last, so they are destroyed from the inside
    // out and no child outlives its parent's removal.
    HeadlessWindow window;
    juce::Component page;
    CauldronComponent cauldron (proc, 2);
    page.addAndMakeVisible (cauldron);
    window.addAndMakeVisible (page);
    // Showing takes more than the component's own visible flag: its parents must be visible too
    // and the outermost one on the desktop.
    EXPECT_FALSE (cauldron.isAnimating()); // not on screen yet

    window.setBounds (0, 0, 400, 300);
    window.setVisible (true);
    window.addToDesktop (0);
    ASSERT_TRUE (cauldron.isShowing());
    EXPECT_TRUE (cauldron.isAnimating());

    // The page hidden (the result page shows instead): the animation stops. Kicks played
    // meanwhile do not flash when it comes back.
    page.setVisible (false);
    // The cauldron's own flag is still set here; hiding its parent is enough to stop it.
    EXPECT_FALSE (cauldron.isAnimating());
    playHits (proc, 4);
    page.setVisible (true);
    EXPECT_TRUE (cauldron.isAnimating());
    // The first frame after the return must already be calm, so the four hits played while hidden
    // count as seen.
    cauldron.frame (CauldronComponent::tickSeconds);
    EXPECT_EQ (cauldron.getPulse(), 0.0f);

    cauldron.setVisible (false);
    EXPECT_FALSE (cauldron.isAnimating());
    cauldron.setVisible (true);
    EXPECT_TRUE (cauldron.isAnimating());

    // The cauldron stays a child of the visible page, but the page no longer belongs to a window
    // on the desktop, so the animation must stop here as well.
    window.removeChildComponent (&page);
    EXPECT_FALSE (cauldron.isAnimating());
}
