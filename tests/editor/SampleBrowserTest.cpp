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
} // namespace

TEST (SampleBrowser, StepHearKeepAndUndoInAWindow)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor p;
    for (int slot = 0; slot < 3; ++slot)
        ASSERT_TRUE (p.loadSampleIntoSlot (slot, slottest::writeKick (tmp.file ("layer" + juce::String (slot) + ".wav"),
                                                                      0.4, 44100.0, 1, 50.0 + 30.0 * slot)));
    const auto kit = tmp.file ("Kit");
    ASSERT_TRUE (kit.createDirectory());
    for (const auto* name : { "kick a.wav", "kick b.flac", "kick c.wav" })
        slottest::writeKick (kit.getChildFile (name), 0.3, 44100.0, 1, 45.0 + name[5] * 0.2);
    ASSERT_TRUE (kit.getChildFile ("kick d.wav").replaceWithText ("broken"));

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

    browser.showFolder (kit);
    ASSERT_EQ (browser.getNumShown(), 4);
    for (int tries = 0; tries < 400 && ! browser.getShownFacts (3).has_value(); ++tries)
    {
        browser.collectAnalysis();
        juce::Thread::sleep (5);
    }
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
