// The host state: what the blob holds, the restore rules, and blobs that are damaged or hostile.
#include "PersistenceTestSupport.h"
#include "persistence/HostBlob.h"

#include <gtest/gtest.h>

using persisttest::blobOf;
using persisttest::RecipeSnapshot;
using persisttest::restore;
using persisttest::stateOf;
using persisttest::treeOfBlob;
using slottest::writeKick;

namespace
{
// A recipe touching everything the state carries: four active slots, samples in slots 0, 1
// and (beyond the count) 5, a missing slot 3, parameters of every kind, locks, a count.
struct RichRecipe
{
    // Members are initialised in this order, so the folder has to come first: the three files
    // below are written into it. It is also destroyed last.
    testaudio::TempFolder tmp;
    juce::File kick = writeKick (tmp.file ("Deep Kick.wav"), 0.4, 44100.0, 1, 50.0);
    juce::File body = writeKick (tmp.file ("body.flac"), 0.2, 48000.0, 2, 120.0);
    juce::File extra = writeKick (tmp.file ("extra.aiff"), 0.1, 22050.0, 1, 300.0);

    // Puts the whole recipe on a processor. It is const and leaves the files alone, so a test can
    // apply it and still compare paths with the same kick, body and extra afterwards.
    void applyTo (OrrinthProcessor& p) const
    {
        // Four active slots are 0 to 3, which puts the missing slot 3 inside the count and the
        // sample in slot 5 outside it.
        p.setActiveSlots (4);
        EXPECT_TRUE (p.slots().loadSample (0, kick));
        EXPECT_TRUE (p.slots().loadSample (1, body));
        EXPECT_TRUE (p.slots().loadSample (5, extra));
        p.slots().markSlotMissing (3, "/gone/away/lost snare.wav");
        for (const auto& [id, v] : { std::pair { "tune0", -3.5f }, { "mix1", 0.42f }, { "off2", 12.3f }, { "master", 1.1f },
                                     { "punch", 0.4f }, { "rev1", 1.0f }, { "mute2", 1.0f }, { "hp5", 150.0f }, { "dec9", 300.0f } })
            p.setParamValue (id, v);
        // In the saved tree a lock is a root property named from its id and slot: "tune" and 0
        // become "lock_tune0".
        p.setLocked ("tune", 0, true);
        p.setLocked ("strt", 1, true);
        p.setLocked ("gain", 2, false);
        p.parameterTree().state.setProperty ("elixirCount", 5, nullptr);
    }
};


// Gives the value in the parameter's own units, since getValue() only knows the normalised 0 to 1.
// The id must name a ranged parameter, because the cast's result is used unchecked.
float valueOf (OrrinthProcessor& p, const juce::String& id)
{
    auto* param = dynamic_cast<juce::RangedAudioParameter*> (p.parameterTree().getParameter (id));
    return param->convertFrom0to1 (param->getValue());
}
} // namespace

TEST (PluginState, BlobHoldsTheRecipeWithPathsAndNeverAudio)
{
    RichRecipe recipe;
    OrrinthProcessor proc;
    recipe.applyTo (proc);

    // The block starts out filled with 39 characters, so a save that appended rather than replaced
    // would leave them before the tree and fail the checks below.
    juce::MemoryBlock blob ("old content that must not stay in front", 39);
    proc.getStateInformation (blob);
    const auto tree = treeOfBlob (blob);
    ASSERT_TRUE (tree.hasType ("PARAMS"));
    EXPECT_EQ (blobOf (tree), blob); // exactly one tree, nothing appended

    EXPECT_EQ ((int) tree.getProperty ("activeSlots"), 4);
    EXPECT_EQ ((int) tree.getProperty ("elixirCount"), 5);
    EXPECT_TRUE ((bool) tree.getProperty ("lock_tune0"));
    // An EMBED child would mean that audio travelled with the state; the host blob may only name
    // files.
    EXPECT_FALSE (tree.getChildWithName ("EMBED").isValid());
    const auto samples = tree.getChildWithName ("SAMPLES");
    ASSERT_TRUE (samples.isValid());
    // One property for each of the ten slots, empty ones included. The count matters for the slot2
    // check below, as a property that does not exist also reads as empty text.
    EXPECT_EQ (samples.getNumProperties(), 10);
    EXPECT_EQ (samples.getProperty ("slot0").toString(), recipe.kick.getFullPathName());
    EXPECT_EQ (samples.getProperty ("slot3").toString(), "/gone/away/lost snare.wav");
    EXPECT_EQ (samples.getProperty ("slot5").toString(), recipe.extra.getFullPathName());
    EXPECT_EQ (samples.getProperty ("slot2").toString(), "");

    // Every parameter must have its own PARAM child, including those still at their defaults, not
    // just the ones the recipe changed.
    int params = 0;
    for (const auto& child : tree)
        params += child.hasType ("PARAM") ? 1 : 0;
    EXPECT_EQ (params, numParameters);
}

TEST (PluginState, RestoreBringsBackEverySettingAndSlot)
{
    RichRecipe recipe;
    OrrinthProcessor original;
    recipe.applyTo (original);
    const auto blob = stateOf (original);

    OrrinthProcessor restored;
    // The restore target gets a sample in slot 2 and a lock on slot 7, neither of which the recipe
    // has. A restore that only added what the blob holds would leave both behind.
    writeKick (recipe.tmp.file ("other.wav"), 0.1); // a fresh instance with its own leftovers
    restored.slots().loadSample (2, recipe.tmp.file ("other.wav"));
    restored.setLocked ("mix", 7, true);
    restore (restored, blob);

    EXPECT_EQ (RecipeSnapshot::of (restored), RecipeSnapshot::of (original));
    EXPECT_EQ (restored.slots().activeCount(), 4);
    EXPECT_FALSE (restored.isLocked ("mix", 7));
    EXPECT_TRUE (restored.isLocked ("strt", 1));
    EXPECT_TRUE (restored.slots().isSlotMissing (3));
    // A missing slot is named by the last part of its path, extension kept, while a loaded
    // sample's name drops it: "lost snare.wav" here, but "extra" for extra.aiff below.
    EXPECT_EQ (restored.slots().getSlotMissingName (3), "lost snare.wav");
    EXPECT_EQ (restored.slots().getSlotSampleName (5), "extra"); // beyond the count, still restored
    // These are the slots that hold audio. Both processors read the same files, so the samples
    // must match exactly and no tolerance is given.
    for (const auto slot : { 0, 1, 5 })
        EXPECT_EQ (persisttest::largestDifference (restored.slots().audio (slot).sample, original.slots().audio (slot).sample), 0.0f);

    // The same blob again gives the same slots, and re-saving keeps the missing path.
    restore (restored, blob);
    EXPECT_EQ (RecipeSnapshot::of (restored), RecipeSnapshot::of (original));
    // The file behind slot 3 never existed, so its path can only have come through the blob.
    // Losing it on a save would leave later sessions with no trace of what the slot had held.
    EXPECT_EQ (treeOfBlob (stateOf (restored)).getChildWithName ("SAMPLES").getProperty ("slot3").toString(),
               "/gone/away/lost snare.wav");
}

TEST (PluginState, RestoreRulesForMissingAndOddValues)
{
    RichRecipe recipe;
    OrrinthProcessor source;
    recipe.applyTo (source);
    // The undamaged recipe that the cases start from. Whatever a case does not edit should
    // therefore come back with RichRecipe's values, such as mix1 at 0.42.
    const auto full = treeOfBlob (stateOf (source));

    struct Case
    {
        // Each case edits a copy of the full tree, has it restored into a new processor and checks
        // the result. The edit takes the tree by reference so that it can also swap in a different
        // tree, as the last case does.
        const char* what;
        std::function<void (juce::ValueTree&)> edit;
        std::function<void (OrrinthProcessor&)> check;
    };
    const Case cases[] {
        { "a missing PARAM returns to its default, not to the value before",
          [] (juce::ValueTree& t) { t.removeChild (t.getChildWithProperty ("id", "tune0"), nullptr); },
          [] (OrrinthProcessor& p) { EXPECT_EQ (valueOf (p, "tune0"), 0.0f); EXPECT_NEAR (valueOf (p, "mix1"), 0.42f, 1e-6f); } },
        { "no activeSlots gives 3", [] (juce::ValueTree& t) { t.removeProperty ("activeSlots", nullptr); },
          [] (OrrinthProcessor& p) { EXPECT_EQ (p.getActiveSlots(), 3); EXPECT_EQ (p.slots().activeCount(), 3); } },
        { "activeSlots 1 gives 3", [] (juce::ValueTree& t) { t.setProperty ("activeSlots", 1, nullptr); },
          [] (OrrinthProcessor& p) { EXPECT_EQ (p.slots().activeCount(), 3); } },
        { "activeSlots 12 gives 10", [] (juce::ValueTree& t) { t.setProperty ("activeSlots", 12, nullptr); },
          [] (OrrinthProcessor& p) { EXPECT_EQ (p.slots().activeCount(), 10); } },
        { "activeSlots as text or NaN", [] (juce::ValueTree& t) { t.setProperty ("activeSlots", std::nan (""), nullptr); },
          [] (OrrinthProcessor& p) { EXPECT_EQ (p.slots().activeCount(), 3); } },
        { "a relative path is no file: missing under that text",
          [] (juce::ValueTree& t) { t.getChildWithName ("SAMPLES").setProperty ("slot0", "samples/Deep Kick.wav", nullptr); },
          [] (OrrinthProcessor& p) { EXPECT_TRUE (p.slots().isSlotMissing (0)); EXPECT_EQ (p.slots().getSlotPath (0), "samples/Deep Kick.wav"); } },
        { "a path to nothing marks the slot missing",
          [] (juce::ValueTree& t) { t.getChildWithName ("SAMPLES").setProperty ("slot1", "/no/such/body.flac", nullptr); },
          [] (OrrinthProcessor& p) { EXPECT_TRUE (p.slots().isSlotMissing (1)); EXPECT_TRUE (p.slots().getSlotSampleName (1).isEmpty()); } },
        { "a device or a folder is no sample",
          [] (juce::ValueTree& t) { t.getChildWithName ("SAMPLES").setProperty ("slot0", "/dev/zero", nullptr).setProperty ("slot1", "/tmp", nullptr); },
          [] (OrrinthProcessor& p) { EXPECT_TRUE (p.slots().isSlotMissing (0)); EXPECT_TRUE (p.slots().isSlotMissing (1)); } },
        { "unusable values fall back to defaults, out-of-range ones are held to the range",
          [] (juce::ValueTree& t)
          {
              t.getChildWithProperty ("id", "tune0").setProperty ("value", std::nan (""), nullptr);
              t.getChildWithProperty ("id", "mix1").setProperty ("value", "lots", nullptr);
              // Finite as a double but far beyond what a float can hold. It still counts as out of
              // range, not as unusable, so hp5 must end at its top, 2000.
              t.getChildWithProperty ("id", "hp5").setProperty ("value", 1.0e300, nullptr);
              // Infinity is not held to the range as 1.0e300 is: it counts as unusable, so master
              // goes to its default of 0.9 and not to the bottom of its range.
              t.getChildWithProperty ("id", "master").setProperty ("value", -std::numeric_limits<double>::infinity(), nullptr);
          },
          [] (OrrinthProcessor& p)
          {
              EXPECT_EQ (valueOf (p, "tune0"), 0.0f);
              EXPECT_EQ (valueOf (p, "mix1"), 1.0f);
              EXPECT_EQ (valueOf (p, "hp5"), 2000.0f);
              EXPECT_NEAR (valueOf (p, "master"), 0.9f, 1e-6f);
          } },
        { "only the first PARAM of an id counts; other children cannot stand in for it",
          [] (juce::ValueTree& t)
          {
              // Appended behind the real mix1 entry, so a restore in which the last match wins
              // would give 0.1 instead of 0.42.
              t.appendChild (juce::ValueTree ("PARAM", { { "id", "mix1" }, { "value", 0.1 } }), nullptr);
              // Has the right id but the wrong type. A restore that matched children by id alone
              // could set tune0 to 9 instead of the recipe's -3.5.
              t.appendChild (juce::ValueTree ("NOTES", { { "id", "tune0" }, { "value", 9.0 } }), nullptr);
          },
          [] (OrrinthProcessor& p) { EXPECT_NEAR (valueOf (p, "mix1"), 0.42f, 1e-6f); EXPECT_EQ (valueOf (p, "tune0"), -3.5f); } },
        { "a negative or huge elixir count", [] (juce::ValueTree& t) { t.setProperty ("elixirCount", -4, nullptr); },
          [] (OrrinthProcessor& p) { EXPECT_EQ ((int) p.parameterTree().state.getProperty ("elixirCount"), 0); } },
        { "no lock properties: every lock opens", [] (juce::ValueTree& t)
          {
              // Counts down because removing a property moves the later ones forward; counting up
              // would skip the one after each removal.
              for (int i = t.getNumProperties(); --i >= 0;)
                  if (t.getPropertyName (i).toString().startsWith ("lock_"))
                      t.removeProperty (t.getPropertyName (i), nullptr);
          },
          [] (OrrinthProcessor& p) { EXPECT_FALSE (p.isLocked ("tune", 0)); EXPECT_FALSE (p.isLocked ("strt", 1)); } },
        { "another root type restores, and the live state stays PARAMS", [] (juce::ValueTree& t)
          {
              // A tree's type is fixed when it is made, so the content is moved into a new root,
              // which then replaces the caller's tree through the reference.
              juce::ValueTree other ("SOMETHING");
              other.copyPropertiesAndChildrenFrom (t, nullptr);
              t = other;
          },
          [] (OrrinthProcessor& p)
          {
              EXPECT_TRUE (p.parameterTree().state.hasType ("PARAMS"));
              EXPECT_EQ (valueOf (p, "tune0"), -3.5f);
          } },
    };

    for (const auto& c : cases)
    {
        // Puts the case's description into each failure message, as all cases share the lines
        // below.
        SCOPED_TRACE (c.what);
        // A ValueTree is a handle to shared data. Without a deep copy, one case's edit would still
        // be there in the next.
        auto tree = full.createCopy();
        c.edit (tree);
        OrrinthProcessor p;
        // A value that no case expects afterwards. It lets the first case tell a return to the
        // default, 0, from a parameter simply left alone, which would still read 5.
        p.setParamValue ("tune0", 5.0f);
        restore (p, blobOf (tree));
        ASSERT_TRUE (persisttest::isSane (p));
        c.check (p);
    }
}

TEST (PluginState, WithoutSamplesEverySlotHoldingOrMissingIsClearedAndEmptyOnesAreLeftAlone)
{
    RichRecipe recipe;
    OrrinthProcessor p;
    recipe.applyTo (p);
    // The processor gets its own state back without SAMPLES, so its slots are still filled when
    // the restore runs and must be emptied by it.
    auto tree = treeOfBlob (stateOf (p));
    tree.removeChild (tree.getChildWithName ("SAMPLES"), nullptr);

    // Taken after applyTo, so the difference at the end counts only what the restore did, at one
    // step for each slot it cleared.
    const auto generation = p.slots().sampleGeneration();
    restore (p, blobOf (tree));
    for (int slot = 0; slot < numSlots; ++slot)
    {
        EXPECT_TRUE (p.slots().getSlotSampleName (slot).isEmpty()) << slot;
        EXPECT_FALSE (p.slots().isSlotMissing (slot)) << slot;
        EXPECT_TRUE (p.slots().getSlotPath (slot).isEmpty()) << slot;
    }
    EXPECT_EQ (p.slots().sampleGeneration() - generation, 4); // slots 0, 1, 3 and 5 cleared; the six empty ones untouched
}

TEST (PluginState, DamagedOrHostileBlobsNeverCrashOrHang)
{
    RichRecipe recipe;
    OrrinthProcessor p;
    recipe.applyTo (p);
    const auto blob = stateOf (p);
    const auto before = RecipeSnapshot::of (p);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());

    // Every truncation is refused whole: the recipe stays as it was.
    for (size_t n = 0; n < blob.getSize(); ++n)
    {
        // The longest prefix tried is one byte short of the whole blob. The same processor is used
        // throughout, so even a partly applied prefix would show in the snapshot.
        p.setStateInformation (bytes, (int) n);
        ASSERT_EQ (RecipeSnapshot::of (p), before) << "first " << n << " bytes";
    }
    // A null pointer with a positive size, then real data with a negative one: both must be
    // ignored before any byte is read.
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (bytes, -5);
    EXPECT_EQ (RecipeSnapshot::of (p), before);

    // Crafted counts the framework's reader would trust: billions of properties or children,
    // a binary value of 2 GB, an array of 2^31 items, nesting deep enough to exhaust the stack.
    const auto withCount = [] (const char* head, std::initializer_list<juce::uint8> tail)
    {
        juce::MemoryOutputStream out;
        // The extra byte is the terminating zero that ends the type name; the property count, and
        // after the properties the child count, follow in the tail.
        out.write (head, strlen (head) + 1);
        for (auto b : tail)
            out.writeByte ((char) b);
        // Returns a copy of the bytes, so the block outlives the stream.
        return out.getMemoryBlock();
    };
    // A count is written as a length byte and then that many bytes, lowest first: 4 followed by ff
    // ff ff 7f is 0x7fffffff. The top bit of the length byte is the sign, which makes 0x81, 5 read
    // as -5.
    std::vector<juce::MemoryBlock> crafted {
        withCount ("PARAMS", { 4, 0xff, 0xff, 0xff, 0x7f }),                                   // 2^31 - 1 properties
        withCount ("PARAMS", { 0, 4, 0xff, 0xff, 0xff, 0x7f }),                                // 2^31 - 1 children
        withCount ("PARAMS", { 0, 0x81, 5 }),                                                   // -5 children
        withCount ("PARAMS", { 1, 'x', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8, 0, 0 }),              // a 2 GB binary value
        withCount ("PARAMS", { 1, 'x', 0, 1, 9, 7, 4, 0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0 }),  // an array of 2^31 - 1 items
        withCount ("PARAMS", { 1, 'x', 0, 4, 0xff, 0xff, 0xff, 0x7f, 5, 'a', 'b' }),          // a string longer than the blob
        // Broken UTF-8, which would carry the framework's string code past the text's end:
        withCount ("PARAMS", { 1, 'x', 0, 3, 5, 0xff, 0, 0 }),                                  // in a text value
        withCount ("PARAMS", { 1, 'x', 0xe2, 0, 1, 2, 0 }),                                     // in a property name
        withCount ("PARAMS\xf0", { 0, 0 }),                                                     // in the type
    };
    juce::MemoryOutputStream deep;
    for (int level = 0; level < 200000; ++level)
    {
        // Two bytes, the letter and its terminating zero. With the three below, a level takes 5
        // bytes, so 200000 levels make a blob of 1000000 bytes. The innermost level announces a
        // child that never follows.
        deep.write ("T", 2);
        deep.writeByte (0); // no properties
        deep.writeByte (1); // one child
        deep.writeByte (1);
    }
    crafted.push_back (deep.getMemoryBlock());
    for (const auto& c : crafted)
    {
        // Tried both through the processor, whose recipe must not change, and on the reader
        // directly, which must return an invalid tree. The first alone could not tell a refused
        // blob from one that was read and then ignored.
        p.setStateInformation (c.getData(), (int) c.getSize());
        ASSERT_EQ (RecipeSnapshot::of (p), before) << c.getSize();
        EXPECT_FALSE (persistence::readHostBlob (c.getData(), c.getSize()).isValid());
    }

    // Random bytes and randomly damaged real blobs: whatever they restore, the processor stays usable.
    juce::Random random (1234);
    // The fixed seed makes the rounds repeatable, so the round number in a failure leads back to
    // the same bytes. Even rounds use pure noise; odd ones damage a copy of the real blob.
    for (int round = 0; round < 300; ++round)
    {
        juce::MemoryBlock noise (blob);
        if (round % 2 == 0)
        {
            // The range's end is excluded, giving 1 to 4095 bytes here and 1 to 7 overwritten
            // bytes in the other branch.
            noise.setSize ((size_t) random.nextInt ({ 1, 4096 }));
            random.fillBitsRandomly (noise.getData(), noise.getSize());
        }
        else
            for (int flips = random.nextInt ({ 1, 8 }); --flips >= 0;)
                noise[(int) random.nextInt ((int) noise.getSize())] = (char) random.nextInt (256);
        // Made anew each round, because a damaged blob may still be a readable one and what it
        // restored would carry over into the next. For the same reason only sanity is checked, not
        // an unchanged recipe.
        OrrinthProcessor fresh;
        fresh.setStateInformation (noise.getData(), (int) noise.getSize());
        ASSERT_TRUE (persisttest::isSane (fresh)) << round;
    }
}
