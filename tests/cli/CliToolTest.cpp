/*
 * Calls cli::run directly with string streams and checks the tool command on a generated kick. The
 * JSON form is parsed for the tool's name, its changes and the phase text, and the plain form is
 * searched for the same kind of facts. Bad tool calls must return 2 and name what was wrong.
 */
#include "CliApp.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <sstream>

TEST (CliTool, FixPhaseOnRealKicksPrintsItsChangesAndThePhaseText)
{
    testaudio::TempFolder tmp;
    const auto kick = tmp.file ("kick.wav");
    ASSERT_TRUE (testaudio::writeAudioFile (kick, testaudio::decayingSine (2, 22050, 44100.0, 55.0), 44100.0));

    std::ostringstream out, err;
    // Both slots hold the same file and slot 1 is inverted, so the two kicks work against each
    // other until the tool turns pol1 back from 1 to 0.
    const auto code = cli::run ({ "tool", "fix-phase", "--json", "--load", "0=" + kick.getFullPathName(),
                                  "--load", "1=" + kick.getFullPathName(), "--set", "pol1=1" }, out, err);
    ASSERT_EQ (code, 0) << err.str();
    const auto result = juce::JSON::parse (juce::String (out.str()));
    EXPECT_EQ (result["tool"].toString(), "fix-phase");
    EXPECT_EQ (result["phase"].toString(), "phase: good");
    // Stays false if pol1 is missing from the changes, so a tool that reports nothing fails too.
    bool polarityRestored = false;
    for (const auto& change : *result["changes"].getArray())
        if (change["id"].toString() == "pol1")
            polarityRestored = (double) change["old"] == 1.0 && (double) change["new"] == 0.0;
    EXPECT_TRUE (polarityRestored) << out.str();

    // Without --json: one line per change, then the phase status.
    std::ostringstream text;
    ASSERT_EQ (cli::run ({ "tool", "carve", "--load", "0=" + kick.getFullPathName() }, text, err), 0);
    EXPECT_NE (text.str().find ("lp0"), std::string::npos) << text.str();
    EXPECT_NE (text.str().find ("phase status:"), std::string::npos);

    struct Case { juce::StringArray args; const char* mentions; };
    // When the key is left out the message names the placeholder KEY, and when it is wrong it
    // names the given text. H is not one of the twelve keys, which run from C to B.
    for (const auto& c : { Case { { "tool" }, "tool" }, Case { { "tool", "match-tune", "H" }, "H" },
                           Case { { "tool", "match-tune" }, "KEY" }, Case { { "tool", "stir" }, "stir" } })
    {
        std::ostringstream o, e;
        EXPECT_EQ (cli::run (c.args, o, e), 2) << c.args.joinIntoString (" ");
        EXPECT_NE (e.str().find (c.mentions), std::string::npos) << e.str();
    }
}
