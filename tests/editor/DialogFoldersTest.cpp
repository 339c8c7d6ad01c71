#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "editor/window/FormulaDialogs.h"
#include "editor/window/OrrinthEditor.h"
#include "editor/pages/ResultPage.h"
#include "persistence/DialogFolders.h"
#include "persistence/FormulaFlow.h"
#include "FileDialogs.h"
#include "MessagePump.h"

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
        // At first the user's music folder, never the folder the process was started in.
        const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
        ASSERT_TRUE (music.createDirectory());
        EXPECT_EQ (strip.browseRequest().startFolder, music);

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

using filedialogs::openDialog;
using filedialogs::typeAndPressReturn;

TEST (DialogFolders, ATypedFullPathIsTakenWithOneReturn)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop's own dialog takes the path itself";
    testaudio::TempFolder tmp;
    ASSERT_TRUE (tmp.file ("far away").createDirectory());
    const auto kick = slottest::writeKick (tmp.file ("far away/kick 12.wav"), 0.3);
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    auto& content = editor.getContent();
    auto& strip = *content.getCauldronPage().getStrip (0);

    // Opening a sample: a path naming a file that exists.
    striptest::click (strip, strip.getWaveArea().getCentre()); // an empty box opens the dialog
    typeAndPressReturn (kick);
    EXPECT_EQ (p.slots().getSlotSampleName (0), "kick 12");
    EXPECT_EQ (openDialog(), nullptr);

    // Saving a formula: a new file in another folder.
    const auto target = tmp.file ("far away/typed.kickformula");
    formuladialogs::openSaveDialog (content);
    typeAndPressReturn (target);
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (openDialog(), nullptr);

    // A path to a file that is not there only moves the dialog there; it stays open.
    formuladialogs::openLoadDialog (content);
    typeAndPressReturn (tmp.file ("far away/none.kickformula"));
    ASSERT_NE (openDialog(), nullptr);
    EXPECT_EQ (openDialog()->getRoot(), tmp.file ("far away"));
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages (100);
    dialogfolders::file().deleteFile();
}

// SAVE FORMULA's dialog suggests the recipe's own name: the formula last loaded or saved here,
// or, before either, a new name that no formula in the folder has yet.
TEST (DialogFolders, SaveFormulaSuggestsTheRecipesName)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop's own dialog shows the name itself";
    dialogfolders::file().deleteFile();
    testaudio::TempFolder tmp;
    const auto kick = slottest::writeKick (tmp.file ("kick 03.wav"), 0.3);
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    auto& content = editor.getContent();
    const auto suggested = [&content]
    {
        formuladialogs::openSaveDialog (content);
        pumpMessages (100);
        auto* dialog = openDialog();
        const auto name = dialog != nullptr ? dialog->getSelectedFile (0).getFileName() : juce::String ("(no dialog)");
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pumpMessages (100);
        return name;
    };

    // A SAVE WAV long before leaves its name nowhere near the formula's.
    ASSERT_TRUE (p.loadSampleIntoSlot (0, kick));
    ASSERT_TRUE (p.cook());
    ResultPage::saveDialogReturned (&content.getResultPage(), tmp.file ("Bounced kick.wav"));
    EXPECT_EQ (suggested(), "MyKick.kickformula");
    ASSERT_TRUE (formula::defaultFolder().getChildFile ("MyKick.kickformula").replaceWithText ("taken"));
    EXPECT_EQ (suggested(), "MyKick 2.kickformula");

    ASSERT_TRUE (p.saveFormula (tmp.file ("Deep Thump.kickformula")));
    ASSERT_TRUE (p.loadFormula (tmp.file ("Deep Thump.kickformula")));
    EXPECT_EQ (suggested(), "Deep Thump.kickformula");
    formuladialogs::saveChosen (&content, formula::defaultFolder().getChildFile ("Sealed"));
    EXPECT_EQ (suggested(), "Sealed.kickformula");
    dialogfolders::file().deleteFile();
}
