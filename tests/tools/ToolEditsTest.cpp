// The tools decide on their own: run on the core's owners, with no host and no parameter
// tree, they return the writes they would make, in order, and touch nothing.
#include "CoreRig.h"
#include "tools/ToolIdle.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

namespace
{
// A 55 Hz (A1) kick in each of the first three slots, from real WAV files.
struct LoadedRig : CoreRig
{
    // Half a second of the same sine goes into slots 0 to 2 through the bank's own loading, so the
    // tests work with a detected pitch and not one set by hand.
    LoadedRig()
    {
        for (int slot = 0; slot < 3; ++slot)
        {
            const auto file = tmp.file ("layer" + juce::String (slot) + ".wav");
            EXPECT_TRUE (testaudio::writeAudioFile (file, testaudio::decayingSine (1, 22050, 44100.0, 55.0), 44100.0));
            EXPECT_TRUE (bank.loadSample (slot, file));
        }
    }

    testaudio::TempFolder tmp;
};

// Keeps the order and any repeats, so comparing two lists also compares the order of the writes.
juce::StringArray idsOf (const ToolEdits& edits)
{
    juce::StringArray ids;
    for (const auto& e : edits)
        ids.add (e.id);
    return ids;
}
} // namespace

TEST (ToolEdits, CarveGivesEachLoadedLayerItsBandAndSkipsLocks)
{
    LoadedRig rig;
    setLockedIn (rig.recipe, "lp", 0, true);
    const auto edits = tools::carve (rig.view());

    // Edits come slot by slot with hp before lp. Three loaded layers would give six, but lp0 is
    // locked and has no entry.
    const ToolEdits expected { { "hp0", 20.0f }, { "hp1", 70.0f }, { "lp1", 20000.0f }, { "hp2", 800.0f }, { "lp2", 20000.0f } };
    // Stops the test on a size mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ (edits.size(), expected.size());
    for (size_t i = 0; i < edits.size(); ++i)
    {
        EXPECT_EQ (edits[i].id, expected[i].id);
        EXPECT_EQ (edits[i].value, expected[i].value);
    }
    EXPECT_EQ (rig.live.get (SlotKey::hp, 1), 20.0f); // deciding wrote nothing
}

TEST (ToolEdits, MatchTuneRetunesTheDetectedPitchToTheNearestRoot)
{
    LoadedRig rig;
    // Slot 2 holds the same pitched kick as the others, so the lock alone keeps it out of the
    // result.
    setLockedIn (rig.recipe, "tune", 2, true);
    rig.store.set ("tune1", 1.0f);

    // A1 to the nearest D is five semitones up; a layer already tuned up one needs four.
    const auto edits = tools::matchTuneToRoot (rig.view(), 2);
    // Edits carry the final tune, not the step to add: layer 0 gets 0 + 5 and layer 1 gets 1 + 4,
    // so both end at 5. The tolerance below leaves room for a pitch measured from audio.
    ASSERT_EQ (idsOf (edits), juce::StringArray ({ "tune0", "tune1" }));
    EXPECT_NEAR (edits[0].value, 5.0f, 0.05f);
    EXPECT_NEAR (edits[1].value, 5.0f, 0.05f);
}

TEST (ToolEdits, ToolsWithNothingToWorkOnDecideNothing)
{
    // An empty rig shows how each tool says "nothing": no value for align and phase, an empty list
    // for carve, and -1 for the slot that rules the length.
    CoreRig empty;
    EXPECT_FALSE (tools::autoAlign (empty.view()).has_value());
    EXPECT_FALSE (tools::fixPhase (empty.view()).has_value());
    EXPECT_TRUE (tools::carve (empty.view()).empty());
    EXPECT_EQ (tools::lengthRulingSlot (empty.view()), -1);

    // The three layers are identical, so align has a decision to return even though their onsets
    // already coincide, and slot 0 rules among equal lengths.
    LoadedRig loaded;
    EXPECT_TRUE (tools::autoAlign (loaded.view()).has_value());
    EXPECT_EQ (tools::lengthRulingSlot (loaded.view()), 0);
}

TEST (ToolEdits, TransmuteFromOneSeedRollsTheSameRecipeAndLeavesLocksAlone)
{
    // One rig can be rolled twice because transmute only returns its edits; the second call sees
    // the same settings as the first. The other rig differs by a single lock.
    LoadedRig a, b;
    setLockedIn (b.recipe, "mix", 1, true);
    juce::Random first (1234), second (1234);
    const auto rolled = tools::transmute (a.view(), first);
    const auto again = tools::transmute (a.view(), second);

    // Two empty results would match each other and prove nothing, so an empty roll fails first.
    ASSERT_FALSE (rolled.empty());
    ASSERT_EQ (idsOf (rolled), idsOf (again));
    for (size_t i = 0; i < rolled.size(); ++i)
        EXPECT_EQ (rolled[i].value, again[i].value);

    // Same seed as before, but only ids are checked for the locked rig, not the rolled values.
    juce::Random third (1234);
    const auto locked = idsOf (tools::transmute (b.view(), third));
    EXPECT_FALSE (locked.contains ("mix1"));
    EXPECT_TRUE (locked.contains ("mix0"));
    EXPECT_FALSE (idsOf (rolled).contains ("dec0")); // the Base rules the length and keeps its decay
}

// A tool that would change nothing says why, in the words the status line shows.
TEST (ToolEdits, AnIdleToolSaysWhy)
{
    using tools::Tool;
    // `loaded` is how many of the first slots keep their sample, and `setUp` then adds the mutes,
    // locks or missing pitches that should make the tool idle.
    struct Case
    {
        const char* what;
        int loaded;
        std::function<void (LoadedRig&)> setUp;
        Tool tool;
        const char* reason;
    };
    // Builds a set-up step that locks one key on all three slots. The closure stores only the
    // pointer, so `key` has to outlive it, as a string literal does.
    const auto lockAll = [] (const char* key) { return [key] (LoadedRig& r) { for (int s = 0; s < 3; ++s) setLockedIn (r.recipe, key, s, true); }; };
    const auto none = [] (LoadedRig&) {};
    // The wording depends on the cause: one loaded layer is "needs two layers", while two with one
    // muted is "needs two layers you can hear".
    const std::vector<Case> cases {
        { "empty", 0, none, Tool::carve, "CARVE: needs a layer" },
        { "empty", 0, none, Tool::transmute, "TRANSMUTE: needs a layer" },
        { "one layer", 1, none, Tool::autoAlign, "AUTO-ALIGN: needs two layers" },
        { "one layer", 1, none, Tool::fixPhase, "FIX PHASE: needs two layers" },
        { "two, one muted", 2, [] (LoadedRig& r) { r.store.set ("mute1", 1.0f); }, Tool::fixPhase,
          "FIX PHASE: needs two layers you can hear" },
        { "no pitch", 3, [] (LoadedRig& r) { for (int s = 0; s < 3; ++s) r.bank.setAnalysis (s, {}); }, Tool::matchTune,
          "MATCH TUNE: no layer has a pitch" },
        { "tunes locked", 3, lockAll ("tune"), Tool::matchTune, "MATCH TUNE: every setting it changes is locked" },
        { "times locked but the reference's", 3, [] (LoadedRig& r) { for (int s = 1; s < 3; ++s) setLockedIn (r.recipe, "off", s, true); },
          Tool::autoAlign, "AUTO-ALIGN: every setting it changes is locked" },
        { "filters locked", 3, [] (LoadedRig& r) { setLockedIn (r.recipe, "hp", 0, true); for (int s = 1; s < 3; ++s) setLockedIn (r.recipe, "lp", s, true); },
          Tool::carve, "CARVE: nothing to change" },
    };
    for (const auto& c : cases)
    {
        // All cases fail at the same line, so the trace names the case and the tool.
        SCOPED_TRACE (juce::String (c.what) + ", " + tools::toolName (c.tool));
        // A new rig for each case keeps locks and mutes from reaching the next one. It starts with
        // three layers, and those from `loaded` upward are cleared: with 1, slots 1 and 2 go.
        LoadedRig rig;
        for (int slot = c.loaded; slot < 3; ++slot)
            rig.bank.clearSample (slot);
        c.setUp (rig);
        EXPECT_EQ (tools::idleReason (c.tool, rig.view()), c.reason);
    }
}
