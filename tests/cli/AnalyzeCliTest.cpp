/*
 * Runs the analyze command in process and compares its text and JSON reports with what is known
 * about two test kicks. runCli hands the arguments to cli::run with string streams, so the exit
 * code, the report and the error text can be checked apart. KickFiles supplies the inputs, a WAV
 * written on the spot and a ready-made MP3. The closing test starts the built binary instead,
 * where both streams come back as one text.
 */
#include "CliApp.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
struct CliResult
{
    int code;
    juce::String out, err;
};

CliResult runCli (const juce::StringArray& args)
{
    std::ostringstream out, err;
    const int code = cli::run (args, out, err);
    return { code, out.str(), err.str() };
}

// The same kick as WAV and as MP3, each starting 50 ms in, so the two line up in a stack.
struct KickFiles
{
    // The body runs after the members below are initialised, so kick already names its path here.
    // Half a second at 44100 Hz gives the 22050 samples the tests expect. A failed write is
    // recorded but does not stop the test.
    KickFiles() { EXPECT_TRUE (testaudio::writeAudioFile (kick, slottest::silenceThenKick (1, 0.5, 44100.0), 44100.0)); }
    // Must stay declared before kick, whose initialiser calls it.
    testaudio::TempFolder tmp;
    juce::File kick = tmp.file ("kick.wav");
    juce::File mp3 = slottest::fixture ("kick55-48k-stereo-vbr.mp3");
};
} // namespace

TEST (AnalyzeCli, ReportsEverySlotAndTheStack)
{
    KickFiles f;
    // pol1=1 is what turns the aligned pair into a clash: without it the same two files report a
    // good phase in the last test.
    const auto r = runCli ({ "analyze", "--load", "0=" + f.kick.getFullPathName(), "--load", "1=" + f.mp3.getFullPathName(),
                             "--set", "pol1=1" });
    ASSERT_EQ (r.code, 0) << r.err;
    // Both kicks last 0.500 s and slot 0 is the one named as ruling. Its 22050 samples at 44100 Hz
    // become 22050 * 48000 / 44100 = 24000 at 48 kHz.
    for (const auto* expected : { "slot 0 BASE: kick", "slot 1 CORE: kick55-48k-stereo-vbr", "slot 2 SPARK: empty",
                                  "1 ch, 44100 Hz, 22050 samples (0.500 s)", "2 ch, 48000 Hz, 24000 samples (0.500 s)",
                                  "note A0", "view window: 500.0 ms", "length-ruling slot: 0 (BASE)",
                                  "cut-off at 48 kHz: 24000.0 samples (0.500 s)",
                                  "phase: (!) PHASE CLASH: BASE x CORE are cancelling in the low end; try FIX PHASE" })
        EXPECT_TRUE (r.out.contains (expected)) << expected << "\n" << r.out;
    EXPECT_TRUE (r.out.contains ("path   " + f.mp3.getFullPathName()));
    EXPECT_TRUE (r.err.isEmpty());
}

TEST (AnalyzeCli, JsonCarriesTheSameFacts)
{
    KickFiles f;
    const auto r = runCli ({ "analyze", "--json", "--active", "4", "--load", "0=" + f.kick.getFullPathName(),
                             "--load", "6=" + f.mp3.getFullPathName(), "--set", "mute0=1", "--set", "tune6=12" });
    ASSERT_EQ (r.code, 0) << r.err;
    const auto json = juce::JSON::parse (r.out);
    // Points into json, which has to outlive it, and is null when "slots" is not an array; hence
    // the assertion before its first use.
    const auto* slots = json["slots"].getArray();
    ASSERT_NE (slots, nullptr);
    ASSERT_EQ (slots->size(), 5); // four active slots and the inactive one holding a sample

    const auto& base = slots->getReference (0);
    EXPECT_EQ (base["title"].toString(), "BASE");
    EXPECT_EQ (base["name"].toString(), "kick");
    EXPECT_FALSE ((bool) base["missing"]);
    EXPECT_EQ ((int) base["channels"], 1);
    EXPECT_EQ ((int) base["length"], 22050);
    EXPECT_NEAR ((double) base["pitchHz"], 55.0, 0.1);
    EXPECT_GT ((double) base["confidence"], 0.9);
    EXPECT_EQ (base["note"].toString(), "A0");
    EXPECT_EQ ((int) slots->getReference (1)["length"], 0);

    // Index 4 is not the slot number: slots 0 to 3 fill the first four entries and slot 6 follows
    // them.
    const auto& myrrhless = slots->getReference (4);
    EXPECT_EQ ((int) myrrhless["slot"], 6);
    EXPECT_FALSE ((bool) myrrhless["active"]);
    EXPECT_EQ (myrrhless["note"].toString(), "A1"); // tuned up an octave
    EXPECT_NEAR ((double) myrrhless["onsetMs"], 50.0, 0.5);

    // The Base is muted and slot 6 is inactive: nothing is audible.
    EXPECT_EQ ((int) json["lengthRulingSlot"], -1);
    EXPECT_EQ ((double) json["cutoffSamples48k"], 0.0);
    EXPECT_EQ (json["phase"].toString(), "");
    EXPECT_EQ ((double) json["viewWindowMs"], 500.0);
    EXPECT_EQ ((int) json["activeSlots"], 4);
}

TEST (AnalyzeCli, BareFilesGiveOnsetPitchAndNote)
{
    KickFiles f;
    const auto text = runCli ({ "analyze", f.kick.getFullPathName(), f.mp3.getFullPathName() });
    ASSERT_EQ (text.code, 0) << text.err;
    // Without trimEnd a final newline would count as an extra, empty line.
    const auto lines = juce::StringArray::fromLines (text.out.trimEnd());
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].startsWith (f.kick.getFullPathName() + ": onset "));
    EXPECT_TRUE (lines[0].contains ("pitch 55.0")) << lines[0];
    // 2403 samples at 48000 Hz are 50.06 ms, printed as 50.1.
    EXPECT_TRUE (lines[1].contains ("onset 2403 (50.1 ms)")) << lines[1];
    EXPECT_TRUE (lines[1].contains ("note A0")) << lines[1];

    const auto json = juce::JSON::parse (runCli ({ "analyze", "--json", f.mp3.getFullPathName() }).out);
    ASSERT_EQ (json.size(), 1);
    EXPECT_EQ (json[0]["file"].toString(), f.mp3.getFullPathName());
    EXPECT_EQ ((int) json[0]["length"], 24000);
    EXPECT_EQ (json[0]["note"].toString(), "A0");
}

TEST (AnalyzeCli, BadArgumentsAndUnreadableFilesFailWithOneLine)
{
    KickFiles f;
    const auto garbage = f.tmp.file ("garbage.flac");
    garbage.replaceWithText ("nothing to hear");
    struct Case { juce::StringArray args; const char* mentions; };
    // The second case puts a readable file before the missing one, and the output must still be
    // empty: no partial report precedes a failure.
    const Case cases[] {
        { { "analyze", garbage.getFullPathName() }, "garbage.flac" },
        { { "analyze", f.kick.getFullPathName(), "/no/such/kick.wav" }, "/no/such/kick.wav" },
        { { "analyze", "--load", "0=" + garbage.getFullPathName() }, "garbage.flac" },
        { { "analyze", f.kick.getFullPathName(), "--set", "tune0=2" }, "not both" },
        { { "analyze", "--frobnicate" }, "--frobnicate" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto r = runCli (c.args);
        EXPECT_NE (r.code, 0);
        EXPECT_TRUE (r.out.isEmpty()) << r.out;
        EXPECT_TRUE (r.err.contains (c.mentions)) << r.err;
        // With the trailing newline trimmed, any newline left would mean a second line of error
        // text.
        EXPECT_EQ (r.err.trimEnd().indexOfChar ('\n'), -1) << r.err;
    }
}

TEST (AnalyzeCli, RealBinaryAnalysesAStack)
{
    KickFiles f;
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { ORRINTH_CLI_BINARY, "analyze", "--load", "0=" + f.mp3.getFullPathName(),
                                                  "--load", "1=" + f.kick.getFullPathName() }));
    // Reading goes on until the child's output ends, so it comes before the wait; a child blocked
    // on a full pipe would never finish.
    const auto out = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (30000));
    EXPECT_EQ (child.getExitCode(), 0u);
    EXPECT_TRUE (out.contains ("note A0")) << out;
    EXPECT_TRUE (out.contains ("phase: phase: good")) << out;
}
