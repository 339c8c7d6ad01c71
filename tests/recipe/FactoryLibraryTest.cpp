// The factory formulas and the formula lists: every factory formula loads, cooks and passes the
// kick's analysis rules; the lists say what they cannot show; a preview is the cook's very kick
// and leaves the live recipe alone.
#include "FactoryFolder.h"
#include "PersistenceTestSupport.h"
#include "TempHome.h"
#include "analysis/OnsetDetection.h"
#include "analysis/PitchDetection.h"
#include "library/FormulaLibrary.h"
#include "library/FormulaPreview.h"
#include "persistence/Folders.h"
#include "persistence/FormulaText.h"

#include <gtest/gtest.h>

using factorytest::FactoryAt;
using persisttest::RecipeSnapshot;

// Every factory formula is made of generated layers only, loads with nothing missing, cooks,
// and its kick starts at once, has its fundamental in the kick's range, carries no DC, fades
// to nothing at its cut-off and peaks no higher than the cook's ceiling.
TEST (FactoryLibrary, EveryFormulaLoadsCooksAndPassesTheKickRules)
{
    const FactoryAt at (factorytest::built);
    const auto listing = library::list (library::factoryFolder());
    ASSERT_TRUE (listing.problem.isEmpty()) << listing.problem;
    ASSERT_GE (listing.entries.size(), 24u);
    std::set<juce::String> styles;

    for (const auto& entry : listing.entries)
    {
        SCOPED_TRACE ((entry.style + "/" + entry.name).toStdString());
        EXPECT_TRUE (entry.loads()) << entry.problem;
        EXPECT_GE (entry.description.length(), 20) << "the list says nothing of its character";
        styles.insert (entry.style);

        OrrinthProcessor p;
        p.prepareToPlay (48000.0, 512);
        ASSERT_TRUE (p.loadFormula (entry.file));
        EXPECT_EQ (p.slots().countMissingSlots(), 0);
        int layers = 0;
        for (int slot = 0; slot < p.getActiveSlots(); ++slot)
            if (p.slots().holdsSample (slot))
            {
                ++layers;
                EXPECT_TRUE (p.generatorOf (slot).has_value()) << "slot " << slot << " is not a generated layer";
            }
        EXPECT_GE (layers, 2);

        ASSERT_TRUE (p.cook());
        const auto kick = persisttest::readAudio (juce::File (p.cooked().elixirPath()));
        const auto& audio = kick.audio;
        const auto n = audio.getNumSamples();
        ASSERT_GT (n, 0);

        EXPECT_LE (detectOnset (audio), (int) (0.003 * kick.rate)) << "onset";
        SlotAnalysis found;
        detectPitch (audio, kick.rate, detectOnset (audio), found);
        EXPECT_GE (found.pitchHz, 35.0);
        EXPECT_LE (found.pitchHz, 90.0);

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            double sum = 0.0;
            for (int i = 0; i < n; ++i)
                sum += audio.getSample (ch, i);
            EXPECT_LT (std::abs (sum / n), 0.002) << "DC";
            // The last millisecond is all but silent: no click where the kick is cut.
            EXPECT_LT (audio.getMagnitude (ch, n - (int) (0.001 * kick.rate), (int) (0.001 * kick.rate)), 0.01f) << "cut-off";
        }
        // Level-matched by loudness, so the louder-looking kicks sit below the cook's ceiling.
        EXPECT_LE (audio.getMagnitude (0, n), 0.951f) << "peak";
        EXPECT_GE (audio.getMagnitude (0, n), 0.1f) << "peak";
    }
    EXPECT_GE (styles.size(), 8u);
}

// The first run of a new user: the build's install step into an empty home, then the formula
// list as the installed plug-in and the build's programs find it (nothing named by the
// environment, nothing beside the test program): every factory formula is there.
TEST (FactoryLibrary, TheUserInstallPutsTheFactoryWhereTheInstrumentLooks)
{
    const TempHome home;
    juce::ChildProcess install;
    ASSERT_TRUE (install.start (juce::StringArray { "bash", ORRINTH_INSTALL_SCRIPT, ORRINTH_BUILD_ROOT }));
    const auto output = install.readAllProcessOutput();
    ASSERT_EQ (install.getExitCode(), 0u) << output;
    EXPECT_TRUE (home.dir.getChildFile (".vst3/Orrinth.vst3").isDirectory());
    EXPECT_TRUE (home.dir.getChildFile (".lv2/Orrinth.lv2").isDirectory());

    const auto folder = library::factoryFolder();
    const auto installed = library::list (folder);
    EXPECT_EQ (folder.getFullPathName(), home.dir.getChildFile (".local/share/orrinth/formulas").getFullPathName());
    EXPECT_TRUE (installed.problem.isEmpty()) << installed.problem;
    const auto built = library::list (factorytest::built);
    ASSERT_GE (built.entries.size(), 24u);
    ASSERT_EQ (installed.entries.size(), built.entries.size());
    for (size_t i = 0; i < built.entries.size(); ++i)
    {
        EXPECT_EQ (installed.entries[i].style + "/" + installed.entries[i].name, built.entries[i].style + "/" + built.entries[i].name);
        EXPECT_TRUE (installed.entries[i].loads()) << installed.entries[i].problem;
    }
}

// A missing factory folder and a user folder holding broken files: the lists say so, each
// broken file with its reason, and nothing is loaded from them.
TEST (FactoryLibrary, ListsSayWhatTheyCannotShow)
{
    testaudio::TempFolder tmp;
    const auto missing = library::list (tmp.file ("nowhere"));
    EXPECT_TRUE (missing.entries.empty());
    EXPECT_TRUE (missing.problem.contains ("no formulas at")) << missing.problem;

    const auto user = tmp.file ("User");
    (user.getChildFile ("Mine")).createDirectory();
    ASSERT_TRUE (juce::File (factorytest::built.getChildFile ("Techno/Warehouse.kickformula")).copyFileTo (user.getChildFile ("Mine/Good.kickformula")));
    user.getChildFile ("Empty.kickformula").create();
    user.getChildFile ("Cut.kickformula").replaceWithText ("<?xml version=\"1.0\"?>\n<PARAMS activeSlots=\"3\"><PARAM id=");
    user.getChildFile ("Stranger.kickformula").replaceWithText ("<?xml version=\"1.0\"?>\n<SONG/>");
    user.getChildFile ("notes.txt").replaceWithText ("not listed");

    const auto listing = library::list (user);
    EXPECT_TRUE (listing.problem.isEmpty());
    std::map<juce::String, juce::String> problems;
    for (const auto& e : listing.entries)
        problems[e.style + "/" + e.name] = e.problem;
    const std::map<juce::String, juce::String> expected { { "/Cut", "cut short" }, { "/Empty", "empty file" },
                                                          { "/Stranger", "not a formula" }, { "Mine/Good", "" } };
    EXPECT_EQ (problems, expected);

    // A file the list calls broken changes nothing when loaded anyway.
    OrrinthProcessor p;
    const auto before = RecipeSnapshot::of (p);
    EXPECT_FALSE (p.loadFormula (user.getChildFile ("Cut.kickformula")));
    EXPECT_EQ (RecipeSnapshot::of (p), before);
}

// A formula keeps the words its maker gave it, as one tidy line, and the list reads them from
// the file's first bytes; they belong to the file: loading leaves them out of the recipe, so
// the host state and a later save never carry another kick's words.
TEST (FactoryLibrary, ADescriptionIsTheFilesOwnAndTheListReadsIt)
{
    testaudio::TempFolder tmp;
    const struct { const char* given; juce::String kept; } cases[] {
        { "Warm & \"deep\" <sub>,\n\ttwo   lines\x01", "Warm & \"deep\" <sub>, two lines" },
        { "   ", "" },
        { nullptr, juce::String::repeatedString ("long ", 32).substring (0, persistence::mostDescriptionChars).trimEnd() },
    };
    for (const auto& c : cases)
    {
        const auto given = c.given != nullptr ? juce::String (c.given) : juce::String::repeatedString ("long ", 200);
        SCOPED_TRACE (given.substring (0, 40).toStdString());
        OrrinthProcessor p;
        const auto file = tmp.file ("Kick.kickformula");
        ASSERT_TRUE (p.saveFormula (file, given));
        EXPECT_EQ (library::descriptionOf (file), c.kept);
        const auto listing = library::list (tmp.dir);
        ASSERT_EQ (listing.entries.size(), 1u);
        EXPECT_EQ (listing.entries[0].description, c.kept);

        OrrinthProcessor loaded;
        ASSERT_TRUE (loaded.loadFormula (file));
        EXPECT_FALSE (loaded.parameterTree().state.hasProperty (persistence::formulaDescriptionProperty));
    }
    // A file whose root's tag never closes in its first bytes, or is not a formula's: no words.
    tmp.file ("Odd.kickformula").replaceWithText ("<?xml version=\"1.0\"?>\n<PARAMS description=\"x" + juce::String::repeatedString ("y", 5000));
    EXPECT_EQ (library::descriptionOf (tmp.file ("Odd.kickformula")), "");
    tmp.file ("Song.kickformula").replaceWithText ("<?xml version=\"1.0\"?>\n<SONG description=\"a song\"/>");
    EXPECT_EQ (library::descriptionOf (tmp.file ("Song.kickformula")), "");
}

// The preview is the kick the cook would write after loading the formula, rendered without
// touching the live recipe, its history or the disk.
TEST (FactoryLibrary, PreviewIsTheCookedKickAndLeavesTheRecipeAlone)
{
    const auto file = factorytest::built.getChildFile ("House/Club Thump.kickformula");
    testaudio::TempFolder tmp;
    OrrinthProcessor p;
    p.prepareToPlay (44100.0, 512);
    ASSERT_TRUE (p.slots().loadSample (0, slottest::writeKick (tmp.file ("Mine.wav"), 0.4, 44100.0, 1, 55.0)));
    const auto before = RecipeSnapshot::of (p);
    const auto recipe = p.copyRecipe().toXmlString();
    const auto steps = p.history().size();
    const auto musicFiles = persistence::orrinthMusicFolder().findChildFiles (juce::File::findFiles, true).size();

    FormulaPreview previews;
    const auto kick = previews.render (file, 44100.0);
    ASSERT_NE (kick, nullptr);
    EXPECT_EQ (previews.render (file, 44100.0), kick); // kept for the next click
    EXPECT_EQ (RecipeSnapshot::of (p), before);
    EXPECT_EQ (p.copyRecipe().toXmlString(), recipe);
    EXPECT_EQ (p.history().size(), steps);
    EXPECT_EQ (persistence::orrinthMusicFolder().findChildFiles (juce::File::findFiles, true).size(), musicFiles);

    OrrinthProcessor q;
    q.prepareToPlay (44100.0, 512);
    ASSERT_TRUE (q.loadFormula (file));
    ExportOptions asFloat;
    asFloat.depth = ExportOptions::Depth::float32;
    ASSERT_TRUE (q.cook (asFloat));
    const auto cooked = persisttest::readAudio (juce::File (q.cooked().elixirPath()));
    EXPECT_LT (persisttest::largestDifference (*kick, cooked.audio), 1.0e-6f);

    EXPECT_EQ (previews.render (tmp.file ("Mine.wav"), 44100.0), nullptr);
}

// Where the factory is looked for, in order; the variable, when set, is the only place.
TEST (FactoryLibrary, LooksInFiveFoldersInTurnUnlessTheVariableNamesOne)
{
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    const juce::Array<juce::File> expected { program.getChildFile ("../share/orrinth/formulas"), program.getChildFile ("formulas"),
                                             juce::File ("~/.local/share/orrinth/formulas"),
                                             juce::File ("/usr/share/orrinth/formulas"), juce::File ("/usr/local/share/orrinth/formulas") };
    EXPECT_EQ (library::factorySearchPath(), expected);

    testaudio::TempFolder tmp;
    const FactoryAt at (tmp.dir);
    EXPECT_EQ (library::factorySearchPath(), juce::Array<juce::File> { tmp.dir });
    EXPECT_EQ (library::factoryFolder(), tmp.dir);
}
