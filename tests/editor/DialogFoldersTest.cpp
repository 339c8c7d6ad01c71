#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "editor/FormulaDialogs.h"
#include "editor/OrrinthEditor.h"
#include "editor/ResultPage.h"
#include "persistence/DialogFolders.h"

#include <gtest/gtest.h>

// Each kind of file dialog opens in the folder last used for its kind, kept on disk for the
// next window and the next start; a relink still opens where the missing file used to be.

using dialogfolders::Kind;

TEST (DialogFolders, EachKindOpensWhereTheLastOneLeftOff)
{
    dialogfolders::file().deleteFile(); // nothing kept by another test in this process
    testaudio::TempFolder tmp;
    const auto kit = tmp.dir.getChildFile ("Kits/Tight");
    const auto formulas = tmp.dir.getChildFile ("My formulas");
    const auto bounces = tmp.dir.getChildFile ("Bounces");
    for (const auto& f : { kit, formulas, bounces })
        ASSERT_TRUE (f.createDirectory());
    const auto kick = slottest::writeKick (kit.getChildFile ("kick 07.wav"), 0.3);

    {
        OrrinthProcessor p;
        OrrinthEditor editor (p);
        auto& content = editor.getContent();
        auto& strip = *content.getCauldronPage().getStrip (0);
        EXPECT_EQ (strip.browseRequest().startFolder, juce::File()) << "the system's choice at first";

        SlotComponent::browserReturned (&strip, kick);
        formuladialogs::saveChosen (&content, formulas.getChildFile ("Mine.kickformula"));
        ASSERT_TRUE (p.cook());
        ResultPage::saveDialogReturned (&content.getResultPage(), bounces.getChildFile ("kick.wav"));
        EXPECT_EQ (p.slots().getSlotSampleName (0), "kick 07");
        EXPECT_TRUE (formulas.getChildFile ("Mine.kickformula").existsAsFile());
    }
    EXPECT_TRUE (dialogfolders::file().existsAsFile());

    // The next window, or the next start: every kind where it was left, each strip alike.
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    EXPECT_EQ (editor.getContent().getCauldronPage().getStrip (2)->browseRequest().startFolder, kit);
    EXPECT_EQ (dialogfolders::startFolder (Kind::formulas, {}), formulas);
    EXPECT_EQ (dialogfolders::startFolder (Kind::kicks, {}), bounces);

    // A folder since deleted gives way to its nearest parent; a missing sample's strip still
    // opens where that sample used to be.
    ASSERT_TRUE (kit.deleteRecursively());
    EXPECT_EQ (dialogfolders::startFolder (Kind::samples, {}), tmp.dir.getChildFile ("Kits"));
    p.slots().markSlotMissing (1, bounces.getChildFile ("gone.wav").getFullPathName());
    EXPECT_EQ (editor.getContent().getCauldronPage().getStrip (1)->browseRequest().startFolder, bounces);
    dialogfolders::file().deleteFile();
}
