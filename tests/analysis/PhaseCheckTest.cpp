/*
 * Drives a whole processor through sample loads, parameter writes and slot-count changes, then
 * checks what it derives from them: the phase status text, the fingerprint that tells whether the
 * check must run again, the slot that rules the length, and the locks kept in the recipe tree.
 * Loads, clears and count changes update the status at once. After parameter writes the tests ask
 * for an update before they read it, so the order is write, refresh, read.
 */
#include "SlotTestSupport.h"
#include "TestAudio.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

using slottest::BroadcastCounter;
using slottest::SyntheticReader;
using slottest::writeKick;

namespace
{
constexpr const char* clashBaseCore = "(!) PHASE CLASH: BASE x CORE are cancelling in the low end; try FIX PHASE";

// A processor with the same 55 Hz kick, from a real file, in each of the given slots.
struct Stack
{
    // Slots at or beyond the active count may be loaded too, such as slot 3 with the default of 3;
    // they then stay out of the check.
    explicit Stack (const std::vector<int>& slots, int active = 3)
    {
        proc.setActiveSlots (active);
        for (const auto slot : slots)
            EXPECT_TRUE (proc.slots().loadSample (slot, kick));
    }
    // Members are initialised in this order and destroyed in reverse: the folder exists before the
    // kick is written into it, and the processor is gone before the folder is.
    testaudio::TempFolder tmp;
    juce::File kick = writeKick (tmp.file ("kick.wav"), 0.5);
    OrrinthProcessor proc;
};

void set (OrrinthProcessor& proc, const juce::String& id, float v) { proc.setParamValue (id, v); }
} // namespace

TEST (PhaseCheck, StatusTextNamesTheWorstPair)
{
    struct Case
    {
        const char* what;
        std::vector<int> loaded;
        std::vector<std::pair<const char*, float>> settings;
        juce::String text;
        int active = 3;
    };
    // Slots 0 to 3 appear in the texts as BASE, CORE, SPARK and EMBER. A layer takes part above
    // mix 0.05: at exactly 0.05 one audible layer is left and the text is empty, at 0.06 the clash
    // is back. Inverting both layers changes nothing between them, so they read as good again.
    const Case cases[] {
        { "nothing loaded", {}, {}, "" },
        { "one audible slot", { 0 }, {}, "" },
        { "identical layers", { 0, 1 }, {}, "phase: good" },
        { "one of them inverted", { 0, 1 }, { { "pol1", 1 } }, clashBaseCore },
        { "both inverted", { 0, 1 }, { { "pol0", 1 }, { "pol1", 1 } }, "phase: good" },
        { "inverted but muted", { 0, 1 }, { { "pol1", 1 }, { "mute1", 1 } }, "" },
        { "inverted at mix 0.05", { 0, 1 }, { { "pol1", 1 }, { "mix1", 0.05f } }, "" },
        { "inverted at mix 0.06", { 0, 1 }, { { "pol1", 1 }, { "mix1", 0.06f } }, clashBaseCore },
        { "inverted beyond the active count", { 0, 1, 3 }, { { "pol3", 1 } }, "phase: good" },
        { "inverted and active", { 0, 1, 3 }, { { "pol3", 1 } }, "(!) PHASE CLASH: BASE x EMBER are cancelling in the low end; try FIX PHASE", 4 },
        // (0, 2) and (1, 2) tie at -1: the first pair in index order is named.
        { "a tie", { 0, 1, 2 }, { { "pol2", 1 } }, "(!) PHASE CLASH: BASE x SPARK are cancelling in the low end; try FIX PHASE" },
        // A layer delayed past the 150 ms window renders silent: correlation 0.
        { "a silent render", { 0, 1 }, { { "off1", 200 } }, "phase: ok (BASE x CORE slightly opposed)" },
        { "a muted slot does not hide the rest", { 0, 1, 2 }, { { "off2", 200 }, { "mute0", 1 } }, "phase: ok (CORE x SPARK slightly opposed)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh processor for each case, so no setting carries over.
        Stack s (c.loaded, c.active);
        for (const auto& [id, v] : c.settings)
            set (s.proc, id, v);
        // The loads ran the check before these settings were made, so it is run again before the
        // text is read.
        s.proc.updatePhaseStatus();
        EXPECT_EQ (s.proc.phase().status(), c.text);
    }
}

TEST (PhaseCheck, SlightlyOpposedBetweenTheTwoThresholds)
{
    // Two sines a quarter period apart sit near correlation 0: opposed a little, not cancelling.
    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
    // At 60 Hz a 150 ms window holds 9 whole periods. Over whole periods a sine times the same
    // sine shifted by a quarter averages to zero, which puts this pair between the good and the
    // clash thresholds.
    auto sine = [] (double phase)
    {
        juce::AudioBuffer<float> b (1, 44100);
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (0, i, (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 60.0 * i / 44100.0 + phase)));
        return b;
    };
    ASSERT_TRUE (testaudio::writeAudioFile (tmp.file ("a.wav"), sine (0.0), 44100.0));
    ASSERT_TRUE (testaudio::writeAudioFile (tmp.file ("b.wav"), sine (juce::MathConstants<double>::halfPi), 44100.0));
    ASSERT_TRUE (proc.slots().loadSample (0, tmp.file ("a.wav")));
    ASSERT_TRUE (proc.slots().loadSample (1, tmp.file ("b.wav")));
    // No explicit update is needed here, as the second load has already run the check.
    EXPECT_EQ (proc.phase().status(), "phase: ok (BASE x CORE slightly opposed)");
}

TEST (PhaseCheck, LoadsClearsAndSlotCountRerunTheCheck)
{
    Stack s ({ 0 });
    auto& proc = s.proc;
    // Slot 1 is still empty, so the inversion shows no effect until a sample arrives there.
    set (proc, "pol1", 1);
    EXPECT_EQ (proc.phase().status(), "");
    ASSERT_TRUE (proc.slots().loadSample (1, s.kick));
    EXPECT_EQ (proc.phase().status(), clashBaseCore);
    proc.slots().clearSample (1);
    EXPECT_EQ (proc.phase().status(), "");

    // An inverted layer in slot 3 joins when the count grows, and leaves when it shrinks.
    set (proc, "pol1", 0);
    set (proc, "pol3", 1);
    // With a count of 3 the active slots are 0 to 2, so slot 3 is loaded but not heard and the
    // status stays empty.
    ASSERT_TRUE (proc.slots().loadSample (3, s.kick));
    EXPECT_EQ (proc.phase().status(), "");
    proc.setActiveSlots (4);
    EXPECT_EQ (proc.phase().status(), "(!) PHASE CLASH: BASE x EMBER are cancelling in the low end; try FIX PHASE");
    proc.setActiveSlots (3);
    EXPECT_EQ (proc.phase().status(), "");
}

TEST (PhaseCheck, FingerprintMovesOnEverythingButMaster)
{
    Stack s ({ 0, 1 });
    auto& proc = s.proc;
    BroadcastCounter broadcasts (proc);
    // Brings the fingerprint up to date and drains pending broadcasts, so that the first case
    // starts from a settled state.
    proc.refreshAnalysis();
    broadcasts.settle();

    // Each change must rerun the check and broadcast on the next refresh; a refresh with
    // nothing changed must do neither. The sentinel shows whether the check reran.
    const juce::String sentinel = "not recomputed";
    struct Case { const char* what; std::function<void()> change; bool moves; };
    // The cases share one processor and build on each other, so their order matters: the clear
    // needs the load before it. Trims of 0.01 and 99.99 show that small moves are not rounded
    // away. The writes to mute2, gain9 and tune7 concern empty or inactive slots and still have to
    // move the fingerprint.
    const Case cases[] {
        { "master", [&] { set (proc, "master", 0.3f); }, false },
        { "nothing", [] {}, false },
        { "mix", [&] { set (proc, "mix1", 0.5f); }, true },
        { "off", [&] { set (proc, "off1", 3.0f); }, true },
        { "pol", [&] { set (proc, "pol1", 1.0f); }, true },
        { "punch", [&] { set (proc, "punch", 0.4f); }, true },
        { "mute", [&] { set (proc, "mute2", 1.0f); }, true },
        { "rev", [&] { set (proc, "rev0", 1.0f); }, true },
        { "gain", [&] { set (proc, "gain9", -3.0f); }, true },
        { "tune of an inactive slot", [&] { set (proc, "tune7", 1.0f); }, true },
        { "start trim", [&] { set (proc, "strt1", 0.01f); }, true },
        { "end trim", [&] { set (proc, "end0", 99.99f); }, true },
        { "slot count", [&] { proc.setActiveSlots (5); }, true },
        { "a load", [&] { proc.slots().loadSample (2, s.kick); }, true },
        { "a clear", [&] { proc.slots().clearSample (2); }, true },
        { "master again", [&] { set (proc, "master", 1.1f); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.change();
        broadcasts.settle(); // a load, clear or count change broadcasts by itself
        // Read after the change has settled, so what differs below comes from refreshAnalysis
        // alone. A load has already run the check by then, and the refresh is still expected to
        // run it once more.
        const auto before = proc.phase().fingerprint();
        const auto runs = proc.phase().checksRun();
        proc.refreshAnalysis();
        EXPECT_EQ (proc.phase().fingerprint() != before, c.moves);
        EXPECT_EQ (proc.phase().checksRun() != runs, c.moves);
        EXPECT_EQ (broadcasts.settle(), c.moves ? 1 : 0);
    }

    // The rerun reflects the change: inverting Core is a clash once the fingerprint sees it.
    set (proc, "pol1", 0.0f);
    // The table left pol1 at 1 and mix1 at 0.5. Both are put back, while the 3 ms offset and the
    // tiny trims remain, and the pair still reads as good.
    set (proc, "mix1", 1.0f);
    proc.refreshAnalysis();
    EXPECT_EQ (proc.phase().status(), "phase: good");
    set (proc, "pol1", 1.0f);
    proc.refreshAnalysis();
    EXPECT_EQ (proc.phase().status(), clashBaseCore);
}

TEST (LengthRuling, BaseRulesWhenHeardOtherwiseTheLongestLayer)
{
    struct Layer { int slot; double seconds; };
    struct Case
    {
        const char* what;
        std::vector<Layer> layers;
        std::vector<std::pair<const char*, float>> settings;
        int ruling;
    };
    // What counts is the length as played. An octave up turns 0.5 s into 0.25 s, and an end trim
    // at 50 leaves 0.25 s, so the 0.4 s layer in slot 2 wins both times. An offset moves a layer
    // without lengthening it: slot 2 delayed by 900 ms still loses to slot 1.
    const Case cases[] {
        { "nothing loaded", {}, {}, -1 },
        { "a short Base still rules", { { 0, 0.1 }, { 1, 0.8 }, { 2, 0.4 } }, {}, 0 },
        { "Base muted: the longest", { { 0, 0.1 }, { 1, 0.3 }, { 2, 0.6 } }, { { "mute0", 1 } }, 2 },
        { "Base at mix 0.05: the longest", { { 0, 0.1 }, { 1, 0.7 }, { 2, 0.6 } }, { { "mix0", 0.05f } }, 1 },
        { "no Base sample", { { 1, 0.3 }, { 2, 0.6 } }, {}, 2 },
        { "equal lengths: the lower index", { { 1, 0.5 }, { 2, 0.5 } }, {}, 1 },
        { "offsets do not count", { { 1, 0.5 }, { 2, 0.4 } }, { { "off2", 900 } }, 1 },
        { "tuning does", { { 1, 0.5 }, { 2, 0.4 } }, { { "tune1", 12 } }, 2 },
        { "decay does", { { 1, 0.5 }, { 2, 0.4 } }, { { "dec1", 100 } }, 2 },
        { "trims do", { { 1, 0.5 }, { 2, 0.4 } }, { { "end1", 50 } }, 2 },
        { "inactive slots never rule", { { 1, 0.3 }, { 4, 2.0 } }, {}, 1 },
        { "all muted", { { 0, 0.3 }, { 1, 0.3 } }, { { "mute0", 1 }, { "mute1", 1 } }, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OrrinthProcessor proc;
        for (const auto& l : c.layers)
        {
            SyntheticReader reader (44100.0, 1, (juce::int64) (l.seconds * 44100.0));
            ASSERT_TRUE (proc.slots().installSample (l.slot, reader, "layer", "/layer.wav"));
        }
        for (const auto& [id, v] : c.settings)
            set (proc, id, v);
        // -1 is the answer when no layer is heard, which covers both an empty recipe and one with
        // its layers muted.
        EXPECT_EQ (tools::lengthRulingSlot (proc.recipeView()), c.ruling);
    }
}

TEST (Locks, TravelWithTheRecipeTree)
{
    OrrinthProcessor source;
    source.setLocked ("tune", 3, true);
    source.setLocked ("strt", 0, true);
    source.setLocked ("end", 9, false);
    // Goes through XML rather than a plain copy of the tree. Properties come back from XML as
    // text, so a lock has to read as set from a string too.
    const auto xml = source.parameterTree().copyState().createXml();
    ASSERT_NE (xml, nullptr);

    OrrinthProcessor restored;
    // Set before the restore and absent from the source, to show what replaceState does with it.
    restored.setLocked ("mix", 1, true);
    restored.parameterTree().replaceState (juce::ValueTree::fromXml (*xml));
    EXPECT_TRUE (restored.isLocked ("tune", 3));
    EXPECT_TRUE (restored.isLocked ("strt", 0));
    EXPECT_FALSE (restored.isLocked ("end", 9));
    EXPECT_FALSE (restored.isLocked ("mix", 1)); // replaced, not merged

    // A recipe without lock properties clears them all.
    OrrinthProcessor plain;
    restored.parameterTree().replaceState (plain.parameterTree().copyState());
    EXPECT_FALSE (restored.isLocked ("tune", 3));
    EXPECT_FALSE (restored.isLocked ("strt", 0));
}
