// The cauldron page: its layout, the shelf of strips, the slot count buttons, and what the tool
// buttons ask of the processor.
#include "EngineFixtures.h"
#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "ShownEditor.h"
#include "editor/cauldron/CauldronPage.h"

#include <gtest/gtest.h>

namespace
{
// The page area of the main window at its design size of 820 x 780.
constexpr int pageWidth = 788;
constexpr int pageHeight = 658;

// What the main window does on every change broadcast: the page follows the processor.
struct Resync : juce::ChangeListener
{
    // Listening starts here and ends in the destructor. Declare this object after the processor
    // and the page, so that it is destroyed first and its references are still valid when it
    // unregisters.
    Resync (OrrinthProcessor& p, CauldronPage& pg) : proc (p), page (pg) { proc.addChangeListener (this); }
    ~Resync() override { proc.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { page.syncSlots(); }
    OrrinthProcessor& proc;
    CauldronPage& page;
};

// Three real files whose pitches lie off the semitone grid, so MATCH TUNE has work to do.
void loadPitchedKicks (OrrinthProcessor& proc, const testaudio::TempFolder& tmp)
{
    const double pitches[] { 52.0, 61.0, 70.0 };
    for (int slot = 0; slot < 3; ++slot)
    {
        const auto file = tmp.file ("kick" + juce::String (slot) + ".wav");
        // A second processor loading from the same folder finds the files already there and reuses
        // them, so both work on identical audio.
        if (! file.existsAsFile())
            slottest::writeKick (file, 0.6, 44100.0, 1, pitches[slot]);
        // A failure here leaves this helper but not the test that called it.
        ASSERT_TRUE (proc.slots().loadSample (slot, file));
    }
}
} // namespace

TEST (CauldronPage, CauldronTakesWhatTheShelfLeavesAndTheToolRowFollows)
{
    // In these cases the cauldron gets the page height less 480, but no less than 90 and no more
    // than the page has: 658 gives 178, 569 would give 89 and is held at 90, and 60 gives 60.
    struct Case { int height, cauldron; };
    for (const auto c : { Case { 658, 178 }, Case { 1000, 520 }, Case { 570, 90 }, Case { 569, 90 }, Case { 60, 60 } })
    {
        SCOPED_TRACE (c.height);
        OrrinthProcessor proc;
        CauldronPage page (proc);
        page.setSize (pageWidth, c.height);
        EXPECT_EQ (page.getCauldron().getBounds(), juce::Rectangle<int> (0, 0, pageWidth, c.cauldron));

        // The row sits 6 below the cauldron and is up to 30 high. At a height of 60 it starts at
        // 60 rather than 66 and has no height left, so the bounds never leave the page.
        const auto rowY = juce::jmin (c.cauldron + 6, c.height);
        const auto rowH = juce::jlimit (0, 30, c.height - rowY);
        const auto at = [&] (int x, int w) { return juce::Rectangle<int> (x, rowY, w, rowH); };
        EXPECT_EQ (page.getKeyBox().getBounds(), at (0, 96));
        EXPECT_EQ (page.getMatchTuneButton().getBounds(), at (102, 100));
        EXPECT_EQ (page.getAutoAlignButton().getBounds(), at (214, 100));
        EXPECT_EQ (page.getFixPhaseButton().getBounds(), at (326, 90));
        EXPECT_EQ (page.getCarveButton().getBounds(), at (428, 70));
        EXPECT_EQ (page.getTransmuteButton().getBounds(), at (510, 104));
        // The two slot buttons sit at the right end: "-" reaches from 758 to the page's edge at
        // 788, and "+" ends at 752, 6 before it.
        EXPECT_EQ (page.getRemoveSlotButton().getBounds(), at (758, 30));
        EXPECT_EQ (page.getAddSlotButton().getBounds(), at (722, 30));

        // The shelf takes the rest below a gap of 8. At 658 that is 178 + 6 + 30 + 8 = 222,
        // leaving 436; at 60 it is an empty rectangle at the bottom edge.
        const auto shelfY = juce::jmin (rowY + rowH + 8, c.height);
        EXPECT_EQ (page.getShelfViewport().getBounds(), juce::Rectangle<int> (0, shelfY, pageWidth, c.height - shelfY));
    }
}

TEST (CauldronPage, KeyBoxOffersTheTwelveKeysFromC)
{
    OrrinthProcessor proc;
    CauldronPage page (proc);
    auto& box = page.getKeyBox();
    ASSERT_EQ (box.getNumItems(), 12);
    // Item ids start at 1, since a combo box uses id 0 for no selection, while item indexes start
    // at 0. Index 10 therefore carries id 11.
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (box.getItemText (0), "Key: C");
    EXPECT_EQ (box.getItemText (10), "Key: A#");
    EXPECT_EQ (box.getItemId (10), 11);
    EXPECT_EQ (box.getItemText (11), "Key: B");
    EXPECT_EQ (page.getTransmuteButton().findColour (juce::TextButton::textColourOffId), theme::gold);
    EXPECT_EQ (page.getCarveButton().findColour (juce::TextButton::textColourOffId), theme::text);
}

TEST (CauldronPage, ThreeStripsShareTheWidthFourAndMoreScroll)
{
    struct Case { int slots, stripWidth, shelfWidth, stripHeight; bool scrolls; };
    const Case cases[] {
        { 3, 254, 788, 436, false },  // (788 - 2 x 12) / 3, the whole viewport high
        { 4, 247, 1024, 424, true },  // 4 x 259 - 12 wide, 12 short for the scroll bar
        { 7, 247, 1801, 424, true },
        { 10, 247, 2578, 424, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slots);
        OrrinthProcessor proc;
        proc.setActiveSlots (c.slots);
        CauldronPage page (proc);
        page.setSize (pageWidth, pageHeight);

        auto& viewport = page.getShelfViewport();
        ASSERT_EQ (viewport.getBounds(), juce::Rectangle<int> (0, 222, 788, 436));
        ASSERT_EQ (page.getNumStrips(), c.slots);
        // The shelf's position depends on how far the viewport is scrolled, so the origin is
        // dropped and the size alone is compared.
        EXPECT_EQ (page.getShelf().getBounds().withZeroOrigin(), juce::Rectangle<int> (c.shelfWidth, c.stripHeight));
        for (int k = 0; k < c.slots; ++k)
        {
            // Strips are laid out with a step of their width plus 12. With four slots the last one
            // starts at 3 x 259 = 777 and ends at 1024, exactly the shelf's width, so no gap
            // trails behind it.
            EXPECT_EQ (page.getStrip (k)->getBounds(), juce::Rectangle<int> (k * (c.stripWidth + 12), 0, c.stripWidth, c.stripHeight)) << k;
            EXPECT_EQ (page.getStrip (k)->getSlot(), k);
            EXPECT_EQ (page.getStrip (k)->getParentComponent(), &page.getShelf());
        }
        EXPECT_EQ (viewport.getViewedComponent(), &page.getShelf());
        EXPECT_EQ (viewport.getScrollBarThickness(), 10);
        EXPECT_EQ (viewport.getHorizontalScrollBar().isVisible(), c.scrolls);
        EXPECT_FALSE (viewport.getVerticalScrollBar().isVisible());
    }
}

TEST (CauldronPage, SlotButtonsFollowTheCountAndStopAtTheEnds)
{
    // The count runs from 3 to 10. The two end cases each disable one button, and 4 and 9 check
    // the counts right next to them.
    struct Case { int slots; bool canAdd, canRemove; };
    for (const auto c : { Case { 3, true, false }, Case { 4, true, true }, Case { 9, true, true }, Case { 10, false, true } })
    {
        OrrinthProcessor proc;
        proc.setActiveSlots (c.slots);
        CauldronPage page (proc);
        EXPECT_EQ (page.getAddSlotButton().isEnabled(), c.canAdd) << c.slots;
        EXPECT_EQ (page.getRemoveSlotButton().isEnabled(), c.canRemove) << c.slots;
    }

    OrrinthProcessor proc;
    proc.setActiveSlots (7);
    CauldronPage page (proc);
    page.setSize (pageWidth, pageHeight);
    Resync resync (proc, page);
    // Four clicks from 7: the first three add a slot, and the fourth finds the button disabled and
    // leaves the count at 10.
    const int countsAfter[] { 8, 9, 10, 10 };
    for (const auto expected : countsAfter)
    {
        striptest::click (page.getAddSlotButton());
        // Change messages are normally delivered later by the message loop, which does not run
        // here. Without this call the processor would have the new count while the page still
        // showed the old strips.
        proc.dispatchPendingMessages();
        EXPECT_EQ (proc.getActiveSlots(), expected);
        EXPECT_EQ (page.getNumStrips(), expected);
        EXPECT_EQ (page.getAddSlotButton().isEnabled(), expected < 10);
    }

    // "-" takes strips away from the end again.
    striptest::click (page.getRemoveSlotButton());
    proc.dispatchPendingMessages();
    EXPECT_EQ (page.getNumStrips(), 9);
    EXPECT_EQ (page.getStrip (8)->getSlot(), 8);
    EXPECT_TRUE (page.getAddSlotButton().isEnabled());
}

TEST (CauldronPage, MatchTuneAsksForTheSelectedKeysRoot)
{
    testaudio::TempFolder tmp;
    // The root is the item id less 1: A# has id 11 and root 10, C has id 1 and root 0.
    struct Case { int itemId, root; };
    for (const auto c : { Case { 11, 10 }, Case { 1, 0 } })
    {
        SCOPED_TRACE (c.itemId);
        // The twin gets the same samples and is tuned by a direct call, which gives the values
        // that the button on the page must arrive at.
        OrrinthProcessor proc, twin;
        loadPitchedKicks (proc, tmp);
        loadPitchedKicks (twin, tmp);
        twin.matchTuneToRoot (c.root);

        CauldronPage page (proc);
        page.getKeyBox().setSelectedId (c.itemId);
        striptest::click (page.getMatchTuneButton());

        auto moved = 0;
        for (int slot = 0; slot < 3; ++slot)
        {
            EXPECT_EQ (proc.param (SlotKey::tune, slot), twin.param (SlotKey::tune, slot)) << slot;
            // Counts the slots whose tune left zero. Without it, the comparison would also pass if
            // neither processor had tuned anything.
            moved += proc.param (SlotKey::tune, slot) != 0.0f;
        }
        EXPECT_GT (moved, 0);
    }
}

TEST (CauldronPage, TransmuteStirsTheBrewEvenWhenEverythingIsLocked)
{
    OrrinthProcessor proc;
    for (int slot = 0; slot < 3; ++slot)
    {
        enginetest::placeSample (proc, slot, enginetest::testaudioLikeKick(), 44100.0);
        for (const auto* key : lockableKeys)
            proc.setLocked (key, slot, true);
    }
    // The whole parameter state as text, so a change to any parameter, not just to the locked
    // ones, would show in the comparison after the click.
    const auto before = proc.parameterTree().copyState().createXml()->toString();

    CauldronPage page (proc);
    ASSERT_EQ (page.getCauldron().getStirAmount(), 0.0f);
    striptest::click (page.getTransmuteButton());
    EXPECT_EQ (proc.parameterTree().copyState().createXml()->toString(), before); // nothing was free to move
    EXPECT_EQ (page.getCauldron().getStirAmount(), 1.0f);
}

TEST (CauldronPage, OnlyAStripsOwnSlotPoursIntoTheBrew)
{
    struct Case { int slot; bool pours; };
    // A new processor has slots 0 to 2 active. 3 and 9 exist in the slot table but are not active,
    // and -1 and 10 lie outside it, so these four must be ignored without a table lookup.
    for (const auto c : { Case { 0, true }, Case { 2, true }, Case { 3, false }, Case { 9, false }, Case { -1, false }, Case { 10, false } })
    {
        OrrinthProcessor proc;
        CauldronPage page (proc);
        page.ingredientPoured (c.slot);
        const auto& pours = page.getCauldron().getPours();
        // Stops the test on a wrong count, so the first pour is read below only when there is one.
        ASSERT_EQ (pours.size(), c.pours ? 1u : 0u) << c.slot;
        if (c.pours)
        {
            EXPECT_EQ (pours[0].colour, juce::Colour (slotSpecs[(size_t) c.slot].colour));
        }
    }

    // A strip reports its loads through the page.
    OrrinthProcessor proc;
    CauldronPage page (proc);
    // The callback is called by hand, with no file loaded, to test just the link from the strip to
    // the cauldron.
    page.getStrip (1)->onPoured (1);
    ASSERT_EQ (page.getCauldron().getPours().size(), 1u);
    EXPECT_EQ (page.getCauldron().getPours()[0].colour, juce::Colour (slotSpecs[1].colour));
}

// In the window, each "+" scrolls the shelf to the strip it added, whichever part of the shelf
// was in view.
TEST (CauldronPage, PlusScrollsTheShelfToTheNewStrip)
{
    OrrinthProcessor proc;
    const ShownEditor shown (proc);
    auto& page = shown.content.getCauldronPage();
    auto& shelf = page.getShelfViewport();
    // Starts at 4 because the first click adds a fourth strip to the initial three, and ends at
    // 10, the highest count.
    for (int expected = 4; expected <= 10; ++expected)
    {
        SCOPED_TRACE (expected);
        if (expected == 7)
            shelf.setViewPosition (0, 0); // back to the start: the next one is still brought into view
        striptest::click (page.getAddSlotButton());
        // The new strip appears once the change message has been handled, so messages are pumped
        // until the count is right. The strip may be looked up only after that.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return page.getNumStrips() == expected; }));
        const auto* added = page.getStrip (expected - 1);
        // The view area and the strip's bounds are both in the shelf's coordinates. The strip must
        // be inside with its full width, not just touch the visible part.
        EXPECT_TRUE (shelf.getViewArea().contains (added->getBounds()))
            << added->getBounds().toString() << " outside " << shelf.getViewArea().toString();
    }
}
