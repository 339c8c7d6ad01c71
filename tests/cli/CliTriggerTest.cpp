/*
 * Runs the trigger command from end to end on audio made on the spot and judges it by exit code,
 * JSON, error text and the file it writes. Each test puts its input in a temporary folder, hands
 * paths and options to runCli and reads the results back. Where hits are counted or timed, the
 * expected values come from how the test built its recording, so no reference audio is needed. A
 * TempHome is set up ahead of the first run in each test and lives until the last one is done.
 */
#include "CliRunner.h"
#include "PersistenceTestSupport.h"
#include "TempHome.h"
#include "TestAudio.h"
#include "TriggerRecordings.h"

#include "analysis/OnsetDetection.h"

#include <gtest/gtest.h>

namespace
{
// A kick sample for the stack whose own hit begins `lead` samples into its file.
juce::File stackKick (const testaudio::TempFolder& tmp, int lead)
{
    const auto kick = testaudio::fullKick (50.0, 0.8f);
    // The buffer is longer by the lead, so the whole kick still fits behind the silence: with a
    // lead of 300, the kick's sample 0 lands at index 300.
    juce::AudioBuffer<float> withLead (1, kick.getNumSamples() + lead);
    withLead.clear();
    withLead.copyFrom (0, lead, kick, 0, 0, kick.getNumSamples());
    const auto file = tmp.file ("stack kick.wav");
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE (testaudio::writeAudioFile (file, withLead, 44100.0, 24));
    return file;
}
} // namespace

TEST (CliTrigger, PlaysTheStackOnEveryRecordedHitItsOnsetOnTheRecordedOnset)
{
    TempHome home;
    testaudio::TempFolder tmp;
    triggerrecordings::Knob knob;
    knob.hits = 12;
    knob.seed = 9;
    const auto recording = triggerrecordings::build (knob);
    const auto input = tmp.file ("kick mic.wav");
    ASSERT_TRUE (testaudio::writeAudioFile (input, recording.audio, 44100.0, 24));
    const auto out = tmp.file ("reinforced.wav");

    // On either engine: the stack's lead is measured on what it plays, the clean engine's
    // look-ahead with it.
    for (const auto* engine : { "0", "1" })
    {
        SCOPED_TRACE (engine);
        const auto lead = 300;
        // Slot 0 gets the late-starting kick while slots 1 and 2 are mixed to nothing, so the
        // onset measured below belongs to that one file.
        const auto r = runCli ({ "trigger", "--input", input.getFullPathName(), "--load", "0=" + stackKick (tmp, lead).getFullPathName(),
                                 "--set", "mix1=0", "--set", "mix2=0", "--set", juce::String ("engine=") + engine, "--json", "-o", out.getFullPathName() });
        ASSERT_EQ (r.code, 0) << r.err;

        const auto json = juce::JSON::parse (juce::String (r.out));
        const auto* hits = json["hits"].getArray();
        // getArray gives null when the JSON has no such array, so the test must stop here before
        // the pointer is used.
        ASSERT_NE (hits, nullptr);
        ASSERT_EQ (hits->size(), (int) recording.kicks.size());
        EXPECT_LE ((int) json["latency"], 220);
        for (int i = 0; i < hits->size(); ++i)
        {
            // Four samples are about 0.09 ms at 44.1 kHz. The size check above keeps the index
            // into the recorded kicks in range.
            EXPECT_NEAR ((int) (*hits)[i]["sample"], recording.kicks[(size_t) i].sample, 4) << "hit " << i;
            EXPECT_GE ((int) (*hits)[i]["velocity"], 1);
            EXPECT_LE ((int) (*hits)[i]["velocity"], 127);
        }
        EXPECT_NE ((int) (*hits)[0]["velocity"], (int) (*hits)[1]["velocity"]) << "the velocity follows the drummer";

        const auto back = persisttest::readAudio (out);
        const auto& written = back.audio;
        EXPECT_EQ (back.rate, 44100.0);
        EXPECT_EQ (written.getNumSamples(), recording.audio.getNumSamples());
        EXPECT_EQ (written.getNumChannels(), 1);

        // Before the first hit the output is silent; the stack's onset lands on the recorded one
        // within 0.25 ms (11 samples), though its sample starts 300 samples late.
        const auto first = recording.kicks[0].sample;
        juce::AudioBuffer<float> around (1, 4000);
        // The window starts 2000 samples ahead of the first hit, so a perfectly placed onset is
        // found at index 2000 and subtracting 2000 leaves the signed error. The first hit must lie
        // at least 2000 samples into the recording for this copy to be valid.
        around.copyFrom (0, 0, written, 0, first - 2000, 4000);
        EXPECT_EQ (written.getMagnitude (0, 0, first - 2000), 0.0f);
        EXPECT_NEAR (detectOnset (around) - 2000, 0, 11);
    }
}

TEST (CliTrigger, MixAddsTheRecordingAndAnotherRateKeepsItsRateAndLength)
{
    TempHome home;
    testaudio::TempFolder tmp;
    juce::AudioBuffer<float> sparse (2, 96000);
    sparse.clear();
    const auto kick = testaudio::fullKick (55.0, 0.5f);
    // The same kick goes into both channels. The copy is cut at the buffer's end: from 50000 there
    // are 46000 samples left, and a longer kick would run past them.
    for (const auto at : { 10000, 50000 })
        for (int c = 0; c < 2; ++c)
            sparse.copyFrom (c, at, kick, 0, 0, std::min (kick.getNumSamples(), 96000 - at));
    const auto input = tmp.file ("loop 48k.flac");
    ASSERT_TRUE (testaudio::writeAudioFile (input, sparse, 48000.0, 24));

    // The 100 samples from the first kick's start tell the two runs apart: they must be exactly
    // silent at mix 0 and must carry sound at mix 100. The rate, length and channel count have to
    // match the input in both runs.
    for (const auto* mix : { "0", "100" })
    {
        const auto out = tmp.file (juce::String ("out") + mix + ".wav");
        const auto r = runCli ({ "trigger", "--input", input.getFullPathName(), "--mix", mix, "--json", "-o", out.getFullPathName() });
        ASSERT_EQ (r.code, 0) << r.err;
        EXPECT_EQ (juce::JSON::parse (juce::String (r.out))["hits"].getArray()->size(), 2);
        const auto back = persisttest::readAudio (out);
        const auto& written = back.audio;
        EXPECT_EQ (back.rate, 48000.0);
        EXPECT_EQ (written.getNumSamples(), 96000);
        EXPECT_EQ (written.getNumChannels(), 2);
        // With the full mix the recording itself is heard before the stack's first hit.
        EXPECT_EQ (written.getMagnitude (0, 10000, 100) > 0.0f, juce::String (mix) == "100") << mix;
    }
}

TEST (CliTrigger, AnUnreadableOrMissingRecordingIsAClearErrorNamingTheFile)
{
    TempHome home;
    testaudio::TempFolder tmp;
    const auto junk = tmp.file ("not audio.wav");
    junk.replaceWithText ("this is no recording");
    // The first file exists but holds text, the second was never created. Both must end with code
    // 1, name the full path and leave no output file behind.
    for (const auto& file : { junk, tmp.file ("gone.wav") })
    {
        const auto r = runCli ({ "trigger", "--input", file.getFullPathName(), "-o", tmp.file ("o.wav").getFullPathName() });
        EXPECT_EQ (r.code, 1);
        EXPECT_NE (r.err.find (file.getFullPathName().toStdString()), std::string::npos) << r.err;
        EXPECT_FALSE (tmp.file ("o.wav").exists());
    }
    // Code 2 is for a command line that is wrong in itself, here one with no input at all.
    EXPECT_EQ (runCli ({ "trigger", "-o", tmp.file ("o.wav").getFullPathName() }).code, 2);
    // The junk file would give code 1 if it were read, so code 2 also shows that the threshold is
    // refused before the recording is opened.
    EXPECT_EQ (runCli ({ "trigger", "--input", junk.getFullPathName(), "--threshold", "5", "-o", "x.wav" }).code, 2);
}

// A stack upside down against the recorded kick thins the low end out; --align turns it over
// (and moves it by no more than a few samples), so recording + output is the louder kick.
TEST (CliTrigger, AlignPutsTheStacksLowEndInPhaseWithTheRecordedKick)
{
    TempHome home;
    testaudio::TempFolder tmp;
    auto kick = testaudio::fullKick (55.0, 0.5f);
    // The last 1323 samples, 30 ms at 44.1 kHz, fade to zero so that the kick does not end in a
    // step, which would be an onset of its own.
    kick.applyGainRamp (kick.getNumSamples() - 1323, 1323, 1.0f, 0.0f);
    juce::AudioBuffer<float> recording (1, 88200);
    recording.clear();
    for (const auto at : { 5000, 30000, 60000 })
        recording.addFrom (0, at, kick, 0, 0, kick.getNumSamples());
    const auto input = tmp.file ("kick mic.wav");
    ASSERT_TRUE (testaudio::writeAudioFile (input, recording, 44100.0, 24));
    // The copy is flipped after the recording was filled, so the recording keeps the original
    // polarity and the two files differ in sign alone.
    auto upsideDown = kick;
    upsideDown.applyGain (-1.0f);
    const auto stackFile = tmp.file ("upside down.wav");
    ASSERT_TRUE (testaudio::writeAudioFile (stackFile, upsideDown, 44100.0, 24));

    // Runs the command with or without --align and returns the energy of recording plus output.
    // Both runs share the remaining options, so any difference between the results comes from the
    // alignment.
    const auto sumEnergy = [&] (bool align)
    {
        const auto out = tmp.file (align ? "aligned.wav" : "plain.wav");
        juce::StringArray args { "trigger", "--input", input.getFullPathName(), "--load", "0=" + stackFile.getFullPathName(),
                                 "--set", "mix0=1", "--set", "mix1=0", "--set", "mix2=0", "--json", "-o", out.getFullPathName() };
        if (align)
            args.add ("--align");
        const auto r = runCli (args);
        EXPECT_EQ (r.code, 0) << r.err;
        if (align)
        {
            const auto json = juce::JSON::parse (juce::String (r.out));
            EXPECT_TRUE ((bool) json["align"]["inverted"]);
            EXPECT_LE (std::abs ((int) json["align"]["shift"]), 4);
        }
        // Taken by value because the recording is added into it. The output must be as long as the
        // recording for the sums to line up sample by sample.
        auto sum = persisttest::readAudio (out).audio;
        sum.addFrom (0, 0, recording, 0, 0, recording.getNumSamples());
        auto e = 0.0;
        for (int i = 0; i < sum.getNumSamples(); ++i)
            e += (double) sum.getSample (0, i) * sum.getSample (0, i);
        return e;
    };
    // The recording's own energy is the yardstick. A perfect cancellation would leave 0 times that
    // energy and a perfect doubling of the amplitude would give 4 times, so the limits of 0.5 and
    // 2 sit well apart on either side of 1.
    auto recorded = 0.0;
    for (int i = 0; i < recording.getNumSamples(); ++i)
        recorded += (double) recording.getSample (0, i) * recording.getSample (0, i);
    EXPECT_LT (sumEnergy (false), 0.5 * recorded) << "upside down, the two cancel";
    EXPECT_GT (sumEnergy (true), 2.0 * recorded) << "aligned, they add up";
}
