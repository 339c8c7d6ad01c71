// The fuzzers' saved inputs, the seed corpora in fuzz/corpus and the reproducers of mended
// findings in fuzz/crashes, replayed through the fuzzers' own entry functions: every one must
// leave a sane processor behind, and the seeds must reach the roads they were made for.
#include "FuzzEntries.h"
#include "persistence/Folders.h"
#include "PersistenceTestSupport.h"

#include <gtest/gtest.h>
#include <set>

namespace
{
const juce::File fuzzFolder { ORRINTH_FUZZ_DIR };

juce::Array<juce::File> savedInputs (const char* kind, const juce::String& entry)
{
    auto files = fuzzFolder.getChildFile (kind).getChildFile (entry).findChildFiles (juce::File::findFiles, false, "*");
    files.removeIf ([] (const juce::File& f) { return f.getFileName() == "README.md"; });
    files.sort();
    return files;
}

juce::MemoryBlock replay (const fuzzing::Entry& entry, OrrinthProcessor& p, const juce::File& input)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (input.loadFileAsData (bytes)) << input.getFileName();
    entry.exercise (p, static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
    return bytes;
}

const fuzzing::Entry& entryNamed (const char* name)
{
    const auto* e = fuzzing::findEntry (name);
    jassert (e != nullptr);
    return *e;
}

class FuzzCorpus : public ::testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P (FuzzCorpus, EverySavedInputLeavesASaneProcessor)
{
    const auto& entry = entryNamed (GetParam());
    auto inputs = savedInputs ("corpus", entry.name);
    ASSERT_FALSE (inputs.isEmpty()) << "no seeds for " << entry.name;
    inputs.addArray (savedInputs ("crashes", entry.name));

    OrrinthProcessor p;
    juce::StringArray failing;
    for (const auto& input : inputs)
    {
        replay (entry, p, input);
        if (! persisttest::isSane (p))
            failing.add (input.getParentDirectory().getParentDirectory().getFileName() + "/" + input.getFileName());
    }
    EXPECT_TRUE (failing.isEmpty()) << failing.joinIntoString (", ");
}

INSTANTIATE_TEST_SUITE_P (Entries, FuzzCorpus, ::testing::Values ("state", "formula", "sample"),
                          [] (const ::testing::TestParamInfo<const char*>& entry) { return std::string (entry.param); });

TEST (FuzzSeeds, EachSampleFormatHasASeedThatLoads)
{
    const auto& entry = entryNamed ("sample");
    OrrinthProcessor p;
    std::set<juce::String> loaded;
    for (const auto& seed : savedInputs ("corpus", entry.name))
    {
        const auto bytes = replay (entry, p, seed);
        if (p.slots().getSlotSampleName (0).isNotEmpty())
            loaded.insert (fuzzing::sampleExtensionPicked ((std::uint8_t) bytes[0]));
    }
    EXPECT_EQ ((int) loaded.size(), fuzzing::sampleExtensions().size());
}

// The recipe seeds were saved from five slots with samples in slots 0 and 3 whose files are
// gone: the blob brings them back as missing, the formula from its stored FLAC, unpacked.
TEST (FuzzSeeds, RecipeSeedsReachTheMissingAndTheStoredAudioRoads)
{
    OrrinthProcessor p;
    replay (entryNamed ("state"), p, fuzzFolder.getChildFile ("corpus/state/seed-recipe"));
    EXPECT_EQ (p.getActiveSlots(), 5);
    EXPECT_TRUE (p.slots().isSlotMissing (0));
    EXPECT_TRUE (p.slots().isSlotMissing (3));

    replay (entryNamed ("formula"), p, fuzzFolder.getChildFile ("corpus/formula/seed-recipe.kickformula"));
    EXPECT_EQ (p.getActiveSlots(), 5);
    for (const auto slot : { 0, 3 })
    {
        EXPECT_FALSE (p.slots().isSlotMissing (slot));
        EXPECT_EQ (juce::File (p.slots().getSlotPath (slot)).getParentDirectory(), persistence::ingredientsFolder()) << slot;
    }
}
