/*
 * Runs the tune, align, phase, carve and transmute tools through a whole processor and checks the
 * parameters they leave behind. A test places synthetic samples, sets parameters and locks, calls
 * the tool and reads the values back; the order matters, since the tool works from what is set
 * when it is called. The fast phase search is also checked against a plain exhaustive one written
 * here. Processors are built inside each test, so no settings carry over between tests.
 */
#include "EngineFixtures.h"
#include "tools/PhaseSearch.h"

#include <gtest/gtest.h>

#include <cmath>

using enginetest::placeSample;

namespace
{
// Counts change callbacks from its construction on. The tally is never reset, so a second `settle`
// returns the running total. Broadcasts sent before a dispatch can merge into one callback.
struct BroadcastCounter : juce::ChangeListener
{
    explicit BroadcastCounter (OrrinthProcessor& p) : proc (p) { proc.addChangeListener (this); }
    ~BroadcastCounter() override { proc.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int settle()
    {
        proc.dispatchPendingMessages();
        return count;
    }
    OrrinthProcessor& proc;
    int count = 0;
};

// `phase` is in radians and `n` in samples. The level starts at 0.6 and falls by a factor of e
// every 0.3 s, so about 4% of it is left after the default second.
juce::AudioBuffer<float> lowSine (double hz, int n = 44100, double rate = 44100.0, double phase = 0.0)
{
    juce::AudioBuffer<float> b (1, n);
    for (int i = 0; i < n; ++i)
        b.setSample (0, i, 0.6f * (float) (std::sin (2 * juce::MathConstants<double>::pi * hz * i / rate + phase) * std::exp (-i / (0.3 * rate))));
    return b;
}

// The audio is the same 60 Hz sine whatever `pitchHz` says; tests steer the tools through the
// analysis, which is set after the sample is placed. `onset` counts samples at `rate`, so 882 at
// 88200 Hz means 10 ms.
void loadPitched (OrrinthProcessor& proc, int slot, double pitchHz, double confidence = 0.95, int onset = 0, double rate = 44100.0)
{
    placeSample (proc, slot, lowSine (60.0, 4410, rate), rate, "layer" + juce::String (slot));
    proc.slots().setAnalysis (slot, { onset, pitchHz, confidence });
}

} // namespace

TEST (MatchTune, MovesEachPitchedLayerToTheNearestRoot)
{
    struct Case { double hz; float tune; int root; float expected; };
    // Roots count semitones from C, so 9 is A and 5 is F. In the 40 Hz row the layer, tuned 11 up,
    // sits at about 38.49 on the MIDI note scale; the nearest F is 41, and 11 + 2.51 = 13.51 is
    // held at 12.
    const Case cases[] {
        { 55.0, 0, 9, 0 },           // A1 at root A stays
        { 55.0, 0, 0, 3 },           // C2 is 3 up, C1 is 9 down
        { 55.0, 0, 3, -6 },          // halfway between two D#s: the lower one
        { 55.0, 2, 9, 0 },           // the current tune counts
        { 40.0, 11, 5, 12 },         // would need about +13.5: held at the range's end
        { 110.0 * std::pow (2.0, 0.2 / 12), 0, 9, -0.2f },
    };
    for (const auto& c : cases)
    {
        OrrinthProcessor proc;
        loadPitched (proc, 1, c.hz);
        proc.setParamValue ("tune1", c.tune);
        BroadcastCounter broadcasts (proc);
        proc.matchTuneToRoot (c.root);
        EXPECT_NEAR (proc.param (SlotKey::tune, 1), c.expected, 0.006f) << c.hz << " Hz, tune " << c.tune << ", root " << c.root;
        // One broadcast is expected per call, even in the first row, where the tune does not move.
        EXPECT_EQ (broadcasts.settle(), 1);
    }

    // Locked, unpitched, empty and inactive slots are left alone.
    OrrinthProcessor proc;
    loadPitched (proc, 0, 55.0);
    proc.setLocked ("tune", 0, true);
    // A confidence of 0.39 is treated as having no pitch, while the 0.95 used by default is enough
    // to retune.
    loadPitched (proc, 1, 55.0, 0.39);
    proc.slots().setAnalysis (2, { 0, 55.0, 0.9 }); // analysis without a sample
    loadPitched (proc, 3, 55.0);             // beyond the active count
    // Root C would move a 55 Hz layer up by 3, as in the table above, so a tune still at 0 shows
    // that the slot was skipped.
    proc.matchTuneToRoot (0);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (proc.param (SlotKey::tune, slot), 0.0f) << slot;
}

TEST (AutoAlign, LinesOnsetsUpWithTheReference)
{
    OrrinthProcessor proc;
    // Slots 3 and 4 must be active to take part; a new processor leaves slot 3 outside its count.
    proc.setActiveSlots (5);
    loadPitched (proc, 0, 55.0, 0.9, 441);    // onset 10 ms
    loadPitched (proc, 1, 55.0, 0.9, 0);      // the reference
    loadPitched (proc, 2, 55.0, 0.9, 882, 88200.0); // 10 ms at its own rate
    loadPitched (proc, 3, 55.0, 0.9, 441);
    proc.setParamValue ("tune3", 12.0f);       // read twice as fast: 5 ms
    loadPitched (proc, 4, 55.0, 0.9, 441);
    proc.setLocked ("off", 4, true);
    // The reference keeps its own offset and the others aim at its onset plus that offset, 0 + 2 =
    // 2 ms. Slot 0 has its onset at 10 ms and needs 2 - 10 = -8; slot 3 has it at 5 ms and needs 2
    // - 5 = -3.
    proc.setParamValue ("off1", 2.0f);
    proc.autoAlign();
    EXPECT_NEAR (proc.param (SlotKey::off, 1), 2.0f, 1e-4f);
    EXPECT_NEAR (proc.param (SlotKey::off, 0), -8.0f, 0.051f);
    EXPECT_NEAR (proc.param (SlotKey::off, 2), -8.0f, 0.051f);
    EXPECT_NEAR (proc.param (SlotKey::off, 3), -3.0f, 0.051f);
    EXPECT_EQ (proc.param (SlotKey::off, 4), 0.0f);

    // Without a Core the first loaded slot leads; offsets never leave the range.
    OrrinthProcessor far;
    loadPitched (far, 0, 55.0, 0.9, 0);
    // The onset is 66150 samples, or 1.5 s. Lining it up with slot 0 would take -1500 ms, which is
    // held at -1000.
    loadPitched (far, 2, 55.0, 0.9, 44100 * 3 / 2, 44100.0);
    // That onset lies beyond the 4410 samples loadPitched placed, so a two-second buffer replaces
    // them.
    juce::AudioBuffer<float> longer (1, 88200);
    longer.clear();
    far.slots().placeAudio (2, std::move (longer), 44100.0, far.slots().getSlotSampleName (2));
    far.setParamValue ("off2", -200.0f);
    far.autoAlign();
    EXPECT_EQ (far.param (SlotKey::off, 0), 0.0f);
    EXPECT_EQ (far.param (SlotKey::off, 2), -1000.0f);

    // Nothing loaded: nothing happens, not even a broadcast.
    OrrinthProcessor empty;
    BroadcastCounter broadcasts (empty);
    empty.autoAlign();
    empty.fixPhase();
    // Both tools have run by now, so a zero count covers the two of them.
    EXPECT_EQ (broadcasts.settle(), 0);
}

namespace
{
// The search written out in full: every polarity and offset rendered on its own.
phasesearch::Fit straightforwardFit (const OrrinthProcessor& proc, int slot, const std::vector<float>& sum, bool offLocked, bool polLocked)
{
    // Works as the yardstick for findBestFit, so it has to use the same candidate list in the same
    // order.
    const auto offsets = phasesearch::offsetCandidates (proc.param (SlotKey::off, slot), offLocked);
    std::vector<int> polarities { 0, 1 };
    // A locked polarity leaves one candidate, the one the slot has now.
    if (polLocked)
        polarities = { proc.param (SlotKey::pol, slot) > 0.5f ? 1 : 0 };
    phasesearch::Fit best { 0, 0, {} };
    // Starts below any possible energy, so the first candidate is taken even when the whole mix is
    // silent.
    double bestEnergy = -1;
    for (const auto pol : polarities)
        for (const auto off : offsets)
        {
            // Each candidate starts from a fresh copy of the sum; adding to the previous mix would
            // pile the renders up. The loop reads one render sample per sum sample, so `sum` must
            // not be longer than the render, which holds when both use renderLength.
            auto mixed = sum;
            const auto r = proc.layers().renderSlotMono (slot, phasesearch::renderLength, off, pol);
            for (size_t i = 0; i < mixed.size(); ++i)
                mixed[i] += r[i];
            phasesearch::lowPassTwice (mixed);
            double e = 0;
            for (const auto v : mixed)
                e += (double) v * v;
            // The strict comparison keeps the earliest candidate on a tie: polarity 0 before 1,
            // then the offsets in list order. The silent layer in the test below depends on this,
            // since all its candidates score the same.
            if (e > bestEnergy)
            {
                bestEnergy = e;
                best = { off, pol, r };
            }
        }
    return best;
}
} // namespace

TEST (FixPhase, FastSearchChoosesExactlyWhatTheFullSearchChooses)
{
    struct Stack { const char* what; double hz; double phase; float gain; bool offLocked, polLocked; };
    const Stack stacks[] {
        { "inverted duplicate", 55.0, 0.0, 1.0f, false, false },
        { "quarter cycle late", 70.0, 1.5, 1.0f, false, false },
        { "silent layer: every candidate ties", 60.0, 0.0, 0.0f, false, false },
        { "offset locked", 48.0, 2.5, 1.0f, true, false },
        { "polarity locked", 90.0, 3.0, 1.0f, false, true },
        { "both locked", 50.0, 0.4, 1.0f, true, true },
    };
    for (const auto& s : stacks)
    {
        OrrinthProcessor proc;
        placeSample (proc, 0, lowSine (55.0), 44100.0);
        auto layer = lowSine (s.hz, 44100, 44100.0, s.phase);
        layer.applyGain (s.gain);
        placeSample (proc, 1, layer, 44100.0);
        // Starting away from zero offset and normal polarity makes the locks visible: a search
        // that ignored them and fell back to 0 would differ from the full one.
        proc.setParamValue ("off1", 0.7f);
        proc.setParamValue ("pol1", 1.0f);
        // The sum holds only slot 0, rendered with its own offset and polarity, so layer 1 is
        // fitted against the reference alone.
        const auto sum = proc.layers().renderSlotMono (0, phasesearch::renderLength, LayerRenderer::ownOffset, LayerRenderer::ownPolarity);

        phasesearch::Workspace work;
        const auto fast = phasesearch::findBestFit (proc.layers(), 1, sum, s.offLocked, s.polLocked, work);
        const auto full = straightforwardFit (proc, 1, sum, s.offLocked, s.polLocked);
        // Offsets, and the samples of the winning render below, must match exactly. A faster
        // search may reorder its arithmetic only if the chosen layer still renders to the same
        // values.
        EXPECT_EQ (fast.offsetMs, full.offsetMs) << s.what;
        EXPECT_EQ (fast.polarity, full.polarity) << s.what;
        EXPECT_EQ (fast.render, full.render) << s.what;
    }
}

TEST (FixPhase, RestoresAnInvertedDuplicateAndLeavesOthersAlone)
{
    // Five identical sines, four of them active. The reference and slot 1 are both inverted and so
    // already agree; the right result keeps slot 1 inverted instead of forcing every layer to
    // polarity 0.
    OrrinthProcessor proc;
    proc.setActiveSlots (4);
    for (int slot = 0; slot < 5; ++slot)
        placeSample (proc, slot, lowSine (55.0), 44100.0);
    proc.setParamValue ("pol1", 1.0f);
    proc.setParamValue ("pol0", 1.0f);  // the reference is never touched
    proc.setParamValue ("pol2", 1.0f);
    proc.setParamValue ("mute2", 1.0f); // nor a muted layer
    proc.setParamValue ("pol3", 1.0f);
    proc.setParamValue ("mix3", 0.05f); // nor one below the mix threshold
    proc.setParamValue ("pol4", 1.0f);  // nor one beyond the count
    proc.fixPhase();
    EXPECT_EQ (proc.param (SlotKey::pol, 1), 1.0f); // same polarity as the inverted reference now
    EXPECT_LE (std::abs (proc.param (SlotKey::off, 1)), 0.3f);
    for (const auto slot : { 0, 2, 3, 4 })
    {
        EXPECT_EQ (proc.param (SlotKey::pol, slot), 1.0f) << slot;
        EXPECT_EQ (proc.param (SlotKey::off, slot), 0.0f) << slot;
    }

    // Here the reference is upright, so the inverted copy must flip back to 0.
    OrrinthProcessor upright;
    placeSample (upright, 0, lowSine (55.0), 44100.0);
    placeSample (upright, 1, lowSine (55.0), 44100.0);
    upright.setParamValue ("pol1", 1.0f);
    upright.fixPhase();
    EXPECT_EQ (upright.param (SlotKey::pol, 1), 0.0f);
    EXPECT_EQ (upright.phase().status(), "phase: good");

    // With its polarity locked, the layer can only slide, by at most 3 ms.
    upright.setParamValue ("pol1", 1.0f);
    upright.setLocked ("pol", 1, true);
    // Taken after the first run, since that run may already have moved the offset; the limits
    // below apply to the second move alone.
    const auto before = upright.param (SlotKey::off, 1);
    upright.fixPhase();
    EXPECT_EQ (upright.param (SlotKey::pol, 1), 1.0f);
    EXPECT_LE (std::abs (upright.param (SlotKey::off, 1) - before), 3.0f + 1e-4f);
    // Half a cycle at 55 Hz lasts about 9.1 ms, so sliding by up to 3 ms cannot undo the
    // inversion. It can only bring the layers closer, and the test asks for more than 1 ms of
    // movement.
    EXPECT_GT (std::abs (upright.param (SlotKey::off, 1) - before), 1.0f); // it moves to meet the reference
}

TEST (Carve, GivesEachRoleItsBandAndIsIdempotent)
{
    OrrinthProcessor proc;
    proc.setActiveSlots (6);
    // Slot 3 is left empty within the active six, while slot 7 below is loaded but outside them.
    // Neither may be carved.
    for (const auto slot : { 0, 1, 2, 4 })
        placeSample (proc, slot, lowSine (55.0, 1000), 44100.0);
    placeSample (proc, 7, lowSine (55.0, 1000), 44100.0); // beyond the count
    proc.setParamValue ("lp0", 5000.0f);
    proc.setLocked ("lp", 0, true);
    proc.setParamValue ("hp3", 300.0f); // empty slot keeps its filters

    struct Band { int slot; float hp, lp; };
    // The second pass starts from the first one's result and must reach the same values, so
    // carving must not build on the current filter settings.
    for (int pass = 0; pass < 2; ++pass)
    {
        proc.carve();
        // Slot 0 keeps the 5000 it was locked at, slot 3 its own 300, and slot 7 the untouched 20
        // and 20000.
        for (const auto b : { Band { 0, 20, 5000 }, Band { 1, 70, 20000 }, Band { 2, 800, 20000 }, Band { 4, 200, 20000 },
                              Band { 3, 300, 20000 }, Band { 7, 20, 20000 } })
        {
            EXPECT_NEAR (proc.param (SlotKey::hp, b.slot), b.hp, 0.01f) << b.slot;
            EXPECT_NEAR (proc.param (SlotKey::lp, b.slot), b.lp, 0.01f) << b.slot;
        }
    }
}

TEST (Transmute, RollsUnlockedSettingsWithinTheirRanges)
{
    OrrinthProcessor proc;
    proc.setActiveSlots (4);
    for (const auto slot : { 0, 1, 2, 3 })
        placeSample (proc, slot, lowSine (55.0, 4410), 44100.0);
    proc.setParamValue ("dec0", 500.0f);
    // Locking the drop amount also has to hold the drop time: pdrt3 carries no lock of its own,
    // yet it must stay at 77 through every roll.
    proc.setLocked ("pdrp", 3, true);
    proc.setParamValue ("pdrt3", 77.0f);

    // The fixed seed makes the whole sequence repeatable, so the shares measured at the end do not
    // vary from run to run.
    juce::Random random (1234);
    int rolls = 0, polOn = 0, atkOff = 0, noDrop = 0;
    for (int i = 0; i < 300; ++i)
    {
        proc.transmuteWith (random);
        EXPECT_NEAR (proc.param (SlotKey::dec, 0), 500.0f, 0.5f); // the Base rules the length and keeps its decay
        EXPECT_NEAR (proc.param (SlotKey::pdrt, 3), 77.0f, 0.3f);
        // Slot 3 is left out because its locked drop would distort the count of rolls without one.
        for (int slot = 0; slot < 3; ++slot)
        {
            ++rolls;
            const auto tune = proc.param (SlotKey::tune, slot);
            EXPECT_EQ (tune, std::round (tune));
            EXPECT_GE (tune, -5.0f);
            EXPECT_LE (tune, 5.0f);
            EXPECT_GE (proc.param (SlotKey::mix, slot), 0.15f - 1e-6f);
            EXPECT_LE (std::abs (proc.param (SlotKey::off, slot)), 10.05f);
            EXPECT_LE (proc.param (SlotKey::drive, slot), 60.0f);
            EXPECT_LE (proc.param (SlotKey::clip, slot), 40.0f);
            polOn += proc.param (SlotKey::pol, slot) > 0.5f;
            atkOff += proc.param (SlotKey::atk, slot) == 0.0f;
            const auto drop = proc.param (SlotKey::pdrp, slot);
            noDrop += drop == 0.0f;
            if (drop > 0)
            {
                // A drop is either exactly 0 or inside the slot's range: 2 to 10 for slots 0 and
                // 1, 1 to 6 for slot 2. The 0.05 leaves room for rounding of the stored value.
                EXPECT_GE (drop, slot <= 1 ? 2.0f - 0.05f : 1.0f - 0.05f);
                EXPECT_LE (drop, slot <= 1 ? 10.0f + 0.05f : 6.0f + 0.05f);
            }
        }
        // These settings are outside the roll, so they must keep their starting values in all four
        // slots, slot 3 included.
        for (int slot = 0; slot < 4; ++slot)
        {
            EXPECT_EQ (proc.param (SlotKey::hp, slot), 20.0f);
            EXPECT_EQ (proc.param (SlotKey::lp, slot), 20000.0f);
            EXPECT_EQ (proc.param (SlotKey::strt, slot), 0.0f);
            EXPECT_EQ (proc.param (SlotKey::mute, slot), 0.0f);
            EXPECT_EQ (proc.param (SlotKey::rev, slot), 0.0f);
        }
    }
    // 300 rounds of three slots give 900 rolls. At a chance of 0.15 the spread is about 0.012, so
    // the 0.05 margin is roughly four times that. Changing the order of the random draws changes
    // these shares.
    EXPECT_NEAR (polOn / (double) rolls, 0.15, 0.05);
    EXPECT_NEAR (atkOff / (double) rolls, 0.55, 0.06);
    EXPECT_NEAR (noDrop / (double) rolls, 0.5, 0.06);
    // Master and punch are not set in this test, so a roll that touched them would show here.
    EXPECT_NEAR (proc.params().master(), 0.9f, 1e-6f);
    EXPECT_EQ (proc.params().punch(), 0.0f);
}

TEST (Transmute, LockedSlotsDrawNothingAndTheRulerMoves)
{
    // Has to list every key transmute rolls. One left out would stay unlocked on slot 1, could
    // draw a number there and shift everything slot 2 receives.
    const juce::StringArray allKeys { "mix", "tune", "off", "pol", "eqlo", "eqmid", "eqhi", "drive", "clip",
                                      "atk", "dec", "pdrp", "pdrt", "gain" };
    // Slot 1 fully locked must leave slot 2's roll exactly as if slot 1 were empty.
    OrrinthProcessor locked, skipped;
    for (auto* p : { &locked, &skipped })
    {
        placeSample (*p, 0, lowSine (55.0, 4410), 44100.0);
        placeSample (*p, 2, lowSine (55.0, 4410), 44100.0);
    }
    placeSample (locked, 1, lowSine (55.0, 4410), 44100.0);
    for (const auto& key : allKeys)
        locked.setLocked (key, 1, true);
    // Equal seeds put both generators at the same point, so any extra draw for slot 1 shows up as
    // a different slot 2.
    juce::Random a (99), b (99);
    locked.transmuteWith (a);
    skipped.transmuteWith (b);
    for (int k = 0; k < numSlotKeys; ++k)
    {
        EXPECT_EQ (locked.param ((SlotKey) k, 2), skipped.param ((SlotKey) k, 2)) << slotKeyNames[(size_t) k];
        // A new processor supplies the starting value, so the locked slot must not have moved on
        // any key, rolled or not.
        EXPECT_EQ (locked.param ((SlotKey) k, 1), OrrinthProcessor().param ((SlotKey) k, 1)) << slotKeyNames[(size_t) k];
    }

    // With the Base muted, the longest audible layer rules and keeps its decay; the Base's rolls.
    OrrinthProcessor muted;
    placeSample (muted, 0, lowSine (55.0, 4410), 44100.0);
    // 20000 samples against 4410 make slot 1 the longest layer, so with slot 0 muted it takes over
    // ruling the length.
    placeSample (muted, 1, lowSine (55.0, 20000), 44100.0);
    placeSample (muted, 2, lowSine (55.0, 4410), 44100.0);
    muted.setParamValue ("mute0", 1.0f);
    muted.setParamValue ("dec1", 321.0f);
    juce::Random r (5);
    bool baseDecayMoved = false;
    for (int i = 0; i < 20; ++i)
    {
        muted.setParamValue ("dec1", 321.0f);
        muted.transmuteWith (r);
        EXPECT_NEAR (muted.param (SlotKey::dec, 1), 321.0f, 0.5f);
        // 2000 is the decay slot 0 begins with. One changed value in twenty rolls is enough, so a
        // roll that happens to land on 2000 does not fail the test.
        baseDecayMoved |= muted.param (SlotKey::dec, 0) != 2000.0f;
    }
    EXPECT_TRUE (baseDecayMoved);
}
