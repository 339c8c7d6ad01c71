// `orrinth-cli render --outputs DIR`: each slot routed OWN or BOTH as a file of its own beside
// the main mix, and `--set outN=...` through the parameter road.
#include "CliRunner.h"
#include "PersistenceTestSupport.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioBuffer<float> readWav (const juce::File& f) { return persisttest::readAudio (f).audio; }

struct Stack
{
    testaudio::TempFolder tmp;
    juce::StringArray loads;

    Stack()
    {
        const auto sub = slottest::writeKick (tmp.file ("Sub.wav"), 0.5, 44100.0, 1, 50.0);
        const auto body = slottest::writeKick (tmp.file ("Body.flac"), 0.3, 48000.0, 2, 140.0);
        const auto click = slottest::writeKick (tmp.file ("Click.wav"), 0.1, 44100.0, 1, 900.0);
        loads = { "--load", "0=" + sub.getFullPathName(), "--load", "1=" + body.getFullPathName(), "--load",
                  "2=" + click.getFullPathName(), "--notes", "100:127,9000:90", "--seconds", "1" };
    }

    CliResult render (const juce::StringArray& more, const juce::File& output)
    {
        juce::StringArray args { "render" };
        args.addArray (loads);
        args.addArray (more);
        args.addArray ({ "-o", output.getFullPathName() });
        return runCli (args);
    }
};

// How far the whole stack is from the main mix plus, when given, one slot's own output.
double differenceOf (const juce::AudioBuffer<float>& whole, const juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* own)
{
    double sum = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < whole.getNumSamples(); ++i)
            sum += std::abs (whole.getSample (c, i) - main.getSample (c, i) - (own != nullptr ? own->getSample (c, i) : 0.0f));
    return sum;
}
} // namespace

// The Core OWN (by word) and the Spark BOTH (by number): DIR holds CORE.wav and SPARK.wav and
// nothing else, the main mix lacks the Core, and the main mix with the Core's file is the
// stack every slot on MAIN plays.
TEST (CliOutputs, RenderWritesEachRoutedSlotBesideTheMainMix)
{
    Stack stack;
    const auto whole = stack.tmp.file ("whole.wav"), main = stack.tmp.file ("main.wav"), dir = stack.tmp.file ("outs");
    const auto plain = stack.render ({}, whole);
    ASSERT_EQ (plain.code, 0) << plain.err;
    const auto routed = stack.render ({ "--set", "out1=own", "--set", "out2=2", "--outputs", dir.getFullPathName() }, main);
    ASSERT_EQ (routed.code, 0) << routed.err;
    EXPECT_NE (routed.out.find ("CORE.wav"), std::string::npos) << routed.out;

    juce::StringArray names;
    for (const auto& f : dir.findChildFiles (juce::File::findFiles, false))
        names.add (f.getFileName());
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "CORE.wav", "SPARK.wav" }));

    const auto wholeMix = readWav (whole), mainMix = readWav (main), core = readWav (dir.getChildFile ("CORE.wav")),
               spark = readWav (dir.getChildFile ("SPARK.wav"));
    ASSERT_EQ (mainMix.getNumSamples(), wholeMix.getNumSamples());
    ASSERT_EQ (mainMix.getNumChannels(), 2);
    ASSERT_EQ (core.getNumChannels(), 2);
    ASSERT_EQ (spark.getNumChannels(), 2);
    ASSERT_EQ (core.getNumSamples(), wholeMix.getNumSamples());
    EXPECT_GT (core.getMagnitude (0, core.getNumSamples()), 0.01f);
    EXPECT_GT (spark.getMagnitude (0, spark.getNumSamples()), 0.01f);
    EXPECT_GT (differenceOf (wholeMix, mainMix, nullptr), 1.0) << "the Core is gone from the main mix";
    EXPECT_LT (differenceOf (wholeMix, mainMix, &core), 1e-3);
}

// Without --outputs there is no output of its own to play on: a slot routed OWN is heard in the
// main mix, sample for sample as on MAIN. A route that is no word or number of one is refused
// by name, and so is an outputs folder that cannot be made.
TEST (CliOutputs, WithoutOutputsEverySlotPlaysInTheMainMixAndBadRoutesAreNamed)
{
    Stack stack;
    const auto whole = stack.tmp.file ("whole.wav"), own = stack.tmp.file ("own.wav");
    ASSERT_EQ (stack.render ({}, whole).code, 0);
    ASSERT_EQ (stack.render ({ "--set", "out1=OWN", "--set", "out0=both" }, own).code, 0);
    const auto a = readWav (whole), b = readWav (own);
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << c << " " << i;

    const auto bad = stack.render ({ "--set", "out1=sideways" }, stack.tmp.file ("bad.wav"));
    EXPECT_NE (bad.code, 0);
    EXPECT_NE (bad.err.find ("out1=sideways: expected MAIN, OWN or BOTH"), std::string::npos) << bad.err;

    const auto blocked = stack.render ({ "--set", "out1=1", "--outputs", whole.getFullPathName() }, stack.tmp.file ("x.wav"));
    EXPECT_NE (blocked.code, 0);
    EXPECT_NE (blocked.err.find ("--outputs: cannot make the folder"), std::string::npos) << blocked.err;
    EXPECT_FALSE (stack.tmp.file ("x.wav").exists()) << "refused before anything was rendered";
}
