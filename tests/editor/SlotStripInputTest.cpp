/*
 * Drives a slot strip with synthetic clicks and file-drag calls, then checks what reached the
 * processor: locks, parameters, sample names and the missing-sample mark. The strip under test is
 * a RecordingStrip, whose `launched` list holds the browser requests a click produced, so a click
 * can be judged by the title and patterns it asked for. Where cases come from a table and change a
 * slot, a new processor is built per case so nothing leaks between them. State that the strip
 * should find at construction is put into the processor before the strip is made. The last test
 * also builds the editor content, to reach the master knob.
 */
#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "TestAudio.h"
#include "editor/window/OrrinthContent.h"

#include "persistence/DialogFolders.h"

#include <gtest/gtest.h>

// What the strip does with the user's hands: lock diamonds, file drags and drops, the clear
// button and the file browser.

using striptest::RecordingStrip;

namespace
{
// Keeps the slot index of each onPoured call in order, so a test can tell no call, one call and
// repeated calls apart.
struct PourLog
{
    std::vector<int> slots;
    void attach (SlotComponent& strip)
    {
        // The callback captures this log's address, so the log must neither move nor be gone while
        // the strip can still pour.
        strip.onPoured = [this] (int slot) { slots.push_back (slot); };
    }
};
} // namespace

// Takes each lock from off to on and back to off, and after each click compares the button,
// isLocked and the stored property, so a button that only changed its own look would fail.
TEST (SlotStripLocks, AClickWritesTheLockIntoTheRecipeAtOnce)
{
    OrrinthProcessor proc;
    RecordingStrip strip (proc, 3);
    strip.setSize (254, 436);

    // Finds which face a key's knob sits on by searching the knob table. A key with no entry there
    // falls through to false, meaning its lock is expected on the face that is not the shaping
    // one.
    const auto onShapingFace = [] (const juce::String& key)
    {
        for (const auto& entry : strip::knobTable)
            if (key == entry.key)
                return entry.face == strip::Face::shaping;
        return false; // the polarity toggle's lock
    };

    // Pins the number of keys, so adding or removing a lockable key makes this test stop here
    // until it is updated.
    ASSERT_EQ ((int) lockableKeys.size(), 18);
    for (int i = 0; i < numLockableKeys; ++i)
    {
        auto& lock = strip.getLock (i);
        const auto key = juce::String (lockableKeys[(size_t) i]);
        // The property name is the prefix, the key and the slot index run together: "tune" on slot
        // 3 gives "lock_tune3". Saved state is read back by such names, so a change of format
        // would show here.
        const auto property = juce::Identifier ("lock_" + key + "3");
        SCOPED_TRACE (key.toStdString());
        EXPECT_EQ (lock.getKey(), key);
        EXPECT_EQ (lock.getName(), "lock");
        EXPECT_FALSE (proc.isLocked (key, 3));

        // Each lock is clicked on its own face, where it can be seen.
        if (onShapingFace (key) != strip.isShowingShaping())
            strip.toggleFace();
        // An assertion rather than an expectation: clicking a lock that is not on show would make
        // the checks below meaningless.
        ASSERT_TRUE (lock.isVisible());

        striptest::click (lock);
        EXPECT_TRUE (lock.getToggleState());
        EXPECT_TRUE (proc.isLocked (key, 3));
        EXPECT_TRUE ((bool) proc.parameterTree().state.getProperty (property));

        striptest::click (lock);
        EXPECT_FALSE (lock.getToggleState());
        ASSERT_TRUE (proc.parameterTree().state.hasProperty (property)); // unlocking writes false
        // A property that is absent also converts to false, so this line proves nothing by itself;
        // the hasProperty check before it shows that a value was really written.
        EXPECT_FALSE ((bool) proc.parameterTree().state.getProperty (property));
        EXPECT_FALSE (proc.isLocked (key, 3));
    }
}

TEST (SlotStripLocks, TooltipsSayWhatTheLockKeepsAway)
{
    OrrinthProcessor proc;
    RecordingStrip strip (proc, 0);
    for (int i = 0; i < numLockableKeys; ++i)
    {
        auto& lock = strip.getLock (i);
        // Only the two trim keys carry the promise about new samples; the other keys share the
        // longer text.
        const auto trim = lock.getKey() == "strt" || lock.getKey() == "end";
        EXPECT_EQ (lock.getTooltip(), trim ? "Lock: TRANSMUTE leaves this alone, and a new sample keeps this trim"
                                           : "Lock: TRANSMUTE, CARVE, MATCH TUNE, AUTO-ALIGN and FIX PHASE leave this setting alone")
            << lock.getKey();
    }
    EXPECT_EQ (strip.getEditButton().getTooltip(), "Shaping: attack, decay, pitch drop, trim, reverse, gain");
}

// The buttons are a copy of the recipe's locks, taken at construction and renewed by refreshLocks,
// so a restore alone does not change them.
TEST (SlotStripLocks, DiamondsStartFromTheRecipeAndFollowARestoredOneOnRefresh)
{
    OrrinthProcessor proc;
    proc.setLocked ("tune", 1, true);
    RecordingStrip strip (proc, 1);
    EXPECT_TRUE (strip.findLock ("tune")->getToggleState());
    EXPECT_FALSE (strip.findLock ("end")->getToggleState());

    // Another recipe, saved with other locks, restored as a host restores a project.
    OrrinthProcessor other;
    // The second recipe locks "end" and "gain" but not "tune". The refresh must therefore switch
    // one diamond off as well as two on, which a refresh that only added locks would fail.
    other.setLocked ("end", 1, true);
    other.setLocked ("gain", 1, true);
    juce::MemoryBlock saved;
    other.getStateInformation (saved);
    proc.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_TRUE (strip.findLock ("tune")->getToggleState()); // not yet: the page has not refreshed
    strip.refreshLocks();
    for (int i = 0; i < numLockableKeys; ++i)
    {
        const auto& lock = strip.getLock (i);
        EXPECT_EQ (lock.getToggleState(), lock.getKey() == "end" || lock.getKey() == "gain") << lock.getKey();
    }
}

TEST (SlotStripDrops, OnlyFilesNamedLikeAudioAreWelcome)
{
    OrrinthProcessor proc;
    RecordingStrip strip (proc, 0);
    // The test creates none of these files, so the answer has to come from the name alone. Case is
    // ignored, only the last extension counts ("kick.wav.txt" is refused), a bare "wav" has no
    // extension, and an empty list is refused.
    const struct { juce::StringArray files; bool wanted; } cases[] {
        { { "/k/kick.wav" }, true },  { { "/k/KICK.WAV" }, true },   { { "/k/a.aif" }, true },
        { { "/k/a.aiff" }, true },    { { "/k/a.flac" }, true },     { { "/k/a.ogg" }, true },
        { { "/k/a.Mp3" }, true },     { { "/k/notes.txt" }, false }, { { "/k/kick.wav.txt" }, false },
        { { "/k/wav" }, false },      { {}, false },
        { { "/k/notes.txt", "/k/kick.wav" }, false }, // the first file decides
        { { "/k/kick.wav", "/k/notes.txt" }, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (strip.isInterestedInFileDrag (c.files), c.wanted) << c.files.joinIntoString (", ");
}

TEST (SlotStripDrops, HoverStateComesAndGoesWithTheDrag)
{
    OrrinthProcessor proc;
    RecordingStrip strip (proc, 0);
    EXPECT_FALSE (strip.isDragOver());
    strip.fileDragEnter ({ "/k/kick.wav" }, 50, 80);
    EXPECT_TRUE (strip.isDragOver());
    strip.fileDragExit ({ "/k/kick.wav" });
    EXPECT_FALSE (strip.isDragOver());
}

TEST (SlotStripDrops, ADropLoadsAsTheEditorLoadsAndTellsThePage)
{
    testaudio::TempFolder tmp;
    const auto kick = slottest::writeKick (tmp.file ("kick.wav"), 0.3);
    const auto other = slottest::writeKick (tmp.file ("other.flac"), 0.2);
    const auto broken = tmp.file ("broken.wav");
    broken.replaceWithText ("not audio at all");

    // strt0 is trimmed to 10 % before each drop: a new sample resets it, a relinked missing
    // sample keeps the recipe's trim, a failed drop changes nothing.
    const struct { const char* what; bool missingBefore; juce::File file; bool loads; float startAfter; } cases[] {
        { "new sample on an empty slot", false, kick, true, 0.0f },
        { "missing sample found again", true, kick, true, 10.0f },
        { "another file on a missing slot", true, other, true, 0.0f },
        { "unreadable file", false, broken, false, 10.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OrrinthProcessor proc;
        RecordingStrip strip (proc, 0);
        PourLog poured;
        poured.attach (strip);
        if (c.missingBefore)
            proc.slots().markSlotMissing (0, tmp.file ("gone/kick.wav").getFullPathName());
        proc.setParamValue ("strt0", 10.0f);

        strip.fileDragEnter ({ c.file.getFullPathName() }, 10, 60);
        // Two files are dropped but only the first may be used: the sample name must match it and
        // the log must hold a single 0, not two entries.
        strip.filesDropped ({ c.file.getFullPathName(), other.getFullPathName() }, 10, 60);

        EXPECT_FALSE (strip.isDragOver());
        // A failed load on an empty slot must leave the name empty, not show the name of the file
        // that could not be read.
        EXPECT_EQ (proc.slots().getSlotSampleName (0), c.loads ? c.file.getFileNameWithoutExtension() : juce::String());
        EXPECT_EQ (poured.slots, c.loads ? std::vector<int> { 0 } : std::vector<int> {});
        EXPECT_FLOAT_EQ (proc.param (SlotKey::strt, 0), c.startAfter);
        // A successful load has to take the missing mark away, whether or not the file is the one
        // that was lost.
        EXPECT_EQ (proc.slots().isSlotMissing (0), c.missingBefore && ! c.loads);
    }
}

TEST (SlotStripClicks, TheXClearsWhatIsThereAndOtherwiseTheBoxBrowses)
{
    testaudio::TempFolder tmp;
    const auto kick = slottest::writeKick (tmp.file ("kick.wav"), 0.3);

    enum State { empty, loaded, missing };
    // The X clears only when the slot has something to clear, loaded or missing. On an empty slot
    // the same spot browses like the rest of the box. A null title marks the cases where no
    // browser may open.
    const struct { const char* what; State state; bool onTheX; bool clears; const char* title; } cases[] {
        { "empty, at the X", empty, true, false, "Choose an ingredient for BASE" },
        { "empty, in the box", empty, false, false, "Choose an ingredient for BASE" },
        { "loaded, at the X", loaded, true, true, nullptr },
        { "loaded, in the box", loaded, false, false, "Choose an ingredient for BASE" },
        { "missing, at the X", missing, true, true, nullptr },
        { "missing, in the box", missing, false, false, "Find kick.wav for BASE" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OrrinthProcessor proc;
        if (c.state == loaded)
        {
            ASSERT_TRUE (proc.slots().loadSample (0, kick));
        }
        if (c.state == missing)
            proc.slots().markSlotMissing (0, tmp.file ("moved/kick.wav").getFullPathName());

        RecordingStrip strip (proc, 0);
        strip.setSize (254, 436);
        const auto at = c.onTheX ? strip.getClearBox().getCentre() : strip.getWaveArea().getCentre();
        striptest::click (strip, at);

        if (c.clears)
        {
            EXPECT_TRUE (strip.launched.empty());
            EXPECT_TRUE (proc.slots().getSlotSampleName (0).isEmpty());
            EXPECT_FALSE (proc.slots().isSlotMissing (0));
            EXPECT_TRUE (proc.slots().getSlotPath (0).isEmpty());
        }
        else
        {
            // Asserted before the entry is read, because indexing an empty list would be undefined
            // behaviour.
            ASSERT_EQ (strip.launched.size(), 1u);
            EXPECT_EQ (strip.launched[0].title, c.title);
            EXPECT_EQ (strip.launched[0].patterns, "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3");
            // Asking for the browser must not touch the slot: a missing sample stays marked and a
            // loaded one stays loaded until a file is chosen.
            EXPECT_EQ (proc.slots().isSlotMissing (0), c.state == missing);
            EXPECT_EQ (proc.slots().getSlotSampleName (0).isNotEmpty(), c.state == loaded);
        }
    }

    // Only the primary button acts: a right or middle click on the X keeps the layer, and
    // elsewhere in the box it opens nothing.
    for (const auto button : { juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::middleButtonModifier })
    {
        OrrinthProcessor kept;
        ASSERT_TRUE (kept.slots().loadSample (0, kick));
        RecordingStrip strip (kept, 0);
        strip.setSize (254, 436);
        striptest::click (strip, strip.getClearBox().getCentre(), button);
        striptest::click (strip, strip.getWaveArea().getCentre(), button);
        EXPECT_EQ (kept.slots().getSlotSampleName (0), "kick");
        EXPECT_TRUE (strip.launched.empty());
        // A right click in the box opens the strip's menu, modal until it is dismissed: left
        // open, it would take every click of the tests after this one.
        if (button == juce::ModifierKeys::rightButtonModifier)
            EXPECT_GE (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
        juce::PopupMenu::dismissAllActiveMenus();
        // Checked within the loop, so a menu that survives is reported for the button that opened
        // it.
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }

    // A release outside the box is not a click on it.
    OrrinthProcessor proc;
    RecordingStrip strip (proc, 0);
    strip.setSize (254, 436);
    striptest::click (strip, { 20, 20 });
    // One pixel left of the wave area's first column, which pins the edge of the clickable box.
    striptest::click (strip, { strip.getWaveArea().getX() - 1, strip.getWaveArea().getCentreY() });
    EXPECT_TRUE (strip.launched.empty());
}

TEST (SlotStripBrowser, AMissingSampleIsLookedForWhereItUsedToBe)
{
    testaudio::TempFolder tmp;
    // Also creates the parent "samples". Nothing below "kicks" exists, which is what the second
    // case relies on.
    tmp.file ("samples/kicks").createDirectory();

    // The search climbs from the stored file to the first folder that exists: for
    // samples/kicks/old/deeper/808.wav it passes "deeper" and "old" and stops at "kicks". An empty
    // startsIn stands for the temporary folder.
    const struct { const char* stored; const char* startsIn; } cases[] {
        { "samples/kicks/808.wav", "samples/kicks" },          // its folder still exists
        { "samples/kicks/old/deeper/808.wav", "samples/kicks" }, // the nearest folder that does
        { "gone/808.wav", "" },                                 // the temporary folder itself
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        OrrinthProcessor proc;
        proc.slots().markSlotMissing (2, tmp.file (c.stored).getFullPathName());
        RecordingStrip strip (proc, 2);
        const auto request = strip.browseRequest();
        EXPECT_EQ (request.title, "Find 808.wav for SPARK");
        EXPECT_EQ (request.startFolder, juce::String (c.startsIn).isEmpty() ? tmp.dir : tmp.file (c.startsIn));
    }

    // A fresh browse, with no folder kept from an earlier one, opens in the user's music folder.
    dialogfolders::file().deleteFile();
    OrrinthProcessor proc;
    RecordingStrip strip (proc, 2);
    EXPECT_EQ (strip.browseRequest().startFolder, dialogfolders::musicFolder());
    // No part of this path is expected to exist, so the climb ends at the root instead of
    // returning a folder that is not there.
    EXPECT_EQ (dialogfolders::nearestExistingFolder (juce::File ("/surely/not/here/at/all")), juce::File ("/"));
}

TEST (SlotStripBrowser, TheReturningBrowserLoadsOnlyIntoAStripThatStillExists)
{
    testaudio::TempFolder tmp;
    const auto kick = slottest::writeKick (tmp.file ("kick.aiff"), 0.25);

    OrrinthProcessor proc;
    PourLog poured;
    // Held by pointer so the strip can be destroyed halfway through, while the processor and the
    // log live on.
    auto strip = std::make_unique<RecordingStrip> (proc, 1);
    poured.attach (*strip);
    // A SafePointer turns null when its component is deleted, which is how browserReturned can
    // tell that the strip has gone.
    juce::Component::SafePointer<SlotComponent> safe (strip.get());

    // Cancelled, and a file deleted while the browser was open: nothing happens.
    SlotComponent::browserReturned (safe, juce::File());
    SlotComponent::browserReturned (safe, tmp.file ("vanished.wav"));
    EXPECT_TRUE (proc.slots().getSlotSampleName (1).isEmpty());
    EXPECT_TRUE (poured.slots.empty());

    SlotComponent::browserReturned (safe, kick);
    EXPECT_EQ (proc.slots().getSlotSampleName (1), "kick");
    EXPECT_EQ (poured.slots, std::vector<int> { 1 });

    // The strip closed while its browser was open: the answer goes nowhere.
    proc.slots().clearSample (1);
    // The slot was emptied just before, so a load that still went through would show up as a
    // sample name below.
    strip.reset();
    SlotComponent::browserReturned (safe, kick);
    EXPECT_TRUE (proc.slots().getSlotSampleName (1).isEmpty());
    // The one entry is from the earlier successful load; the late answer must not add another.
    EXPECT_EQ (poured.slots.size(), 1u);
}

namespace
{
// Counts gesture starts only, so a begin and its matching end make one. Value changes are ignored,
// since a reset may report them without being a second gesture.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }
    int gestures = 0;
};
} // namespace

TEST (Knobs, ADoubleClickReturnsAKnobToItsDefaultInOneGesture)
{
    OrrinthProcessor proc;
    RecordingStrip strip (proc, 0);
    OrrinthContent content (proc);

    // The table holds references to the sliders, so the strip and the content must outlive it.
    const struct { const char* id; juce::Slider& knob; float moved, fallback; } cases[] {
        { "tune0", strip.getKnob (1), 7.0f, 0.0f },
        { "mix0", strip.getKnob (0), 0.2f, 0.85f },
        { "master", content.getMasterKnob(), 0.3f, 0.9f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* parameter = proc.parameterTree().getParameter (c.id);
        // Moves the parameter off its default so the double click has something to undo, and does
        // so before the counter is attached so that this change cannot be counted.
        proc.setParamValue (c.id, c.moved);
        GestureCounter counter;
        parameter->addListener (&counter);
        c.knob.mouseDoubleClick (striptest::mouseAt (c.knob, c.knob.getLocalBounds().getCentre()));
        // The counter is local to one pass of the loop, so it must be detached before it is
        // destroyed or the parameter would keep a dangling pointer.
        parameter->removeListener (&counter);

        // getValue is normalised to 0..1, so it is converted back to the parameter's own range
        // first: mix0 goes from 0.2 to 0.85. The tolerance absorbs float rounding in that
        // conversion.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), c.fallback, 1e-4f);
        EXPECT_EQ (counter.gestures, 1);
    }
}
