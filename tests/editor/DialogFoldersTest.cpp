#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "editor/FormulaDialogs.h"
#include "editor/OrrinthEditor.h"
#include "editor/ResultPage.h"
#include "persistence/DialogFolders.h"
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

namespace
{
template <typename Wanted>
Wanted* findIn (juce::Component& c)
{
    if (auto* w = dynamic_cast<Wanted*> (&c))
        return w;
    for (auto* child : c.getChildren())
        if (auto* w = findIn<Wanted> (*child))
            return w;
    return nullptr;
}

// The framework's file dialog now on screen, if there is one.
juce::FileBrowserComponent* openDialog()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
            if (dialog->isCurrentlyModal())
                return findIn<juce::FileBrowserComponent> (*dialog);
    return nullptr;
}

// Types into the open dialog's name box and presses Return once.
void typeAndPressReturn (const juce::File& typed)
{
    auto* browser = openDialog();
    ASSERT_NE (browser, nullptr);
    for (auto* child : browser->getChildren())
        if (auto* box = dynamic_cast<juce::TextEditor*> (child))
        {
            box->setText (typed.getFullPathName());
            box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            pumpMessages (200);
            return;
        }
    FAIL() << "no name box";
}
} // namespace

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
