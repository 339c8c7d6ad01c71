#include "FileDialogs.h"
#include "ShownEditor.h"
#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "editor/window/OrrinthEditor.h"

#include <gtest/gtest.h>

// The status line says what happened where nothing else on screen does: a switch of the A/B
// comparison, a copy, and a tool that had nothing to work on.

TEST (StatusMessages, ComparisonAndIdleToolsSayWhatHappened)
{
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    auto& content = editor.getContent();
    auto& page = content.getCauldronPage();
    const auto status = [&] { return content.getStatusLine().getText(); };

    striptest::click (content.getSideButton (1));
    EXPECT_EQ (status(), "switched to B");
    striptest::click (content.getCopyAToBButton());
    EXPECT_EQ (status(), "B is now a copy of A");
    striptest::click (content.getSideButton (0));
    EXPECT_EQ (status(), "switched to A");

    striptest::click (page.getFixPhaseButton());
    EXPECT_EQ (status(), "FIX PHASE: needs two layers");
    striptest::click (page.getTransmuteButton());
    EXPECT_EQ (status(), "TRANSMUTE: needs a layer");
}

// A file that is not audio, chosen in a slot's dialog, says so on the status line; the slot
// keeps the sample it had (or stays empty).
TEST (StatusMessages, AnUnreadableSampleFromTheDialogSaysWhatCouldNotBeRead)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop's own dialog cannot be answered from here";
    testaudio::TempFolder tmp;
    const auto kick = slottest::writeKick (tmp.file ("kick 09.wav"), 0.3);
    const auto damaged = tmp.file ("damaged.wav");
    ASSERT_TRUE (damaged.replaceWithText ("only words, no audio"));

    OrrinthProcessor p;
    ShownEditor shown (p);
    auto& page = shown.content.getCauldronPage();
    ASSERT_TRUE (p.loadSampleIntoSlot (0, kick));
    const struct { int slot; const char* keeps; } cases[] { { 0, "BASE keeps what it had" }, { 1, "CORE stays empty" } };
    for (const auto& c : cases)
    {
        auto& strip = *page.getStrip (c.slot);
        striptest::click (strip, strip.getWaveArea().getCentre()); // opens the dialog
        filedialogs::typeAndPressReturn (damaged);
        EXPECT_EQ (filedialogs::openDialog(), nullptr);
        EXPECT_EQ (shown.content.getStatusLine().getText(), "(!) could not read damaged.wav as audio; " + juce::String (c.keeps));
    }
    EXPECT_EQ (p.slots().getSlotSampleName (0), "kick 09");
    EXPECT_TRUE (p.slots().getSlotSampleName (1).isEmpty());
    EXPECT_NE (p.history().undoName(), "load CORE");
}
