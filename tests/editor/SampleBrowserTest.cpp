#include "DisplayPointer.h"
#include "EngineFixtures.h"
#include "MessagePump.h"
#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "editor/OrrinthEditor.h"

#include <gtest/gtest.h>

// The sample browser in a real window: step through a folder of kicks with the keyboard,
// hear each one in the stack, keep one, and take it back.

namespace
{
bool hitSounds (OrrinthProcessor& p)
{
    const auto out = enginetest::play (p, {}, 4096, 512);
    return out.getMagnitude (0, 0, out.getNumSamples()) > 0.01f;
}

void press (juce::Component& c, int key, juce::ModifierKeys mods = {})
{
    c.keyPressed (juce::KeyPress (key, mods, 0));
    pumpMessages (20);
}

struct KitFolder
{
    testaudio::TempFolder tmp;
    juce::File kit = tmp.file ("Kit");

    KitFolder()
    {
        kit.createDirectory();
        for (const auto* name : { "kick a.wav", "kick b.flac", "kick c.wav" })
            slottest::writeKick (kit.getChildFile (name), 0.3, 44100.0, 1, 45.0 + name[5] * 0.2);
        kit.getChildFile ("kick d.wav").replaceWithText ("broken");
    }

    // The page on the kit folder, its analysis collected.
    void show (SampleBrowser& browser) const
    {
        browser.showFolder (kit);
        for (int tries = 0; tries < 400 && ! browser.getShownFacts (3).has_value(); ++tries)
        {
            browser.collectAnalysis();
            juce::Thread::sleep (5);
        }
    }
};
} // namespace

TEST (SampleBrowser, StepHearKeepAndUndoInAWindow)
{
    const KitFolder folder;
    const auto& tmp = folder.tmp;
    const auto& kit = folder.kit;
    OrrinthProcessor p;
    for (int slot = 0; slot < 3; ++slot)
        ASSERT_TRUE (p.loadSampleIntoSlot (slot, slottest::writeKick (tmp.file ("layer" + juce::String (slot) + ".wav"),
                                                                      0.4, 44100.0, 1, 50.0 + 30.0 * slot)));

    OrrinthEditor editor (p);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    auto& content = editor.getContent();
    auto& browser = content.getBrowser();
    const auto oldAudio = p.slots().snapshot (1).audio;
    const auto steps = p.history().size();

    striptest::click (content.getCauldronPage().getStrip (1)->getBrowseButton());
    ASSERT_TRUE (browser.isVisible());
    EXPECT_FALSE (content.getCauldronPage().isVisible());
    EXPECT_EQ (browser.getSlot(), 1);
    EXPECT_EQ (browser.getFolder(), tmp.dir) << "where the slot's sample came from";

    folder.show (browser);
    ASSERT_EQ (browser.getNumShown(), 4);
    ASSERT_TRUE (browser.getShownFacts (0).has_value());
    EXPECT_EQ (browser.getShownFacts (0)->state, FileFacts::State::ready);
    EXPECT_EQ (browser.getShownFacts (3)->state, FileFacts::State::unreadable);

    // Down steps from candidate to candidate; each is heard in the stack at once.
    auto& list = browser.getFileList();
    for (int row = 0; row < 3; ++row)
    {
        press (list, juce::KeyPress::downKey);
        ASSERT_EQ (list.getSelectedRow(), row);
        ASSERT_TRUE (p.candidate().isActive());
        EXPECT_EQ (p.slots().getSlotSampleName (1), browser.getShownFile (row).getFileNameWithoutExtension());
        EXPECT_TRUE (p.engine().isAuditionPending());
        EXPECT_TRUE (hitSounds (p));
    }
    EXPECT_EQ (p.history().size(), steps) << "trying is no step";

    // SOLO plays the candidate alone: the very hit the stack gives with the other layers'
    // mix at zero (each heard after the last hit has died away).
    const auto quiet = [&p] { enginetest::play (p, {}, 88200, 512); };
    quiet();
    striptest::click (browser.getSoloToggle());
    ASSERT_TRUE (p.engine().isAuditionPending());
    const auto alone = enginetest::play (p, {}, 8192, 512);
    striptest::click (browser.getSoloToggle());
    quiet();
    const auto mixes = std::make_pair (slottest::valueOf (p, "mix0"), slottest::valueOf (p, "mix2"));
    p.setParamValue ("mix0", 0.0f);
    p.setParamValue ("mix2", 0.0f);
    p.engine().requestAudition();
    const auto muted = enginetest::play (p, {}, 8192, 512);
    p.setParamValue ("mix0", mixes.first);
    p.setParamValue ("mix2", mixes.second);
    EXPECT_GT (alone.getMagnitude (0, 0, alone.getNumSamples()), 0.01f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < alone.getNumSamples(); ++i)
            ASSERT_EQ (alone.getSample (c, i), muted.getSample (c, i)) << c << " " << i;

    // Return keeps the one on trial and goes back to the cauldron.
    press (list, juce::KeyPress::returnKey);
    EXPECT_FALSE (browser.isVisible());
    EXPECT_TRUE (content.getCauldronPage().isVisible());
    EXPECT_EQ (p.slots().getSlotSampleName (1), "kick c");
    EXPECT_EQ (p.history().undoName(), "load CORE");

    press (content, 'z', juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (p.slots().snapshot (1).audio, oldAudio);

    // Escape after a trial leaves the slot exactly as it was.
    striptest::click (content.getCauldronPage().getStrip (1)->getBrowseButton());
    browser.showFolder (kit);
    browser.getFileList().grabKeyboardFocus();
    press (browser.getFileList(), juce::KeyPress::downKey);
    ASSERT_TRUE (p.candidate().isActive());
    press (browser, juce::KeyPress::escapeKey);
    EXPECT_FALSE (p.candidate().isActive());
    EXPECT_EQ (p.slots().snapshot (1).audio, oldAudio);
    EXPECT_FALSE (browser.isVisible());

    // The tool row's BROWSE aims at the slot last browsed or loaded.
    striptest::click (content.getCauldronPage().getBrowseButton());
    EXPECT_TRUE (browser.isVisible());
    EXPECT_EQ (browser.getSlot(), 1);
    press (browser, juce::KeyPress::escapeKey);

    // The wave box's menu (a right click) offers the browser too.
    auto& strip = *content.getCauldronPage().getStrip (2);
    striptest::click (strip, strip.getWaveArea().getCentre(), juce::ModifierKeys::rightButtonModifier);
    auto& desktop = juce::Desktop::getInstance();
    juce::Component* menu = nullptr;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i) != &editor)
            menu = desktop.getComponent (i);
    ASSERT_NE (menu, nullptr) << "a menu on screen";
    for (const auto key : { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey })
        menu->keyPressed (juce::KeyPress (key));
    pumpMessages (100);
    EXPECT_TRUE (browser.isVisible());
    EXPECT_EQ (browser.getSlot(), 2);
    press (browser, juce::KeyPress::escapeKey);
    editor.removeFromDesktop();
}

// A row dragged out of the list shows the shelf, loads on the strip it is released over as
// one step (the slot the page aims at gets its own sample back), and the page returns.
TEST (SampleBrowser, ARowDraggedOntoAStripLoadsThere)
{
    const KitFolder folder;
    OrrinthProcessor p;
    for (int slot = 0; slot < 3; ++slot)
        ASSERT_TRUE (p.loadSampleIntoSlot (slot, slottest::writeKick (folder.tmp.file ("layer" + juce::String (slot) + ".wav"),
                                                                      0.4, 44100.0, 1, 50.0 + 30.0 * slot)));
    OrrinthEditor editor (p);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    auto& content = editor.getContent();
    auto& browser = content.getBrowser();
    auto& list = browser.getFileList();
    const auto aimedAudio = p.slots().snapshot (1).audio;
    const auto steps = p.history().size();

    content.openBrowser (1);
    folder.show (browser);
    DisplayPointer pointer;
    ASSERT_TRUE (pointer.isReady());
    pumpMessages (100); // the window mapped before the pointer goes to it
    auto& target = *content.getCauldronPage().getStrip (2);
    const auto drop = target.getWaveArea().getCentre();
    const auto row = list.getRowPosition (0, true).getCentre();
    pointer.moveTo (list, row);
    pointer.press();
    ASSERT_TRUE (p.candidate().isActive()) << "the press tries the row";
    pointer.moveTo (list, row + juce::Point<int> (30, 6));
    EXPECT_FALSE (browser.isVisible());
    ASSERT_TRUE (content.getCauldronPage().isVisible());
    EXPECT_FALSE (p.candidate().isActive());
    EXPECT_EQ (p.slots().snapshot (1).audio, aimedAudio);

    pointer.moveTo (target, drop);
    EXPECT_TRUE (target.isDragOver());
    pointer.release();
    pumpMessages (300);
    EXPECT_EQ (p.slots().getSlotSampleName (2), "kick a");
    EXPECT_EQ (p.history().size(), steps + 1);
    EXPECT_EQ (p.history().undoName(), juce::String ("load ") + slotSpecs[2].name);
    EXPECT_EQ (p.slots().snapshot (1).audio, aimedAudio);
    EXPECT_TRUE (browser.isVisible());
    EXPECT_FALSE (target.isDragOver());

    // Released anywhere but a strip, it loads nothing.
    pointer.moveTo (list, list.getRowPosition (1, true).getCentre());
    pointer.press();
    pointer.moveTo (list, list.getRowPosition (1, true).getCentre() + juce::Point<int> (30, 6));
    pointer.moveTo (content.getAuditionButton(), { 2, 2 });
    pointer.release();
    pumpMessages (300);
    EXPECT_EQ (p.history().size(), steps + 1);
    EXPECT_TRUE (browser.isVisible());
    EXPECT_EQ (p.slots().getSlotSampleName (2), "kick a");
    editor.removeFromDesktop();
}

// + PLACE keeps the folder shown among the places, for this page and the next; a right click
// on it takes it away again.
TEST (SampleBrowser, APlaceAddedFromThePageStaysUntilRemoved)
{
    const KitFolder folder;
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    auto& content = editor.getContent();
    auto& browser = content.getBrowser();
    const auto placeOf = [&browser] (const juce::File& f)
    {
        const auto& all = browser.getPlaces();
        const auto found = std::find_if (all.begin(), all.end(), [&f] (const auto& place) { return place.folder == f; });
        return found == all.end() ? -1 : (int) (found - all.begin());
    };

    content.openBrowser (0);
    browser.showFolder (folder.kit);
    EXPECT_EQ (placeOf (folder.kit), -1);
    striptest::click (browser.getAddPlaceButton());
    ASSERT_GE (placeOf (folder.kit), 0);
    EXPECT_EQ (browser.getPlaces()[(size_t) placeOf (folder.kit)].name, "Kit");
    browser.close();
    content.openBrowser (0);
    const auto row = placeOf (folder.kit);
    ASSERT_GE (row, 0) << "kept for the next time";

    auto& list = browser.getPlaceList();
    list.scrollToEnsureRowIsOnscreen (row);
    auto* rowComponent = list.getComponentAt (list.getRowPosition (row, true).getCentre());
    ASSERT_NE (rowComponent, nullptr);
    striptest::click (*rowComponent, rowComponent->getLocalBounds().getCentre(), juce::ModifierKeys::rightButtonModifier);
    auto& desktop = juce::Desktop::getInstance();
    juce::Component* menu = nullptr;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i) != &editor)
            menu = desktop.getComponent (i);
    ASSERT_NE (menu, nullptr);
    for (const auto key : { juce::KeyPress::downKey, juce::KeyPress::returnKey })
        menu->keyPressed (juce::KeyPress (key));
    pumpMessages (100);
    EXPECT_EQ (placeOf (folder.kit), -1);
    browser.close();
    editor.removeFromDesktop();
}
