/*
 * Runs render and layer in process and reads back the WAV files they write. The render test plays
 * a click of constant level, so a hit's position is the first nonzero sample and its velocity
 * shows directly in the sample value. The layer test looks at length, rate and channel count, then
 * at the exit codes: 2 for wrong arguments, 1 for an output that cannot be written.
 */
#include "CliApp.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
// Drops the normal output and overwrites err on each call, so one string can serve a whole test.
int runCli (const juce::StringArray& args, std::string* err = nullptr)
{
    std::ostringstream out, errStream;
    const auto code = cli::run (args, out, errStream);
    if (err != nullptr)
        *err = errStream.str();
    return code;
}

// Returns an empty buffer if the file cannot be read, and then leaves rate and bits as they were.
juce::AudioBuffer<float> readWav (const juce::File& f, double* rate = nullptr, int* bits = nullptr)
{
    juce::AudioFormatManager fm;
    fm.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> r (fm.createReaderFor (f));
    if (r == nullptr)
        return {};
    juce::AudioBuffer<float> b ((int) r->numChannels, (int) r->lengthInSamples);
    r->read (&b, 0, b.getNumSamples(), 0, true, true);
    if (rate != nullptr)
        *rate = r->sampleRate;
    if (bits != nullptr)
        *bits = (int) r->bitsPerSample;
    return b;
}

// Looks at channel 0 alone. With the default threshold it finds the first sample that is not
// exactly zero, and it returns -1 if there is none.
int firstAbove (const juce::AudioBuffer<float>& b, int from, float threshold = 0.0f)
{
    for (int i = from; i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (0, i)) > threshold)
            return i;
    return -1;
}
} // namespace

TEST (CliRender, PlaysEachNoteAtItsExactSampleIntoAFloatWav)
{
    testaudio::TempFolder tmp;
    juce::AudioBuffer<float> click (1, 2000);
    juce::FloatVectorOperations::fill (click.getWritePointer (0), 0.5f, 2000);
    ASSERT_TRUE (testaudio::writeAudioFile (tmp.file ("click.flac"), click, 48000.0, 24));

    const auto out = tmp.file ("render.wav");
    std::string err;
    // With 64-sample blocks none of the notes starts on a block edge: 100 is 36 samples into its
    // block, and 5000 and 5003 share the block from 4992 to 5055. Hits rounded to block starts
    // would fail the checks below.
    ASSERT_EQ (runCli ({ "render", "--load", "1=" + tmp.file ("click.flac").getFullPathName(), "--set", "master=1",
                         "--set", "mix1=1", "--notes", "100:127,5000:64,5003:127", "--rate", "48000", "--block", "64",
                         "--seconds", "0.25", "-o", out.getFullPathName() }, &err), 0) << err;

    double rate = 0;
    int bits = 0;
    const auto b = readWav (out, &rate, &bits);
    EXPECT_EQ (rate, 48000.0);
    EXPECT_EQ (bits, 32);
    ASSERT_EQ (b.getNumChannels(), 2);
    // 0.25 s at 48000 Hz.
    EXPECT_EQ (b.getNumSamples(), 12000);
    EXPECT_EQ (firstAbove (b, 0), 100);
    EXPECT_NEAR (b.getSample (0, 100), 0.5f, 1e-6f);
    // The first hit covers samples 100 to 2099, so a search from 2100 also proves the silence up
    // to the next note.
    EXPECT_EQ (firstAbove (b, 2100), 5000);
    // Level follows velocity in a straight line: 0.5 * 64 / 127 is about 0.252, and the overlap
    // three samples later adds up to about 0.752.
    EXPECT_NEAR (b.getSample (0, 5000), 0.5f * 64 / 127.0f, 1e-6f);
    EXPECT_NEAR (b.getSample (0, 5003), 0.5f + 0.5f * 64 / 127.0f, 1e-6f); // the new hit over the old one's tail

    // A MIDI file gives the same hits through --midi, mono this time.
    juce::MidiMessageSequence seq;
    seq.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);   // 120 bpm: a beat is 0.5 s
    seq.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 96);  // 96 of 960 ticks per beat: 50 ms
    seq.addEvent (juce::MidiMessage::noteOff (1, 36), 200);
    juce::MidiFile mf;
    mf.setTicksPerQuarterNote (960);
    mf.addTrack (seq);
    {
        // The inner scope closes the stream, so the MIDI file is complete on disk before the
        // command opens it.
        juce::FileOutputStream s (tmp.file ("beat.mid"));
        ASSERT_TRUE (mf.writeTo (s));
    }
    const auto monoOut = tmp.file ("mono.wav");
    ASSERT_EQ (runCli ({ "render", "--load", "1=" + tmp.file ("click.flac").getFullPathName(), "--midi",
                         tmp.file ("beat.mid").getFullPathName(), "--rate", "48000", "--mono", "--seconds", "0.1",
                         "-o", monoOut.getFullPathName() }, &err), 0) << err;
    const auto m = readWav (monoOut);
    EXPECT_EQ (m.getNumChannels(), 1);
    // 96 ticks of 960 are a tenth of a 0.5 s beat: 50 ms, or 2400 samples at 48000 Hz. Levels are
    // not checked, as this run leaves master and mix1 unset.
    EXPECT_EQ (firstAbove (m, 0), 2400);

    // A note number in CHROMATIC mode, and its note-off with the gate on: an octave up reads the
    // 2,000 samples in 1,000; the gate's 1 ms release from sample 600 ends it before that.
    const auto gated = tmp.file ("gated.wav");
    // The note-off for 47 matches no sounding note; the one for 48 at the same sample is what ends
    // the hit.
    ASSERT_EQ (runCli ({ "render", "--load", "1=" + tmp.file ("click.flac").getFullPathName(), "--set", "master=1",
                         "--set", "mix1=1", "--set", "notemode=1", "--set", "gate=1", "--set", "gaterel=1",
                         "--notes", "100:127:48", "--notes-off", "600:47,600:48", "--rate", "48000", "--seconds", "0.05",
                         "-o", gated.getFullPathName() }, &err), 0) << err;
    const auto g = readWav (gated);
    EXPECT_NEAR (g.getSample (0, 599), 0.5f, 1e-6f);
    EXPECT_GT (g.getSample (0, 620), 0.0f);
    // 1 ms is 48 samples, so the release is over by 648. The range from 650 to 1649 takes in
    // sample 1100, where the hit would have ended without the gate.
    EXPECT_EQ (g.getMagnitude (0, 650, 1000), 0.0f);
}

TEST (CliRender, LayerWritesTheOfflineRenders)
{
    testaudio::TempFolder tmp;
    const auto kick = tmp.file ("kick.wav");
    ASSERT_TRUE (testaudio::writeAudioFile (kick, testaudio::decayingSine (2, 22050, 44100.0, 55.0), 44100.0, 24));
    std::string err;

    // 6615 samples are 150 ms at 44100 Hz, well inside the half-second kick. No --rate is given,
    // so 44100 is the default.
    ASSERT_EQ (runCli ({ "layer", "--load", "2=" + kick.getFullPathName(), "--slot", "2", "--mono", "--samples", "6615",
                         "-o", tmp.file ("mono.wav").getFullPathName() }, &err), 0) << err;
    double rate = 0;
    const auto mono = readWav (tmp.file ("mono.wav"), &rate);
    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (mono.getNumChannels(), 1);
    EXPECT_EQ (mono.getNumSamples(), 6615);
    EXPECT_GT (mono.getMagnitude (0, 6615), 0.1f);

    ASSERT_EQ (runCli ({ "layer", "--load", "2=" + kick.getFullPathName(), "--slot", "2", "--stereo", "--rate", "96000",
                         "--set", "tune2=12", "-o", tmp.file ("stereo.wav").getFullPathName() }, &err), 0) << err;
    const auto stereo = readWav (tmp.file ("stereo.wav"), &rate);
    EXPECT_EQ (rate, 96000.0);
    EXPECT_EQ (stereo.getNumChannels(), 2);
    EXPECT_NEAR (stereo.getNumSamples(), 0.25 * 96000, 2); // an octave up plays the half-second sample in 250 ms

    struct Case { juce::StringArray args; const char* mentions; };
    // The first four calls leave out a required option or name a slot out of range. Among the
    // rest, velocity 200 and note 128 lie above MIDI's limit of 127, and 10:100:36:1 has one field
    // too many.
    const Case bad[] {
        { { "layer", "--slot", "2", "-o", "x.wav" }, "--mono" },
        { { "layer", "--mono", "-o", "x.wav" }, "--slot" },
        { { "layer", "--slot", "12", "--mono", "-o", "x.wav" }, "--slot 12" },
        { { "layer", "--slot", "1", "--mono" }, "-o" },
        { { "render", "-o", "x.wav" }, "--notes" },
        { { "render", "--notes", "10:200", "-o", "x.wav" }, "--notes 10:200" },
        { { "render", "--notes", "10:100", "--block", "0", "-o", "x.wav" }, "--block" },
        { { "render", "--notes", "10:100", "--midi", "/no/such.mid", "-o", "x.wav" }, "/no/such.mid" },
        { { "render", "--notes", "10:100:128", "-o", "x.wav" }, "note must be" },
        { { "render", "--notes", "10:100:36:1", "-o", "x.wav" }, "SAMPLE:VELOCITY[:NOTE]" },
        { { "render", "--notes", "10:100", "--notes-off", "20", "-o", "x.wav" }, "--notes-off 20" },
    };
    for (const auto& c : bad)
    {
        EXPECT_EQ (runCli (c.args, &err), 2) << c.args.joinIntoString (" ");
        EXPECT_NE (err.find (c.mentions), std::string::npos) << err;
    }
    // These arguments are valid, but /proc takes no new files, so the failure comes at writing:
    // code 1, with the path named in the message.
    EXPECT_EQ (runCli ({ "render", "--notes", "0:100", "--seconds", "0.01", "-o", "/proc/forbidden/x.wav" }, &err), 1);
    EXPECT_NE (err.find ("/proc/forbidden/x.wav"), std::string::npos) << err;
}
