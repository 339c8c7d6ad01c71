// The strip's alternates on the real editor: the row shows the count of a slot's takes, steps
// through them (each step auditions that take alone, and the hits keep to it), removes the
// take shown, and takes files dropped on it as takes while a drop elsewhere still replaces the
// sample.
#include "EngineFixtures.h"
#include "MessagePump.h"
#include "ShownEditor.h"
#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "editor/cauldron/CauldronPage.h"

#include <gtest/gtest.h>

namespace
{
// The strip's state after the editor heard of a change, as after any edit.
void settle (OrrinthProcessor& p)
{
    p.sendChangeMessage();
    pumpMessages (5);
}
} // namespace

TEST (StripTakes, TheRowCountsStepsRemovesAndTakesDrops)
{
    testaudio::TempFolder tmp;
    const auto own = slottest::writeKick (tmp.file ("body.wav"), 0.3, 44100.0, 1, 110.0);
    const auto second = slottest::writeKick (tmp.file ("body 2.flac"), 0.25, 48000.0, 2, 120.0);
    const auto third = slottest::writeKick (tmp.file ("body 3.wav"), 0.2, 44100.0, 1, 100.0);
    const auto fourth = slottest::writeKick (tmp.file ("body 4.aiff"), 0.2, 44100.0, 1, 90.0);

    OrrinthProcessor p;
    ShownEditor shown (p);
    auto& strip = *shown.content.getCauldronPage().getStrip (1);
    auto& row = strip.getTakeRow();
    std::vector<juce::String> messages;
    strip.onMessage = [&] (const juce::String& m) { messages.push_back (m); };

    // Empty, or a sample without alternates: no row, the strip as it always was.
    EXPECT_FALSE (row.isVisible());
    ASSERT_TRUE (p.loadSampleIntoSlot (1, own));
    settle (p);
    EXPECT_FALSE (row.isVisible());

    // A file dragged over the strip shows the row and where to drop a take.
    strip.fileDragEnter ({ second.getFullPathName() }, 10, 10);
    ASSERT_TRUE (row.isVisible());
    EXPECT_TRUE (strip.getWaveArea().contains (row.getBounds()));
    EXPECT_EQ (row.countText(), "DROP: NEW TAKE");
    const auto onRow = row.getBounds().getCentre();
    strip.filesDropped ({ second.getFullPathName(), third.getFullPathName() }, onRow.x, onRow.y);
    EXPECT_EQ (p.slots().alternates().extraCount (1), 2);
    EXPECT_EQ (p.slots().getSlotSampleName (1), "body");
    EXPECT_TRUE (row.isVisible());
    EXPECT_EQ (row.countText(), "TAKES 3");
    EXPECT_EQ (messages.back(), "body 3 is CORE's take 3");

    // Every part of the row says what it does.
    for (auto* b : { &row.getPreviousButton(), &row.getNextButton(), &row.getRemoveButton(), &row.getAddButton() })
        EXPECT_TRUE (b->getTooltip().contains ("CORE")) << b->getTitle();
    EXPECT_TRUE (row.getTooltip().contains ("in turn"));

    // Stepping: each take alone in turn, then ALL again; each step asks for an audition.
    EXPECT_FALSE (row.getRemoveButton().isEnabled());
    for (const auto* expected : { "TAKE 1/3", "TAKE 2/3", "TAKE 3/3", "TAKES 3" })
    {
        striptest::click (row.getNextButton());
        EXPECT_EQ (row.countText(), expected);
        EXPECT_EQ (p.engine().isAuditionPending(), juce::String (expected) != "TAKES 3") << expected;
        juce::AudioBuffer<float> block (2, 64);
        juce::MidiBuffer none;
        p.processBlock (block, none); // the audition plays, and is no longer pending
    }
    striptest::click (row.getPreviousButton());
    EXPECT_EQ (row.countText(), "TAKE 3/3");
    EXPECT_EQ (p.engine().alternateOrder().pinnedIndex (1), 2);

    // × removes the take shown, the third: none is left past it, so the takes take turns again.
    ASSERT_TRUE (row.getRemoveButton().isEnabled());
    striptest::click (row.getRemoveButton());
    ASSERT_EQ (p.slots().alternates().extraCount (1), 1);
    EXPECT_EQ (p.slots().alternates().take (1, 1).name, "body 2");
    EXPECT_EQ (row.countText(), "TAKES 2");
    EXPECT_EQ (messages.back(), "body 3 left CORE's takes");

    // A drop beside the row replaces the sample, as ever; a file that is not audio is refused
    // on the row with the reason.
    const auto text = tmp.file ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    strip.fileDragEnter ({ text.getFullPathName() }, 10, 10);
    strip.filesDropped ({ text.getFullPathName() }, onRow.x, onRow.y);
    EXPECT_EQ (p.slots().alternates().extraCount (1), 1);
    EXPECT_TRUE (messages.back().startsWith ("(!) could not read notes.wav")) << messages.back();
    strip.fileDragEnter ({ fourth.getFullPathName() }, 10, 10);
    strip.filesDropped ({ fourth.getFullPathName() }, strip.getWaveArea().getX() + 10, strip.getWaveArea().getY() + 10);
    EXPECT_EQ (p.slots().getSlotSampleName (1), "body 4");
    EXPECT_EQ (p.slots().alternates().extraCount (1), 1);

    // The editor draws the row on the display.
    settle (p);
    EXPECT_TRUE (row.isShowing());
    const auto image = strip.createComponentSnapshot (row.getBounds());
    EXPECT_GT (image.getWidth(), 0);
}
