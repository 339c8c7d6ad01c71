// Starting from nothing in a real window: the generate panel over a slot's waveform box, LOAD's
// factory and user lists with their previews, and what an empty cauldron says.
#include "FactoryFolder.h"
#include "MessagePump.h"
#include "PersistenceTestSupport.h"
#include "StripTestSupport.h"
#include "TempHome.h"
#include "editor/window/OrrinthEditor.h"
#include "persistence/DialogFolders.h"
#include "persistence/FormulaFlow.h"

#include <gtest/gtest.h>

using factorytest::FactoryAt;

namespace
{
struct Window
{
    OrrinthProcessor p;
    OrrinthEditor editor { p };
    OrrinthContent& content = editor.getContent();

    Window()
    {
        p.prepareToPlay (44100.0, 512);
        editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor.setVisible (true);
        pumpMessages (30);
    }
};

void dismiss (juce::Component& panel)
{
    auto* box = dynamic_cast<juce::CallOutBox*> (panel.getParentComponent());
    ASSERT_NE (box, nullptr);
    box->inputAttemptWhenModal();
}
} // namespace

// Every settled change is heard in the slot with the stack and leaves the recipe alone;
// GENERATE keeps it as one step; opened again the panel shows the layer's own settings, and
// closing it without GENERATE puts the slot back.
TEST (GeneratePanel, PreviewsEachChangeAndGeneratesOneStep)
{
    Window w;
    auto& strip = *w.content.getCauldronPage().getStrip (1);
    ASSERT_NE (strip.onGenerate, nullptr);
    strip.onGenerate (1);
    pumpMessages (30);
    auto* panel = w.content.getGenerateCallOut().panel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isShowing());
    const auto steps = w.p.history().size();

    // A knob's change is heard once it settles, not at every step of a drag.
    auto& end = panel->getKnob (1);
    EXPECT_EQ (end.getTitle(), "end");
    end.setValue (61.0);
    end.setValue (62.0);
    EXPECT_FALSE (w.p.candidate().isActive());
    pumpMessagesUntil ([&] { return w.p.candidate().isActive(); });
    EXPECT_TRUE (w.p.engine().isAuditionPending());
    EXPECT_EQ (w.p.slots().getSlotSampleName (1), "sub 62 Hz");
    EXPECT_EQ (w.p.history().size(), steps);

    panel->getKindBox().setSelectedId (3, juce::sendNotificationSync); // CLICK
    EXPECT_EQ (panel->settings(), generate::Settings::defaults (generate::Kind::click));
    EXPECT_TRUE (panel->getChoiceBox (0).isVisible()); // IMPULSE | NOISE
    EXPECT_FALSE (panel->getKnob (3).isVisible());
    panel->setControl ("tone", 5000.0f);
    EXPECT_EQ (w.p.slots().getSlotSampleName (1), "click 5 kHz");

    striptest::click (panel->getGenerateButton());
    pumpMessagesUntil ([&] { return w.content.getGenerateCallOut().panel() == nullptr; });
    EXPECT_EQ (w.p.history().undoName(), "generate CORE");
    EXPECT_EQ (w.p.generatorOf (1)->toText(), "click:type=0,tone=5000,length=6");
    EXPECT_EQ (w.content.getFlashText(), "generated click 5 kHz into CORE");

    // Changed and closed without GENERATE: the generated layer comes back as it was.
    const auto kept = w.p.slots().snapshot (1);
    w.content.openGeneratePanel (1);
    pumpMessages (30);
    panel = w.content.getGenerateCallOut().panel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->settings(), *w.p.generatorOf (1));
    panel->setControl ("length", 40.0f);
    EXPECT_TRUE (w.p.candidate().isActive());
    dismiss (*panel);
    pumpMessagesUntil ([&] { return ! w.p.candidate().isActive(); });
    EXPECT_TRUE (w.p.slots().snapshot (1) == kept);
    EXPECT_EQ (w.p.history().undoName(), "generate CORE");

    // The sample browser offers the same for its slot, in place of a sample.
    w.content.openBrowser (2);
    striptest::click (w.content.getBrowser().getGenerateButton());
    pumpMessages (30);
    EXPECT_FALSE (w.content.getBrowser().isVisible());
    ASSERT_NE (w.content.getGenerateCallOut().panel(), nullptr);
    EXPECT_TRUE (w.content.getCauldronPage().isVisible());
}

// One wheel notch on any of the panel's knobs moves a hundredth of its travel (on the skewed,
// even-feeling scale the frequencies and times have), as the strips' filter knobs do: the
// controls' own resolution, a tenth of a hertz, was far too small a step to hear.
TEST (GeneratePanel, AWheelNotchMovesAHundredthOfEachKnobsTravel)
{
    Window w;
    w.content.openGeneratePanel (1);
    pumpMessages (30);
    auto* panel = w.content.getGenerateCallOut().panel();
    ASSERT_NE (panel, nullptr);
    juce::MouseWheelDetails notch {};
    notch.deltaY = 50.0f / 256.0f;

    for (const auto kind : { generate::Kind::sub, generate::Kind::body, generate::Kind::click, generate::Kind::noise })
    {
        panel->setKind (kind);
        for (int i = 0; i < generate::numControls (kind); ++i)
        {
            auto& knob = panel->getKnob (i);
            if (! knob.isVisible())
                continue; // a choice
            SCOPED_TRACE (juce::String (generate::kindName (kind)) + " " + knob.getTitle());
            const auto before = knob.valueToProportionOfLength (knob.getValue());
            knob.mouseWheelMove (striptest::mouseAt (knob, knob.getLocalBounds().getCentre()), notch);
            EXPECT_NEAR (knob.valueToProportionOfLength (knob.getValue()) - before, 0.01, 0.003);
        }
    }
}

// LOAD lists the factory and the user's folder; a click plays the formula once without
// touching the recipe; Return loads it as one step; a broken file is greyed and never loads.
TEST (FormulaList, PlaysOnClickAndLoadsOnReturn)
{
    const TempHome home; // the folder it has the dialogs remember is this test's alone
    const FactoryAt at (factorytest::built);
    testaudio::TempFolder tmp;
    const auto userFolder = tmp.file ("My Formulas");
    userFolder.createDirectory();
    userFolder.getChildFile ("Broken.kickformula").replaceWithText ("<PARAMS");
    dialogfolders::remember (dialogfolders::Kind::formulas, userFolder.getChildFile ("x.kickformula"));

    Window w;
    EXPECT_EQ (w.content.getStatusLine().getText(), OrrinthContent::startHint);
    striptest::click (w.content.getLoadButton());
    pumpMessages (30);
    auto* panel = w.content.getFormulaList().panel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->shownList(), 0);
    ASSERT_GE ((int) panel->listing().entries.size(), 24);

    const auto before = w.p.copyRecipe().toXmlString();
    const auto steps = w.p.history().size();
    panel->getList().selectRow (0);
    EXPECT_TRUE (w.p.kickPlayer().isPlaying());
    EXPECT_EQ (w.p.copyRecipe().toXmlString(), before);
    EXPECT_EQ (w.p.history().size(), steps);

    // The user's list: the broken file is there, greyed, and Return on it does nothing.
    striptest::click (panel->getTab (1));
    ASSERT_EQ (panel->listing().entries.size(), 1u);
    EXPECT_EQ (panel->listing().entries[0].problem, "cut short");
    panel->getList().selectRow (0);
    panel->getList().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (w.p.history().size(), steps);
    EXPECT_NE (w.content.getFormulaList().panel(), nullptr);

    striptest::click (panel->getTab (0));
    const auto first = panel->listing().entries[0];
    panel->getList().selectRow (0);
    panel->getList().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessagesUntil ([&] { return w.content.getFormulaList().panel() == nullptr; });
    EXPECT_EQ (w.p.history().undoName(), "LOAD " + first.name);
    EXPECT_EQ (w.content.getFlashText(), formula::loadedMessage (first.file, 0));
    EXPECT_FALSE (w.p.kickPlayer().isPlaying());
    w.content.timerCallback();
    EXPECT_NE (w.content.getStatusLine().getText(), OrrinthContent::startHint);
}

TEST (FormulaList, AMissingFactoryFolderIsSaidAndNothingElseChanges)
{
    testaudio::TempFolder tmp;
    const FactoryAt at (tmp.file ("gone"));
    Window w;
    striptest::click (w.content.getLoadButton());
    pumpMessages (30);
    auto* panel = w.content.getFormulaList().panel();
    ASSERT_NE (panel, nullptr);
    striptest::click (panel->getTab (0));
    EXPECT_EQ ((int) panel->listing().entries.size(), 0);
    EXPECT_TRUE (panel->footerText().startsWith ("no formulas at ")) << panel->footerText();
    EXPECT_TRUE (panel->getOtherFileButton().isShowing());
}

// LOAD opens on the first formula, not scrolled past it.
TEST (FormulaList, OpensOnItsFirstRow)
{
    const FactoryAt at (factorytest::built);
    Window w;
    striptest::click (w.content.getLoadButton());
    pumpMessages (30);
    auto* panel = w.content.getFormulaList().panel();
    ASSERT_NE (panel, nullptr);
    ASSERT_GE (panel->getList().getNumRowsOnScreen(), 2);
    EXPECT_EQ (panel->getList().getViewport()->getViewPositionY(), 0);
    EXPECT_EQ (panel->getList().getRowContainingPosition (10, 2), 0);
    EXPECT_FALSE (panel->getEmptyNote().isVisible());
}

// An empty factory says every folder it looked in and where the user's own formulas go, in
// the list's place; with formulas of its own the user's list says nothing of the kind.
TEST (FormulaList, AnEmptyFactorySaysWhereItLookedAndWhereYoursGo)
{
    testaudio::TempFolder tmp;
    const auto userFolder = tmp.file ("My Formulas");
    userFolder.createDirectory();
    dialogfolders::remember (dialogfolders::Kind::formulas, userFolder.getChildFile ("x.kickformula"));
    const auto emptyFactory = tmp.file ("factory");
    emptyFactory.createDirectory();

    for (const auto& factory : { emptyFactory, tmp.file ("gone") })
    {
        SCOPED_TRACE (factory.getFullPathName());
        const FactoryAt at (factory);
        Window w;
        striptest::click (w.content.getLoadButton());
        pumpMessages (30);
        auto* panel = w.content.getFormulaList().panel();
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->shownList(), 0);
        auto& note = panel->getEmptyNote();
        EXPECT_TRUE (note.isShowing());
        for (const auto& folder : library::factorySearchPath())
            EXPECT_TRUE (note.getText().contains (folder.getFullPathName())) << note.getText();
        EXPECT_TRUE (note.getText().contains (userFolder.getFullPathName())) << note.getText();
        EXPECT_TRUE (panel->getList().getBounds().contains (note.getBounds()));
    }
}
