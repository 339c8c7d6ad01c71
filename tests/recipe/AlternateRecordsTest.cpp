// Alternate takes in host states and formulas: they come back with their audio and the tools'
// correction, from their files or a formula's stored audio, and a take whose file is gone
// comes back missing and relinks.
#include "PersistenceTestSupport.h"
#include "persistence/Folders.h"

#include <gtest/gtest.h>

using persisttest::largestDifference;
using persisttest::restore;
using persisttest::stateOf;
using slottest::writeKick;

namespace
{
// The Core with its own sample and two takes, one of another rate and channel count, the
// second shifted and flipped.
struct TakesRecipe
{
    testaudio::TempFolder tmp;
    juce::File own = writeKick (tmp.file ("Body.wav"), 0.3, 44100.0, 1, 110.0);
    juce::File second = writeKick (tmp.file ("Body take 2.flac"), 0.25, 48000.0, 2, 115.0);
    juce::File third = writeKick (tmp.file ("Body take 3.aiff"), 0.35, 22050.0, 1, 105.0);

    void applyTo (OrrinthProcessor& p) const
    {
        EXPECT_TRUE (p.slots().loadSample (0, own));
        EXPECT_TRUE (p.slots().loadSample (1, own));
        auto& takes = p.slots().alternates();
        EXPECT_TRUE (takes.add (1, second));
        EXPECT_TRUE (takes.add (1, third));
        takes.setCorrection (1, 2, -1.25f, true);
        p.setParamValue ("rr1", 1.0f);
    }
};


void expectSameTakes (const OrrinthProcessor& restored, const OrrinthProcessor& original, float tolerance)
{
    const auto& got = restored.slots().alternates();
    const auto& want = original.slots().alternates();
    for (int slot = 0; slot < numSlots; ++slot)
    {
        SCOPED_TRACE (slot);
        ASSERT_EQ (got.extraCount (slot), want.extraCount (slot));
        for (int n = 1; n <= want.extraCount (slot); ++n)
        {
            const auto& a = got.take (slot, n);
            const auto& b = want.take (slot, n);
            EXPECT_EQ (a.name, b.name);
            EXPECT_FALSE (a.missing);
            ASSERT_NE (a.audio, nullptr);
            EXPECT_EQ (a.audio->sampleRate, b.audio->sampleRate);
            EXPECT_LE (largestDifference (a.audio->sample, b.audio->sample), tolerance);
            EXPECT_EQ (a.shiftMs, b.shiftMs);
            EXPECT_EQ (a.inverted, b.inverted);
            EXPECT_EQ (a.analysis.onsetSample, b.analysis.onsetSample);
        }
    }
}
} // namespace

TEST (AlternateRecords, HostStateCarriesTheTakesAndAMissingOneRelinks)
{
    TakesRecipe recipe;
    OrrinthProcessor original;
    recipe.applyTo (original);
    const auto blob = stateOf (original);

    OrrinthProcessor restored;
    restored.slots().alternates().add (4, recipe.third); // a fresh instance's own take goes
    restore (restored, blob);
    expectSameTakes (restored, original, 0.0f);
    EXPECT_EQ (restored.slots().alternates().take (1, 1).path, recipe.second.getFullPathName());
    EXPECT_EQ (restored.params().get (SlotKey::rr, 1), 1.0f);
    EXPECT_EQ (stateOf (restored), blob);

    // Its file gone, the second take comes back missing under its path and is passed over;
    // dropping the file on the slot again brings it back, the own sample untouched.
    const auto kept = recipe.tmp.file ("kept.flac");
    ASSERT_TRUE (recipe.second.moveFileTo (kept));
    OrrinthProcessor partly;
    restore (partly, blob);
    const auto& takes = partly.slots().alternates();
    ASSERT_EQ (takes.extraCount (1), 2);
    EXPECT_TRUE (takes.take (1, 1).missing);
    EXPECT_EQ (takes.take (1, 1).path, recipe.second.getFullPathName());
    EXPECT_EQ (takes.playableCount (1), 2);
    EXPECT_EQ (takes.countMissing(), 1);
    EXPECT_EQ (stateOf (partly), blob); // a missing take keeps its place and path in the next save

    ASSERT_TRUE (kept.moveFileTo (recipe.second));
    ASSERT_TRUE (partly.loadSampleIntoSlot (1, recipe.second));
    EXPECT_EQ (partly.slots().getSlotSampleName (1), "Body");
    expectSameTakes (partly, original, 0.0f);

    // A file the decoders refuse comes back missing too.
    ASSERT_TRUE (recipe.third.replaceWithText ("not audio at all"));
    OrrinthProcessor refused;
    restore (refused, blob);
    EXPECT_TRUE (refused.slots().alternates().take (1, 2).missing);
    EXPECT_EQ (refused.slots().alternates().take (1, 2).shiftMs, -1.25f);
}

TEST (AlternateRecords, AStateWithoutTakesEmptiesThemAndSavesAsBefore)
{
    TakesRecipe recipe;
    OrrinthProcessor plain;
    EXPECT_TRUE (plain.slots().loadSample (1, recipe.own));
    const auto blob = stateOf (plain);
    EXPECT_EQ (persisttest::treeOfBlob (blob).getChildWithName ("SAMPLES").getNumChildren(), 0);

    OrrinthProcessor withTakes;
    recipe.applyTo (withTakes);
    restore (withTakes, blob);
    for (int slot = 0; slot < numSlots; ++slot)
        EXPECT_EQ (withTakes.slots().alternates().extraCount (slot), 0);
    EXPECT_EQ (stateOf (withTakes), blob);
}

TEST (AlternateRecords, FormulaCarriesTheTakesAudioWhenTheFilesAreGone)
{
    TakesRecipe recipe;
    OrrinthProcessor original;
    recipe.applyTo (original);
    const auto file = recipe.tmp.file ("Takes.kickformula");
    ASSERT_TRUE (original.saveFormula (file));
    for (const auto& f : { recipe.own, recipe.second, recipe.third })
        ASSERT_TRUE (f.deleteFile());

    OrrinthProcessor loaded;
    ASSERT_TRUE (loaded.loadFormula (file));
    expectSameTakes (loaded, original, 1.0f / 8388608.0f);
    // Unpacked into the Ingredients folder, so the next save names files that exist.
    for (int n = 1; n <= 2; ++n)
    {
        const juce::File unpacked (loaded.slots().alternates().take (1, n).path);
        EXPECT_TRUE (unpacked.isAChildOf (persistence::ingredientsFolder())) << unpacked.getFullPathName();
        EXPECT_TRUE (unpacked.existsAsFile());
    }
}

TEST (AlternateRecords, UndoRedoAndABSidesKeepTheTakes)
{
    TakesRecipe recipe;
    OrrinthProcessor p;
    ASSERT_TRUE (p.loadSampleIntoSlot (1, recipe.own));
    ASSERT_TRUE (p.addTakeToSlot (1, recipe.second));
    ASSERT_TRUE (p.addTakeToSlot (1, recipe.third));
    EXPECT_EQ (p.history().undoName(), "add take to CORE");
    p.removeTake (1, 1);
    ASSERT_EQ (p.slots().alternates().extraCount (1), 1);
    EXPECT_EQ (p.slots().alternates().take (1, 1).name, "Body take 3");

    ASSERT_TRUE (p.undo());
    ASSERT_EQ (p.slots().alternates().extraCount (1), 2);
    EXPECT_EQ (p.slots().alternates().take (1, 1).name, "Body take 2");
    ASSERT_TRUE (p.undo());
    EXPECT_EQ (p.slots().alternates().extraCount (1), 1);
    ASSERT_TRUE (p.redo());
    EXPECT_EQ (p.slots().alternates().extraCount (1), 2);

    // The other side starts as a copy; clearing the slot there takes its takes with it, and
    // switching back brings them again.
    p.switchComparison();
    p.clearSlot (1);
    EXPECT_EQ (p.slots().alternates().extraCount (1), 0);
    p.switchComparison();
    EXPECT_EQ (p.slots().alternates().extraCount (1), 2);
    EXPECT_EQ (p.slots().getSlotSampleName (1), "Body");
}
