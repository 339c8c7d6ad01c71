// Generated layers as part of the recipe: one undo step each, their settings kept through
// formulas and host states, made again when their file is gone, and a preview that leaves the
// recipe untouched.
#include "PersistenceTestSupport.h"
#include "generate/GeneratedLayer.h"
#include "persistence/Folders.h"

#include <gtest/gtest.h>

using persisttest::RecipeSnapshot;

namespace
{
generate::Settings settingsOf (const juce::String& text) { return generate::parse (text).settings.value(); }

const auto subSettings = settingsOf ("sub:start=170,end=47,sweep=55,length=600,drive=30");
const auto clickSettings = settingsOf ("click:type=1,tone=4200,length=7");

bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    return persisttest::largestDifference (a, b) == 0.0f;
}
} // namespace

TEST (GeneratedLayers, GenerateIsOneUndoStepAndKeepsItsSettings)
{
    OrrinthProcessor p;
    ASSERT_TRUE (p.generateLayer (1, subSettings));
    EXPECT_EQ (p.history().undoName(), "generate CORE");
    EXPECT_EQ (p.slots().getSlotSampleName (1), "sub 47 Hz");
    EXPECT_EQ (p.generatorOf (1), subSettings);
    EXPECT_TRUE (sameAudio (p.slots().audio (1).sample, generate::render (subSettings)));
    EXPECT_EQ (p.slots().audio (1).sampleRate, generate::sampleRate);
    const juce::File kept (p.slots().getSlotPath (1));
    EXPECT_EQ (kept.getParentDirectory(), persistence::generatedFolder());
    EXPECT_EQ (kept.getFileName(), generate::fileNameFor (subSettings));

    // Opened again and changed: a new step; undo brings the first layer back with its settings.
    const auto changed = settingsOf ("sub:start=170,end=52,sweep=55,length=600,drive=30");
    ASSERT_TRUE (p.generateLayer (1, changed));
    EXPECT_EQ (p.generatorOf (1), changed);
    ASSERT_TRUE (p.undo());
    EXPECT_EQ (p.generatorOf (1), subSettings);
    EXPECT_TRUE (sameAudio (p.slots().audio (1).sample, generate::render (subSettings)));
    ASSERT_TRUE (p.undo());
    EXPECT_FALSE (p.slots().holdsSample (1));
    EXPECT_FALSE (p.generatorOf (1).has_value());
    ASSERT_TRUE (p.redo());
    EXPECT_EQ (p.generatorOf (1), subSettings);

    // A sample loaded over it is a sample again.
    testaudio::TempFolder tmp;
    ASSERT_TRUE (p.loadSampleFromUser (1, slottest::writeKick (tmp.file ("Kick.wav"), 0.3, 44100.0, 1, 60.0)));
    EXPECT_FALSE (p.generatorOf (1).has_value());
}

// Saved and opened again, as a formula and as a host state: the same settings and samples.
// With its file gone the layer is made again, bit for bit, and its file written anew.
TEST (GeneratedLayers, SettingsSurviveFormulasAndHostStatesAndRemakeAMissingFile)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor p;
    ASSERT_TRUE (p.generateLayer (0, subSettings));
    ASSERT_TRUE (p.generateLayer (2, clickSettings));
    const auto formula = tmp.file ("Gen.kickformula");
    ASSERT_TRUE (p.saveFormula (formula));
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    const auto samples = persisttest::treeOfBlob (blob).getChildWithName ("SAMPLES");
    EXPECT_EQ (samples["gen0"].toString(), subSettings.toText());
    EXPECT_FALSE (samples.hasProperty ("gen1"));

    juce::File (p.slots().getSlotPath (0)).deleteFile();
    juce::File (p.slots().getSlotPath (2)).deleteFile();

    for (const bool viaFormula : { true, false })
    {
        SCOPED_TRACE (viaFormula ? "formula" : "host state");
        OrrinthProcessor q;
        if (viaFormula)
            ASSERT_TRUE (q.loadFormula (formula));
        else
            persisttest::restore (q, blob);
        EXPECT_EQ (q.generatorOf (0), subSettings);
        EXPECT_EQ (q.generatorOf (2), clickSettings);
        EXPECT_EQ (q.slots().getSlotSampleName (2), clickSettings.layerName());
        EXPECT_TRUE (sameAudio (q.slots().audio (0).sample, generate::render (subSettings)));
        EXPECT_EQ (q.slots().countMissingSlots(), 0);
        EXPECT_TRUE (juce::File (q.slots().getSlotPath (2)).existsAsFile());
    }
}

// Settings that do not read leave the slot an ordinary sample: from its file, its stored
// audio, or missing, never half a layer.
TEST (GeneratedLayers, BrokenSettingsInARecipeAreIgnored)
{
    OrrinthProcessor p;
    ASSERT_TRUE (p.generateLayer (0, subSettings));
    auto tree = p.copyRecipe();
    auto samples = tree.getChildWithName ("SAMPLES");
    samples.setProperty ("gen0", "kick:boom=9", nullptr);
    samples.setProperty ("gen1", "sub:start=40", nullptr); // settings for a slot that names no file
    samples.setProperty ("gen2", "sub:end=abc", nullptr);

    OrrinthProcessor q;
    q.applyStateTree (tree);
    EXPECT_TRUE (q.slots().holdsSample (0)); // from its file
    EXPECT_FALSE (q.generatorOf (0).has_value());
    EXPECT_EQ (q.generatorOf (1), settingsOf ("sub:start=40"));
    EXPECT_FALSE (q.slots().holdsSample (2));
    EXPECT_FALSE (q.slots().isSlotMissing (2));
}

// Previewing plays the layer in the slot and leaves the recipe, the history and the saves as
// they were; ending it puts the slot back exactly.
TEST (GeneratedLayers, PreviewLeavesTheRecipeUntouched)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor p;
    ASSERT_TRUE (p.slots().loadSample (1, slottest::writeKick (tmp.file ("Body.wav"), 0.3, 44100.0, 1, 110.0)));
    const auto before = RecipeSnapshot::of (p);
    const auto recipeBefore = p.copyRecipe().toXmlString();
    const auto steps = p.history().size();
    const auto keptFiles = persisttest::filesIn (persistence::generatedFolder()).size();

    ASSERT_TRUE (p.previewGenerated (1, subSettings));
    ASSERT_TRUE (p.previewGenerated (1, clickSettings));
    EXPECT_TRUE (sameAudio (p.slots().audio (1).sample, generate::render (clickSettings)));
    EXPECT_EQ (p.copyRecipe().toXmlString(), recipeBefore);
    EXPECT_EQ (p.history().size(), steps);
    EXPECT_EQ (persisttest::filesIn (persistence::generatedFolder()).size(), keptFiles);

    p.endCandidate();
    EXPECT_EQ (RecipeSnapshot::of (p), before);
    EXPECT_FALSE (p.generatorOf (1).has_value());
}
