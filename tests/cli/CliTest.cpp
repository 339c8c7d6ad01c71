/*
 * Checks how the command line sets up parameters and slots, mostly through `params`, whose listing
 * shows the result of the options before it. `paramsJson` runs the command and parses the listing,
 * and `findParam` picks one entry by id. Bad input has to give a failing exit code and an error
 * that names the argument. The last test starts the built binary for help, one refusal and the
 * listing, since the others call the CLI through `runCli`.
 */
#include "CliRunner.h"
#include "TestAudio.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <sstream>

namespace
{

// A failed run is recorded but does not stop the caller, which therefore checks `isArray()` before
// using the result.
juce::var paramsJson (const juce::StringArray& extra = {})
{
    juce::StringArray args { "params", "--json" };
    args.addArray (extra);
    const auto r = runCli (args);
    EXPECT_EQ (r.code, 0) << r.err;
    return juce::JSON::parse (juce::String (r.out));
}

// `list` must be an array, because `getArray()` gives null for anything else. An id that is not
// listed gives a void var.
juce::var findParam (const juce::var& list, const juce::String& id)
{
    for (const auto& p : *list.getArray())
        if (p["id"].toString() == id)
            return p;
    return {};
}
} // namespace

TEST (Cli, ParamsJsonListsAllParametersInHostOrderAndAppliesTheRecipe)
{
    const auto list = paramsJson ({ "--set", "tune3=-2.5", "--set", "master=0.8", "--set", "rev1=1", "--active", "5" });
    ASSERT_TRUE (list.isArray());
    // The fixed positions below hold the order in place: a parameter inserted anywhere but at the
    // end would shift the ids after it. With 292 entries the last index is 291.
    ASSERT_EQ (list.size(), 292);
    EXPECT_EQ (list[0]["id"].toString(), "mix0");
    EXPECT_EQ (list[0]["name"].toString(), "Base Mix");
    EXPECT_NEAR ((double) list[0]["default"], 0.85, 1e-6);
    EXPECT_EQ (list[120]["id"].toString(), "master");
    EXPECT_EQ (list[201]["id"].toString(), "gain9");
    EXPECT_EQ (list[260]["id"].toString(), "gaterel");
    EXPECT_EQ (list[272]["id"].toString(), "out0");
    EXPECT_EQ (list[271]["id"].toString(), "rr0");
    EXPECT_EQ (list[290]["id"].toString(), "out9");
    EXPECT_EQ (list[291]["id"].toString(), "trigalign");

    // An entry carries the value as a number and as display text, so -2.5 also reads "-2.5 st" and
    // 0.8 reads "80 %". The range of -12 to 12 is what makes `tune3=13` an error further down.
    const auto tune = findParam (list, "tune3");
    EXPECT_NEAR ((double) tune["value"], -2.5, 1e-4);
    EXPECT_EQ (tune["text"].toString(), "-2.5 st");
    EXPECT_NEAR ((double) tune["min"], -12.0, 1e-6);
    EXPECT_NEAR ((double) tune["max"], 12.0, 1e-6);
    EXPECT_EQ (findParam (list, "master")["text"].toString(), "80 %");
    EXPECT_EQ (findParam (list, "rev1")["text"].toString(), "REV");
    EXPECT_FALSE ((bool) findParam (list, "strt0")["automatable"]);
}

// A toggle takes what its own listing shows: the value as a number ("1.0"), its text ("REV",
// "FWD") and on/off, in any case.
TEST (Cli, ATogglesSetTakesTheNumbersAndWordsItsListingShows)
{
    struct Case { const char* set; const char* id; double value; };
    const Case cases[] {
        { "mute0=1.0", "mute0", 1.0 }, { "mute0=0.0", "mute0", 0.0 }, { "pol2=1.00", "pol2", 1.0 },
        { "pol2=on", "pol2", 1.0 },    { "mute0=OFF", "mute0", 0.0 }, { "rev1=REV", "rev1", 1.0 },
        { "rev1=fwd", "rev1", 0.0 },   { "gate=On", "gate", 1.0 },    { "mute0=1", "mute0", 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.set);
        // The opposite value is set first and the later `--set` wins, so the tested form has to
        // change something. For "mute0=0.0" the recipe is mute0=1, then mute0=0.0; without the
        // first step an ignored option could pass on the default alone.
        const auto list = paramsJson ({ "--set", c.id + juce::String ("=") + (c.value > 0.5 ? "0" : "1"), "--set", c.set });
        ASSERT_TRUE (list.isArray());
        EXPECT_EQ ((double) findParam (list, c.id)["value"], c.value);
    }
    // A number between the two states, one outside them and a word the listing does not use are
    // all refused, each quoted in full.
    for (const auto* bad : { "mute0=0.5", "mute0=2.0", "rev1=sideways" })
    {
        const auto r = runCli ({ "params", "--set", bad });
        EXPECT_NE (r.code, 0) << bad;
        EXPECT_NE (r.err.find (bad), std::string::npos) << r.err;
    }
}

TEST (Cli, BadArgumentsGiveOneLineNamingTheArgument)
{
    struct Case { juce::StringArray args; const char* mentions; };
    // The cases cover an unknown id, values out of range or unreadable, slot 10 where the ids stop
    // at 9, a missing file, options short of a value and an unknown command.
    const Case cases[] {
        { { "params", "--set", "nope=1" }, "nope=1" },
        { { "params", "--set", "tune3=13" }, "tune3=13" },
        { { "params", "--set", "tune3=abc" }, "tune3=abc" },
        { { "params", "--set", "mute0=2" }, "mute0=2" },
        { { "params", "--set", "tune3" }, "tune3" },
        { { "params", "--load", "10=kick.wav" }, "10=kick.wav" },
        { { "params", "--load", "2=/no/such/file.wav" }, "/no/such/file.wav" },
        { { "params", "--active", "11" }, "--active 11" },
        { { "params", "--lock", "mute", "1" }, "--lock mute 1" },
        { { "params", "--lock", "tune", "x" }, "--lock tune x" },
        { { "params", "--set" }, "--set" },
        { { "params", "--bogus" }, "--bogus" },
        { { "frobnicate" }, "frobnicate" },
    };
    for (const auto& c : cases)
    {
        const auto r = runCli (c.args);
        SCOPED_TRACE (c.args.joinIntoString (" "));
        EXPECT_NE (r.code, 0);
        // A refusal leaves standard output empty, so a script reading the listing never gets half
        // of one.
        EXPECT_TRUE (r.out.empty());
        EXPECT_NE (r.err.find (c.mentions), std::string::npos) << r.err;
        EXPECT_EQ (std::count (r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST (Cli, LoadsAnAudioFileIntoASlot)
{
    testaudio::TempFolder tmp;
    // The space in the name checks that everything after `1=` is taken as one path.
    const auto wav = tmp.file ("kick one.wav");
    ASSERT_TRUE (testaudio::writeAudioFile (wav, testaudio::decayingSine (1, 4410, 44100.0, 60.0), 44100.0));
    const auto r = runCli ({ "params", "--load", "1=" + wav.getFullPathName(), "--lock", "tune", "1" });
    EXPECT_EQ (r.code, 0) << r.err;

    const auto garbage = tmp.file ("garbage.wav");
    // The extension and the first four bytes look like a WAV file, so it can be refused only by
    // trying to read the rest.
    garbage.replaceWithText ("RIFF this is not audio at all");
    const auto bad = runCli ({ "params", "--load", "0=" + garbage.getFullPathName() });
    EXPECT_NE (bad.code, 0);
    EXPECT_NE (bad.err.find ("garbage.wav"), std::string::npos);
}

TEST (Cli, RealBinaryPrintsHelpAndFailsCleanly)
{
    juce::ChildProcess help;
    ASSERT_TRUE (help.start (juce::StringArray { ORRINTH_CLI_BINARY, "--help" }));
    // Reading first empties the pipe, so the child cannot stall on a full one while the test waits
    // for it.
    const auto helpText = help.readAllProcessOutput();
    ASSERT_TRUE (help.waitForProcessToFinish (30000));
    EXPECT_EQ (help.getExitCode(), 0u);
    for (const auto* word : { "params", "--load", "--set", "--active", "--lock" })
        EXPECT_TRUE (helpText.contains (word)) << word;

    juce::ChildProcess bad;
    // Only standard error is captured, so finding the argument in the text also shows which stream
    // it was written to.
    ASSERT_TRUE (bad.start (juce::StringArray { ORRINTH_CLI_BINARY, "params", "--set", "tune3=99" }, juce::ChildProcess::wantStdErr));
    const auto errText = bad.readAllProcessOutput();
    ASSERT_TRUE (bad.waitForProcessToFinish (30000));
    EXPECT_NE (bad.getExitCode(), 0u);
    EXPECT_TRUE (errText.contains ("tune3=99")) << errText;

    juce::ChildProcess json;
    ASSERT_TRUE (json.start (juce::StringArray { ORRINTH_CLI_BINARY, "params", "--json" }));
    // The same count as the in-process listing, so both offer the same number of parameters.
    EXPECT_EQ (juce::JSON::parse (json.readAllProcessOutput()).size(), 292);
}
