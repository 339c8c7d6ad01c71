// Formula files: what they hold, the audio budget, loading with and without the sample files,
// unpacking into the Ingredients folder, the status texts, and files that are not formulas.
#include "PersistenceTestSupport.h"
#include "persistence/EmbeddedSample.h"
#include "persistence/Folders.h"
#include "persistence/FlacCodec.h"
#include "persistence/FormulaEmbed.h"
#include "persistence/FormulaFlow.h"
#include "persistence/FormulaText.h"
#include "persistence/IngredientsFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using persisttest::filesIn;
using persisttest::RecipeSnapshot;
using slottest::writeKick;

namespace
{
// Three loaded slots from files in a temporary folder, a few settings and a lock.
struct ThreeSlots
{
    // Declared first on purpose: members are built in declaration order, and the three files below
    // are written through it. Being first, it is also destroyed last.
    testaudio::TempFolder tmp;
    // The three sources use different containers and are written with different arguments, so
    // audio that lands in the wrong slot shows up when rates, channels or lengths are compared.
    juce::File sub = writeKick (tmp.file ("Sub Drop.wav"), 0.5, 44100.0, 1, 45.0);
    juce::File body = writeKick (tmp.file ("Body.flac"), 0.25, 48000.0, 2, 110.0);
    juce::File click = writeKick (tmp.file ("Click.aiff"), 0.05, 96000.0, 1, 3000.0);

    // Fills slots 0 to 2 and leaves the others alone. It can be applied to several processors,
    // since the files are read and not consumed. The two parameters and the lock give the recipe
    // content beyond sample paths.
    void applyTo (OrrinthProcessor& p) const
    {
        EXPECT_TRUE (p.slots().loadSample (0, sub));
        EXPECT_TRUE (p.slots().loadSample (1, body));
        EXPECT_TRUE (p.slots().loadSample (2, click));
        p.setParamValue ("pdrp0", 7.0f);
        p.setParamValue ("hp2", 1500.0f);
        p.setLocked ("tune", 0, true);
    }

    // Removes the files on disk but keeps the File members, so tests can still compare a slot's
    // path with the place a source used to be. A processor that loaded them earlier still serves
    // as the reference for the audio, while a later load has to fall back on the stored copy.
    void deleteSources() const
    {
        for (const auto& f : { sub, body, click })
            f.deleteFile();
    }
};

// Gives null when the file does not parse, which is why the first test asserts on the result
// before reading from it.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::File& f) { return juce::XmlDocument::parse (f); }

// Decodes one EMBED entry back to the FLAC bytes it holds. Text that is not Base64 is recorded as
// a failure of the calling test, but the bytes decoded so far are still returned, because ASSERT
// cannot be used in a function that returns a value.
juce::MemoryBlock flacOf (const juce::String& base64)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (juce::Base64::convertFromBase64 (out, base64));
    return out.getMemoryBlock();
}

// The processor argument is not used: one folder serves all processors. What one test block
// unpacks is therefore visible to the next, so blocks that check for the folder's absence or
// contents delete it first.
juce::File ingredients (const OrrinthProcessor&) { return persistence::ingredientsFolder(); }

// Writes a formula whose XML went through `edit` first.
juce::File editedFormula (const juce::File& source, const juce::File& target, const std::function<void (juce::XmlElement&)>& edit)
{
    // Editing the parsed tree and writing it out keeps the result well-formed XML, so a test can
    // change one attribute without touching the rest. The source file is left as it was and can be
    // edited again for another case.
    auto xml = xmlOf (source);
    edit (*xml);
    EXPECT_TRUE (xml->writeTo (target));
    return target;
}
} // namespace

// Reads the saved file as plain XML instead of loading it back, so a mistake shared by saving and
// loading cannot cancel itself out.
TEST (Formula, FileHoldsTheRecipeAndTheActiveSlotsAudioAsBase64Flac)
{
    ThreeSlots slots;
    OrrinthProcessor p;
    slots.applyTo (p);
    // Four active slots are slots 0 to 3. Slot 3 stays empty and slot 6, loaded next, lies outside
    // the range, so the file has both an empty active slot and a loaded inactive one.
    p.setActiveSlots (4);
    ASSERT_TRUE (p.slots().loadSample (6, slots.click)); // beyond the count: its path is kept, not its audio
    const auto file = slots.tmp.file ("Kick.kickformula");
    ASSERT_TRUE (p.saveFormula (file));

    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const auto xml = xmlOf (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_EQ (xml->getIntAttribute ("activeSlots"), 4);
    // The attribute is built from the lock's parameter name and slot: setLocked ("tune", 0, true)
    // becomes lock_tune0.
    EXPECT_EQ (xml->getIntAttribute ("lock_tune0"), 1);
    const auto* samples = xml->getChildByName ("SAMPLES");
    ASSERT_NE (samples, nullptr);
    EXPECT_EQ (samples->getStringAttribute ("slot6"), slots.click.getFullPathName());
    const auto* embed = xml->getChildElement (xml->getNumChildElements() - 1);
    ASSERT_EQ (embed->getTagName(), "EMBED"); // written last
    // One attribute for each of slots 0, 1 and 2. The empty slot 3 adds none, not even an empty
    // string.
    EXPECT_EQ (embed->getNumAttributes(), 3);
    EXPECT_FALSE (embed->hasAttribute ("slot6"));

    for (int slot = 0; slot < 3; ++slot)
    {
        SCOPED_TRACE (slot);
        const auto text = embed->getStringAttribute ("slot" + juce::String (slot));
        // This is the standard Base64 alphabet. JUCE's own MemoryBlock::toBase64Encoding puts a
        // length and a dot in front and would fail here, as would line breaks.
        EXPECT_TRUE (text.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="));
        auto reader = persistence::openFlac (flacOf (text));
        ASSERT_NE (reader, nullptr);
        const auto& v = p.slots().audio (slot);
        EXPECT_EQ (reader->bitsPerSample, 24u);
        // Rate, channel count and length are compared with what the slot holds, so the audio must
        // be stored without resampling, mixing down or trimming.
        EXPECT_EQ (reader->sampleRate, v.sampleRate);
        EXPECT_EQ ((int) reader->numChannels, v.sample.getNumChannels());
        EXPECT_EQ (reader->lengthInSamples, v.sample.getNumSamples());
    }

    // Nothing loaded: no EMBED element at all.
    OrrinthProcessor empty;
    // A fresh processor must still save successfully; having no audio is not an error.
    ASSERT_TRUE (empty.saveFormula (slots.tmp.file ("empty.kickformula")));
    EXPECT_EQ (xmlOf (slots.tmp.file ("empty.kickformula"))->getChildByName ("EMBED"), nullptr);
}

TEST (Formula, AudioBudgetIsSpentInSlotOrderAndSkipsWhatDoesNotFit)
{
    // 32 * 1024 * 1024 bytes. The real budget is pinned here only as a number; the checks below
    // pass small budgets of their own so that short samples are enough to exceed them.
    EXPECT_EQ (persistence::formulaEmbedBudget, 33554432);

    // Three noisy slots (noise hardly compresses), the middle one the largest: with a budget for
    // the first and the third only, the second is left out although it comes before the third.
    OrrinthProcessor p;
    // The fixed seed makes the noise, and with it the encoded sizes, the same on each run.
    juce::Random random (7);
    std::array<juce::int64, 3> sizes {};
    for (int slot = 0; slot < 3; ++slot)
    {
        // The lengths come out as 20000, 30000 and 10000 samples for slots 0, 1 and 2.
        juce::AudioBuffer<float> noise (1, slot == 1 ? 30000 : 20000 - 5000 * slot);
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (0, i, random.nextFloat() - 0.5f);
        // Must come before placeSample, which is handed the buffer by move. Encoding here gives
        // the exact byte count that the budget is later measured against.
        sizes[(size_t) slot] = (juce::int64) persistence::encodeFlac24 (noise, 44100.0).getSize();
        enginetest::placeSample (p, slot, std::move (noise), 44100.0);
    }
    // The budgets below work only if slot 1 is the largest and slot 2 the smallest, so that
    // premise is checked before it is used.
    ASSERT_GT (sizes[1], sizes[0]);
    ASSERT_GT (sizes[0], sizes[2]);

    // Slot 0 is taken first and leaves sizes[2] + 10 bytes. Slot 1 needs more than that and is
    // passed over without ending the walk, then slot 2 fits with 10 bytes to spare. The sum counts
    // FLAC bytes: the Base64 text is a third longer and would not fit.
    const auto budget = sizes[0] + sizes[2] + 10;
    const auto embed = persistence::embedSlotAudio (p.slots(), budget);
    EXPECT_TRUE (embed.hasProperty ("slot0"));
    EXPECT_FALSE (embed.hasProperty ("slot1"));
    EXPECT_TRUE (embed.hasProperty ("slot2"));
    EXPECT_EQ ((juce::int64) flacOf (embed["slot2"].toString()).getSize(), sizes[2]);

    // One byte less than the smallest sample needs, so none of the three fits and the result is
    // empty.
    EXPECT_EQ (persistence::embedSlotAudio (p.slots(), sizes[2] - 1).getNumProperties(), 0);
    // A budget of exactly the total takes all three, so the limit is inclusive.
    EXPECT_EQ (persistence::embedSlotAudio (p.slots(), sizes[0] + sizes[1] + sizes[2]).getNumProperties(), 3);
}

TEST (Formula, LoadsFromTheFilesWhileTheyExist)
{
    ThreeSlots slots;
    OrrinthProcessor original;
    slots.applyTo (original);
    const auto file = slots.tmp.file ("Kick.kickformula");
    ASSERT_TRUE (original.saveFormula (file));

    OrrinthProcessor loaded;
    // Without this, a folder left by an earlier test would make the last check fail for the wrong
    // reason.
    ingredients (loaded).deleteRecursively();
    ASSERT_TRUE (loaded.loadFormula (file));
    // The snapshot compares the whole recipe at once, so a setting that is lost on the way through
    // the file shows here without a check of its own.
    EXPECT_EQ (RecipeSnapshot::of (loaded), RecipeSnapshot::of (original));
    EXPECT_EQ (formula::loadedMessage (file, loaded.slots().countMissingSlots()), "formula loaded: Kick");
    EXPECT_FALSE (ingredients (loaded).exists()); // nothing to unpack
}

TEST (Formula, WithoutItsFilesTheStoredAudioIsUnpackedOnceAndReused)
{
    ThreeSlots slots;
    OrrinthProcessor original;
    slots.applyTo (original);
    const auto file = slots.tmp.file ("Kick.kickformula");
    ASSERT_TRUE (original.saveFormula (file));
    slots.deleteSources();
    // Has to stay alive for the whole test, because embed points into this document.
    const auto xml = xmlOf (file);
    const auto* embed = xml->getChildByName ("EMBED");
    ingredients (original).deleteRecursively();

    OrrinthProcessor loaded;
    ASSERT_TRUE (loaded.loadFormula (file));
    EXPECT_EQ (loaded.slots().countMissingSlots(), 0);
    EXPECT_EQ (formula::loadedMessage (file, loaded.slots().countMissingSlots()), "formula loaded: Kick");

    const juce::StringArray names { "Sub Drop", "Body", "Click" };
    for (int slot = 0; slot < 3; ++slot)
    {
        SCOPED_TRACE (slot);
        const auto base64 = embed->getStringAttribute ("slot" + juce::String (slot));
        // The name joins the sample's name and a hash of its Base64 text. The same stored audio
        // thus maps to the same file on each load, while different audio under the same sample
        // name gets a file of its own.
        const auto expected = ingredients (loaded).getChildFile (names[slot] + "_" + juce::String::toHexString (base64.hashCode64()) + ".flac");
        EXPECT_EQ (loaded.slots().getSlotSampleName (slot), names[slot]);
        // The slot now points at the unpacked file and not at the deleted source, so later saves
        // and loads find it on disk.
        EXPECT_EQ (loaded.slots().getSlotPath (slot), expected.getFullPathName());
        EXPECT_TRUE (expected.existsAsFile());
        // The size equals that of the decoded entry, which is what a later load goes by when it
        // decides whether the file can be reused.
        EXPECT_EQ (expected.getSize(), (juce::int64) flacOf (base64).getSize());
        // 24-bit storage: within one step of the original samples.
        EXPECT_LE (persisttest::largestDifference (loaded.slots().audio (slot).sample, original.slots().audio (slot).sample),
                   1.0f / 8388608.0f);
        EXPECT_EQ (loaded.slots().audio (slot).sampleRate, original.slots().audio (slot).sampleRate);
    }
    // One file per restored slot, with no temporary files left beside them.
    EXPECT_EQ (filesIn (ingredients (loaded)).size(), 3);

    // A second restore finds the unpacked files by name and size and does not write them again:
    // overwrite one with zeros of the same size; it stays that way.
    const juce::File sub (loaded.slots().getSlotPath (0));
    juce::MemoryBlock zeros ((size_t) sub.getSize(), true);
    ASSERT_TRUE (sub.replaceWithData (zeros.getData(), zeros.getSize()));
    OrrinthProcessor again;
    ASSERT_TRUE (again.loadFormula (file));
    // The same path comes back although the contents were replaced, because a matching name and
    // size is all that reuse asks for.
    EXPECT_EQ (again.slots().getSlotPath (0), sub.getFullPathName());
    juce::MemoryBlock after;
    sub.loadFileAsData (after);
    EXPECT_EQ (after, zeros);
    // Still three files: the second load did not unpack another copy under a different name
    // either.
    EXPECT_EQ (filesIn (ingredients (loaded)).size(), 3);

    // Saving never carries the stored audio into the host blob or the live state.
    juce::MemoryBlock blob;
    // This processor was restored from EMBED, so it is the case where the stored audio would show
    // up in the state if loading kept the element.
    loaded.getStateInformation (blob);
    EXPECT_FALSE (persisttest::treeOfBlob (blob).getChildWithName ("EMBED").isValid());
    EXPECT_FALSE (loaded.parameterTree().state.getChildWithName ("EMBED").isValid());
}

// The blocks build on one another and must stay in this order. The first needs all three sources
// intact, the second spoils one of them, the third deletes them all, and the fourth relies on them
// being gone. The saved formula file itself stays unchanged throughout.
TEST (Formula, StoredAudioRules)
{
    ThreeSlots slots;
    OrrinthProcessor original;
    slots.applyTo (original);
    const auto file = slots.tmp.file ("Kick.kickformula");
    ASSERT_TRUE (original.saveFormula (file));

    {
        SCOPED_TRACE ("a slot stored without a path is named after its number");
        // Only slot 2 loses its path; slots 0 and 1 still load from their files and unpack
        // nothing.
        const auto noPath = editedFormula (file, slots.tmp.file ("nopath.kickformula"),
                                           [] (juce::XmlElement& x) { x.getChildByName ("SAMPLES")->setAttribute ("slot2", ""); });
        OrrinthProcessor p;
        ASSERT_TRUE (p.loadFormula (noPath));
        // With no path to take a name from, the slot number is used, counted from one: slot 2
        // becomes "ingredient 3".
        EXPECT_EQ (p.slots().getSlotSampleName (2), "ingredient 3");
        // The hash can be taken from the unedited file, since the edit touched SAMPLES and left
        // EMBED as it was.
        const auto base64 = xmlOf (file)->getChildByName ("EMBED")->getStringAttribute ("slot2");
        EXPECT_EQ (juce::File (p.slots().getSlotPath (2)), ingredients (p).getChildFile ("ingredient 3_" + juce::String::toHexString (base64.hashCode64()) + ".flac"));
        ingredients (p).deleteRecursively();
    }
    {
        SCOPED_TRACE ("a source file that exists but cannot be read: stored audio, stored path, nothing unpacked");
        // The file stays in place under its old name but no longer decodes, which is a different
        // case from a missing file.
        ASSERT_TRUE (slots.body.replaceWithText ("no longer audio"));
        OrrinthProcessor p;
        ingredients (p).deleteRecursively();
        ASSERT_TRUE (p.loadFormula (file));
        EXPECT_EQ (p.slots().getSlotSampleName (1), "Body");
        EXPECT_EQ (p.slots().getSlotPath (1), slots.body.getFullPathName());
        // The length matches the original recording, so the audio must have come from the formula
        // and not from the spoiled file.
        EXPECT_EQ (p.slots().audio (1).sample.getNumSamples(), original.slots().audio (1).sample.getNumSamples());
        EXPECT_FALSE (ingredients (p).exists());
    }
    {
        SCOPED_TRACE ("an Ingredients folder that cannot be made: the sample still plays from memory");
        slots.deleteSources();
        OrrinthProcessor p;
        ingredients (p).deleteRecursively();
        // The parent has to exist before a file can be put there, and it may not if nothing has
        // been unpacked yet.
        ASSERT_TRUE (ingredients (p).getParentDirectory().createDirectory());
        // An ordinary file under the folder's own name keeps the folder from being created.
        ASSERT_TRUE (ingredients (p).replaceWithText ("in the way"));
        ASSERT_TRUE (p.loadFormula (file));
        EXPECT_EQ (p.slots().countMissingSlots(), 0);
        // As nothing could be unpacked, the slot keeps the path stored in the formula instead of
        // naming a file that does not exist.
        EXPECT_EQ (p.slots().getSlotPath (0), slots.sub.getFullPathName());
        EXPECT_EQ (p.slots().audio (0).sample.getNumSamples(), original.slots().audio (0).sample.getNumSamples());
        // Removes the blocking file; otherwise createDirectory in the next block would fail.
        ingredients (p).deleteFile();
    }
    {
        SCOPED_TRACE ("the disk fills up while unpacking: no short file is left to be named later");
        OrrinthProcessor p;
        ingredients (p).deleteRecursively();
        ASSERT_TRUE (ingredients (p).createDirectory());
        {
            // Held in its own braces so that the limit covers the load alone and has ended before
            // the results are checked.
            const persisttest::FileSizeLimit limit (256);
            ASSERT_TRUE (p.loadFormula (file));
        }
        EXPECT_EQ (p.slots().countMissingSlots(), 0);
        // A failed unpacking leaves the paths as they were stored, in slot order.
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ (p.slots().getSlotPath (slot), (juce::StringArray { slots.sub.getFullPathName(), slots.body.getFullPathName(),
                                                                  slots.click.getFullPathName() })[slot]);
        EXPECT_EQ (p.slots().audio (0).sample.getNumSamples(), original.slots().audio (0).sample.getNumSamples());
        // A short file left here would carry the right name for a later load to come across, so
        // the folder has to be empty and not merely lack complete files.
        EXPECT_TRUE (filesIn (ingredients (p)).isEmpty()); // hidden temporary files included
    }
}

TEST (Formula, MissingSamplesAreCountedInTheLoadMessage)
{
    // The name shown is the file name without folder or extension. It appears only when nothing is
    // missing; the next two lines cover the singular and the plural wording.
    EXPECT_EQ (formula::loadedMessage (juce::File ("/x/Deep One.kickformula"), 0), "formula loaded: Deep One");
    EXPECT_EQ (formula::loadedMessage (juce::File ("/x/a.kickformula"), 1), "(!) formula loaded; 1 sample is missing, click the slot to find it");
    EXPECT_EQ (formula::loadedMessage (juce::File ("/x/a.kickformula"), 2), "(!) formula loaded; 2 samples are missing, click the slot to find it");

    ThreeSlots slots;
    OrrinthProcessor original;
    slots.applyTo (original);
    // Slots 0 to 4 are active, which puts slot 3 inside the count and slot 7 outside it.
    original.setActiveSlots (5);
    original.slots().markSlotMissing (3, "/gone/tom.wav"); // counted
    original.slots().markSlotMissing (7, "/gone/ride.wav"); // above the count: not counted
    const auto file = slots.tmp.file ("Kick.kickformula");
    ASSERT_TRUE (original.saveFormula (file));
    slots.deleteSources();

    // Damage the stored audio of slots 1 and 2 in two ways: not Base64, and Base64 of not-FLAC.
    const auto damaged = editedFormula (file, slots.tmp.file ("damaged.kickformula"), [] (juce::XmlElement& x)
    {
        auto* embed = x.getChildByName ("EMBED");
        // The @ sign is not in the Base64 alphabet, so this entry fails at decoding, before any
        // FLAC is looked at.
        embed->setAttribute ("slot1", "@@@ not base64 @@@");
        auto flac = flacOf (embed->getStringAttribute ("slot2"));
        // Changes bytes 0, 3, 6 and so on. A FLAC stream starts with "fLaC", and its first byte
        // turns from 0x66 into 0x3c. Encoding the result again keeps it valid Base64, so the
        // failure comes one stage later than in slot 1.
        for (size_t i = 0; i < flac.getSize(); i += 3)
            flac[i] = (char) (flac[i] ^ 0x5a); // the stream marker and header are gone
        embed->setAttribute ("slot2", juce::Base64::toBase64 (flac.getData(), flac.getSize()));
    });

    OrrinthProcessor p;
    ASSERT_TRUE (p.loadFormula (damaged));
    EXPECT_TRUE (p.slots().getSlotSampleName (0).isNotEmpty()); // restored as much as it can
    EXPECT_TRUE (p.slots().isSlotMissing (1));
    EXPECT_TRUE (p.slots().isSlotMissing (2));
    EXPECT_TRUE (p.slots().isSlotMissing (3));
    EXPECT_TRUE (p.slots().isSlotMissing (7));
    // A missing slot keeps its stored path, so the recipe still records which file belongs there.
    EXPECT_EQ (p.slots().getSlotPath (1), slots.body.getFullPathName());
    // Slots 1 and 2 could not be restored and slot 3 was missing when saved. Slot 7 is missing too
    // but lies above the five active slots, so the count is 3 and not 4.
    EXPECT_EQ (p.slots().countMissingSlots(), 3);
    EXPECT_EQ (formula::loadedMessage (damaged, p.slots().countMissingSlots()), "(!) formula loaded; 3 samples are missing, click the slot to find it");

    OrrinthProcessor one;
    // Starts again from the undamaged formula: slot 2 is restored from its stored audio, while
    // slot 1 has neither a file nor an entry. With four active slots, slot 3 is still the last one
    // counted.
    const auto oneMissing = editedFormula (file, slots.tmp.file ("one.kickformula"), [] (juce::XmlElement& x)
                                           { x.setAttribute ("activeSlots", 4); x.getChildByName ("EMBED")->removeAttribute ("slot1"); });
    ASSERT_TRUE (one.loadFormula (oneMissing));
    EXPECT_EQ (one.slots().countMissingSlots(), 2); // slot 1 and slot 3
}

TEST (Formula, WhatIsNotAFormulaChangesNothing)
{
    ThreeSlots slots;
    OrrinthProcessor p;
    slots.applyTo (p);
    // Taken after the slots are filled, so a rejected file that cleared or partly replaced the
    // recipe would be noticed.
    const auto before = RecipeSnapshot::of (p);
    const auto good = slots.tmp.file ("good.kickformula");
    ASSERT_TRUE (p.saveFormula (good));
    const auto goodText = good.loadFileAsString();

    // Writes a text file into the temporary folder and returns it, so the list below can be built
    // in place. Using a name twice overwrites the earlier file.
    const auto write = [&] (const char* name, const juce::String& text)
    {
        const auto f = slots.tmp.file (name);
        f.replaceWithText (text);
        return f;
    };
    // Two ways for a small file to cost a lot: nesting 100000 levels deep, which would use up the
    // stack of a parser that recurses per element, and 20000 siblings on one level.
    const auto deep = juce::String::repeatedString ("<PARAMS>", 100000);
    const auto manyElements = "<PARAMS>" + juce::String::repeatedString ("<PARAM id=\"x\" value=\"1\"/>", 20000) + "</PARAMS>";

    // A close tag ending in broken UTF-8: the parser would step past the end of the text.
    const auto brokenUtf8 = slots.tmp.file ("broken utf8.kickformula");
    // The length is given explicitly: 26 characters up to and including "</", then three 0xff
    // bytes, 29 in all. Writing raw data keeps those bytes as they are, which passing them through
    // a juce::String would not promise.
    brokenUtf8.replaceWithData ("<PARAMS activeSlots=\"5\"></\xff\xff\xff", 29);

    // The cases range from paths that are no regular file to markup that must be refused. In the
    // entities case &c; would grow to 8 * 8 * 10 = 640 letters. The last two edits depend on the
    // literal text they replace: if a save stopped writing it, the formula would stay intact,
    // load, and fail the test instead of passing unnoticed.
    const std::vector<juce::File> notFormulas {
        slots.tmp.file ("does not exist.kickformula"),
        slots.tmp.dir,
        write ("empty.kickformula", ""),
        write ("text.kickformula", "just some words, no markup at all"),
        write ("wrongroot.kickformula", "<?xml version=\"1.0\"?>\n<RECIPE activeSlots=\"5\"><PARAM id=\"tune0\" value=\"3\"/></RECIPE>"),
        write ("unclosed.kickformula", goodText.substring (0, goodText.length() / 2)),
        write ("entities.kickformula", "<?xml version=\"1.0\"?><!DOCTYPE PARAMS [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><PARAMS activeSlots=\"&c;\"/>"),
        write ("external.kickformula", "<?xml version=\"1.0\"?><!DOCTYPE PARAMS SYSTEM \"/etc/passwd\"><PARAMS/>"),
        write ("deep.kickformula", deep),
        write ("many.kickformula", manyElements),
        brokenUtf8,
        // Markup no save writes, the kind the framework's parser can loop on forever (a reproducer is in
        // fuzz/crashes/formula): a declaration opened inside a tag, or one after the root element.
        write ("declaration in a tag.kickformula", goodText.replaceFirstOccurrenceOf ("value=\"0.0\"/>", "value=\"0.0\"/<?xml version=\"1.0\"?>!")),
        write ("late declaration.kickformula", goodText.replaceFirstOccurrenceOf ("</PARAMS>", "<?xml version=\"1.0\"?></PARAMS>")),
        juce::File ("/dev/zero"),
    };
    for (const auto& f : notFormulas)
    {
        SCOPED_TRACE (f.getFullPathName());
        EXPECT_FALSE (p.loadFormula (f));
        // Checks the reader on its own as well, so the refusal has to happen while reading the
        // file and not later, when the tree is applied.
        EXPECT_FALSE (persistence::readFormulaTree (f).isValid());
        // Stops at the first file that changes the recipe, because the comparisons after it would
        // all fail for the same reason.
        ASSERT_EQ (RecipeSnapshot::of (p), before);
    }
    EXPECT_EQ (formula::rejectedMessage(), "(!) that flask was empty, not a valid formula");

    // Randomly damaged formulas: each either loads (restoring what it can) or changes nothing.
    juce::Random random (99);
    for (int round = 0; round < 60; ++round)
    {
        auto text = goodText;
        // The upper end of the range is exclusive, so one to five characters are replaced per
        // round.
        for (int flips = random.nextInt ({ 1, 6 }); --flips >= 0;)
        {
            const auto at = random.nextInt (text.length());
            // Puts in one printable ASCII character, codes 32 to 126, in place of another, so the
            // text keeps its length.
            text = text.substring (0, at) + juce::String::charToString ((juce::juce_wchar) random.nextInt ({ 32, 127 })) + text.substring (at + 1);
        }
        const auto f = write ("noisy.kickformula", text);
        OrrinthProcessor fresh;
        // The result is ignored because either answer is allowed; what counts is the state of the
        // processor afterwards.
        fresh.loadFormula (f);
        ASSERT_TRUE (persisttest::isSane (fresh)) << round;
    }
}

// A formula far larger than any save could write (the stored audio stops at 32 MiB of FLAC,
// some 43 MiB of Base64) is refused by its size before a byte of it is read. The files here
// are a valid formula followed by a sparse hole: at exactly the limit the same file loads.
TEST (Formula, FilesBeyondTheSizeLimitAreRefusedUnread)
{
    ThreeSlots slots;
    OrrinthProcessor p;
    slots.applyTo (p);
    const auto before = RecipeSnapshot::of (p);

    OrrinthProcessor other;
    // Six slots serve as the mark of this formula: p is never set to that count here, so finding
    // it at the end shows that the load took effect.
    other.setActiveSlots (6);
    const auto padded = [&] (const char* name, juce::int64 size)
    {
        const auto f = slots.tmp.file (name);
        EXPECT_TRUE (other.saveFormula (f));
        // Extending a file this way fills it with zero bytes without storing them, so even the
        // largest case takes hardly any disk space.
        EXPECT_EQ (truncate (f.getFullPathName().toRawUTF8(), (off_t) size), 0);
        return f;
    };
    // One byte past the limit, the smallest size that must be refused.
    const auto overLimit = padded ("over.kickformula", persistence::mostFormulaBytes + 1);
    // The cast comes before the shift because 1 << 40 does not fit in an int.
    const auto terabyte = padded ("terabyte.kickformula", (juce::int64) 1 << 40); // read, it would take all memory
    const auto link = slots.tmp.file ("link.kickformula");
    // The link itself is tiny, so the check has to measure the file it points to.
    ASSERT_TRUE (terabyte.createSymbolicLink (link, true));
    const auto pipe = slots.tmp.file ("pipe.kickformula");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0); // opened, it would block: no writer

    // The pipe and /dev/zero have no meaningful length to compare with the limit, so they must be
    // refused for not being regular files.
    for (const auto& f : { overLimit, terabyte, link, pipe, juce::File ("/dev/zero") })
    {
        SCOPED_TRACE (f.getFileName());
        EXPECT_FALSE (p.loadFormula (f));
        ASSERT_EQ (RecipeSnapshot::of (p), before);
    }

    // Shortens the same file by one byte to exactly the limit. The trailing zeros are still there
    // and must not stop the formula from loading.
    ASSERT_EQ (truncate (overLimit.getFullPathName().toRawUTF8(), (off_t) persistence::mostFormulaBytes), 0);
    EXPECT_TRUE (p.loadFormula (overLimit));
    EXPECT_EQ (p.getActiveSlots(), 6);
}

// Stored FLAC whose header survives but whose frames are damaged: each restore either installs
// something or falls back to the missing rule; none crashes or hangs.
TEST (Formula, DamagedFlacFramesNeverCrashTheRestore)
{
    const auto flac = persistence::encodeFlac24 (testaudio::decayingSine (2, 22050, 44100.0, 80.0), 44100.0);
    // Makes sure there are plenty of bytes beyond the header for the damage to land in.
    ASSERT_GT (flac.getSize(), 200u);
    juce::Random random (31337);
    for (int round = 0; round < 120; ++round)
    {
        auto damaged = flac;
        // Every third round also shortens the data, to at least 4 bytes and always less than the
        // full length.
        if (round % 3 == 0)
            damaged.setSize ((size_t) random.nextInt ({ 4, (int) flac.getSize() })); // cut short
        // Keeps the range below from being empty after a hard cut. With 10 bytes left, this gives
        // 9 and the range { 9, 10 } holds just byte 9; with a longer block, damage starts at byte
        // 42.
        const auto firstFrame = juce::jmin ((int) damaged.getSize() - 1, 42);
        for (int flips = random.nextInt ({ 1, 40 }); --flips >= 0;)
            damaged[(size_t) random.nextInt ({ firstFrame, (int) damaged.getSize() })] = (char) random.nextInt (256);

        OrrinthProcessor p;
        const auto loaded = persistence::loadEmbeddedSample (p.slots(), 1, juce::Base64::toBase64 (damaged.getData(), damaged.getSize()), {});
        // The return value and the slot must agree: true means a named sample is installed, false
        // means the slot was left without one.
        EXPECT_EQ (loaded, p.slots().getSlotSampleName (1).isNotEmpty()) << round;
        if (loaded)
        {
            // Damaged frames must not produce a huge sample. The bound is twenty times the 22050
            // passed to the generator.
            EXPECT_LE (p.slots().audio (1).sample.getNumSamples(), 441000) << round;
        }
    }
}

TEST (Formula, StoredPathsCannotWriteOutsideTheIngredientsFolder)
{
    ThreeSlots slots;
    OrrinthProcessor original;
    slots.applyTo (original);
    const auto file = slots.tmp.file ("Kick.kickformula");
    ASSERT_TRUE (original.saveFormula (file));
    const auto outside = slots.tmp.dir.getChildFile ("outside");
    // The folder has to exist so that the first path below leads through a real directory, and so
    // that a file written there by mistake would have somewhere to land.
    ASSERT_TRUE (outside.createDirectory());

    // The names taken from these paths contain, in turn, parent steps, backslashes, control
    // characters, nothing but dots before the extension, far too many characters, and no file name
    // at all.
    const juce::StringArray hostile {
        outside.getFullPathName() + "/../../../../../../tmp/evil.wav",
        "/gone/..\\..\\..\\evil.wav",
        "/gone/line\nbreak\ttab.wav",
        "/gone/...wav",
        "/gone/" + juce::String::repeatedString ("x", 400) + ".wav",
        "/",
    };
    for (const auto& path : hostile)
    {
        SCOPED_TRACE (path.quoted());
        // Only the path of slot 0 changes. The other two slots still find their sources, so slot 0
        // is the one that has to be unpacked.
        const auto f = editedFormula (file, slots.tmp.file ("hostile.kickformula"),
                                      [&] (juce::XmlElement& x) { x.getChildByName ("SAMPLES")->setAttribute ("slot0", path); });
        OrrinthProcessor p;
        ASSERT_TRUE (p.loadFormula (f));
        const juce::File unpacked (p.slots().getSlotPath (0));
        // Whatever the stored path says, the unpacked file must sit directly in the folder, not in
        // a subfolder of it.
        EXPECT_EQ (unpacked.getParentDirectory(), ingredients (p));
        EXPECT_TRUE (unpacked.existsAsFile());
        // A leading dot would hide the file from the user on Unix systems.
        EXPECT_FALSE (unpacked.getFileName().startsWithChar ('.'));
        EXPECT_FALSE (unpacked.getFileName().containsAnyOf ("/\\\n\t"));
        // The bound covers the whole name with hash and extension, so the name of 400 letters has
        // to be shortened before those are added.
        EXPECT_LT (unpacked.getFileName().length(), 160);
        EXPECT_TRUE (filesIn (outside).isEmpty());
        // Starts the next path with an empty folder, so a file unpacked for this one cannot make
        // it pass.
        ingredients (p).deleteRecursively();
    }
    EXPECT_FALSE (juce::File ("/tmp/evil.wav").exists());
    EXPECT_EQ (persistence::ingredientFileName ("Sub Drop", "QUJD"),
               "Sub Drop_" + juce::String::toHexString (juce::String ("QUJD").hashCode64()) + ".flac");
}

TEST (Formula, SaveDialogForcesTheExtensionAndNamesTheChosenFile)
{
    struct Case { const char* chosen; const char* written; const char* message; };
    for (const auto& c : { Case { "/f/Kick.v2", "/f/Kick.kickformula", "formula sealed: Kick" },
                           Case { "/f/Deep", "/f/Deep.kickformula", "formula sealed: Deep" },
                           Case { "/f/Boom.kickformula", "/f/Boom.kickformula", "formula sealed: Boom" } })
    {
        // The text after the last dot counts as an extension and is replaced, so "Kick.v2" loses
        // its "v2". The message is built from the chosen file and must show the same name as the
        // written one.
        EXPECT_EQ (formula::targetFor (juce::File (c.chosen)).getFullPathName(), c.written);
        EXPECT_EQ (formula::sealedMessage (juce::File (c.chosen)), c.message);
    }
    EXPECT_EQ (formula::writeFailedMessage(), "(!) could not write the formula file");
    EXPECT_EQ (formula::defaultFolder(), juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Documents/Orrinth"));
    EXPECT_STREQ (formula::suggestedName, "MyKick.kickformula");

    OrrinthProcessor p;
    // Folders cannot be created under /proc, so this save has to fail, and it must report that by
    // returning false.
    EXPECT_FALSE (p.saveFormula (juce::File ("/proc/no/such/folder/x.kickformula")));
}

// The name SAVE FORMULA offers: the recipe's formula name, else a new one the folder lacks.
TEST (Formula, SaveDialogSuggestsTheRecipesNameOrANewOne)
{
    testaudio::TempFolder tmp;
    const struct { const char* formulaName; std::initializer_list<const char*> taken; const char* offered; } cases[] {
        { "Deep Thump", {}, "Deep Thump.kickformula" },
        { "Deep Thump", { "Deep Thump.kickformula" }, "Deep Thump.kickformula" }, // its own file, saved again
        { "Kick.v2", {}, "Kick.v2.kickformula" },
        { "", {}, "MyKick.kickformula" },
        { "", { "MyKick.kickformula", "MyKick 2.kickformula" }, "MyKick 3.kickformula" },
    };
    for (const auto& c : cases)
    {
        // Gives each case a folder of its own, so the files taken in one row do not affect the
        // name offered in the next.
        const auto folder = tmp.dir.getNonexistentChildFile ("formulas", {});
        ASSERT_TRUE (folder.createDirectory());
        for (const auto* name : c.taken)
            ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("x"));
        // A recipe that has a name gets it back even if the file exists, and "Kick.v2" keeps its
        // dot because the extension is added, not swapped. Only a recipe without a name moves on
        // to a free one: with "MyKick" and "MyKick 2" taken, the offer is "MyKick 3".
        EXPECT_EQ (formula::suggestedFile (folder, c.formulaName), folder.getChildFile (c.offered));
    }
}
