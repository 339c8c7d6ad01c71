/*
 * Runs the `render` and `layer` commands inside the test process, then opens the written WAV files
 * and checks them down to single samples. The input sounds are flat levels or sine tones, so a
 * gain or a start position can be read straight off the output. `runCli` yields the exit code and
 * `readWav` the audio, which `firstAbove` and `splatterDbc` reduce to a position or a level to
 * compare. Two tests also start the built binary and hold it to the same samples and messages.
 */
#include "CliApp.h"
#include "TestAudio.h"

#include "engine/Engine.h"
#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <iostream>

#include <sstream>

namespace
{
// Keeps only the exit code and, on request, the error text; standard output is dropped. `err` is
// overwritten on every call, so one string can serve a whole test and holds the latest message.
int runCli (const juce::StringArray& args, std::string* err = nullptr)
{
    std::ostringstream out, errStream;
    const auto code = cli::run (args, out, errStream);
    if (err != nullptr)
        *err = errStream.str();
    return code;
}

// Gives an empty buffer, with no channels and no samples, when no reader can open the file. `rate`
// and `bits` are then left as they were, which is why callers start them at 0.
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

// Looks at channel 0 only and returns an index counted from the start of the buffer, not from
// `from`, or -1 when nothing is found. With the default threshold a single non-zero sample counts,
// so the stretch before a hit must be exact digital silence.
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
    // Every sample is 0.5, so any output sample shows the gain directly. The file and the render
    // both run at 48000 Hz, which keeps one input sample to one output sample.
    juce::AudioBuffer<float> click (1, 2000);
    juce::FloatVectorOperations::fill (click.getWritePointer (0), 0.5f, 2000);
    ASSERT_TRUE (testaudio::writeAudioFile (tmp.file ("click.flac"), click, 48000.0, 24));

    const auto out = tmp.file ("render.wav");
    std::string err;
    ASSERT_EQ (runCli ({ "render", "--load", "1=" + tmp.file ("click.flac").getFullPathName(), "--set", "master=1",
                         "--set", "mix1=1", "--notes", "100:127,5000:64,5003:127", "--rate", "48000", "--block", "64",
                         "--seconds", "0.25", "-o", out.getFullPathName() }, &err), 0) << err;

    double rate = 0;
    int bits = 0;
    const auto b = readWav (out, &rate, &bits);
    EXPECT_EQ (rate, 48000.0);
    EXPECT_EQ (bits, 32);
    ASSERT_EQ (b.getNumChannels(), 2);
    // 0.25 s at 48000 Hz is 12000 samples.
    EXPECT_EQ (b.getNumSamples(), 12000);
    EXPECT_EQ (firstAbove (b, 0), 100);
    EXPECT_NEAR (b.getSample (0, 100), 0.5f, 1e-6f);
    // The first hit covers samples 100 to 2099, so the search resumes at 2100; a hit that rang on
    // longer would be found before 5000. With blocks of 64, the notes at 5000 and 5003 fall at
    // offsets 8 and 11 of one block, so a start rounded to the block would show.
    EXPECT_EQ (firstAbove (b, 2100), 5000);
    // Velocity scales the level linearly: 0.5 * 64 / 127 is about 0.252. Three samples later the
    // full hit adds 0.5, which makes about 0.752.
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
        // The scope closes the stream before the render opens the file, so no buffered bytes are
        // missing from it.
        juce::FileOutputStream s (tmp.file ("beat.mid"));
        ASSERT_TRUE (mf.writeTo (s));
    }
    const auto monoOut = tmp.file ("mono.wav");
    ASSERT_EQ (runCli ({ "render", "--load", "1=" + tmp.file ("click.flac").getFullPathName(), "--midi",
                         tmp.file ("beat.mid").getFullPathName(), "--rate", "48000", "--mono", "--seconds", "0.1",
                         "-o", monoOut.getFullPathName() }, &err), 0) << err;
    const auto m = readWav (monoOut);
    EXPECT_EQ (m.getNumChannels(), 1);
    // The 50 ms of the note-on are 2400 samples at 48000 Hz.
    EXPECT_EQ (firstAbove (m, 0), 2400);

    // A note number in CHROMATIC mode, and its note-off with the gate on: an octave up reads the
    // 2,000 samples in 1,000; the gate's 1 ms release from sample 600 ends it before that.
    const auto gated = tmp.file ("gated.wav");
    // The note-off for 47 at sample 600 matches no sounding note; the one for 48 is what ends the
    // hit.
    ASSERT_EQ (runCli ({ "render", "--load", "1=" + tmp.file ("click.flac").getFullPathName(), "--set", "master=1",
                         "--set", "mix1=1", "--set", "notemode=1", "--set", "gate=1", "--set", "gaterel=1",
                         "--notes", "100:127:48", "--notes-off", "600:47,600:48", "--rate", "48000", "--seconds", "0.05",
                         "-o", gated.getFullPathName() }, &err), 0) << err;
    const auto g = readWav (gated);
    // Sample 599 is the last before the release. A release of 1 ms is 48 samples here and ends at
    // 648, so 620 is still sounding and 650 is silent, although the ungated hit would last until
    // 1100.
    EXPECT_NEAR (g.getSample (0, 599), 0.5f, 1e-6f);
    EXPECT_GT (g.getSample (0, 620), 0.0f);
    EXPECT_EQ (g.getMagnitude (0, 650, 1000), 0.0f);
}

TEST (CliRender, LayerWritesTheOfflineRenders)
{
    testaudio::TempFolder tmp;
    const auto kick = tmp.file ("kick.wav");
    ASSERT_TRUE (testaudio::writeAudioFile (kick, testaudio::decayingSine (2, 22050, 44100.0, 55.0), 44100.0, 24));
    std::string err;

    // `layer` needs no notes: it takes the slot, the channel form and an output. `--samples` fixes
    // the length, here 6615 samples or 0.15 s, and with no `--rate` the file comes out at 44100
    // Hz.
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
    // Each entry pairs a bad command line with text its error must contain. The first four leave
    // out or misstate something `layer` needs; the others do the same for `render`, down to the
    // format of a single note.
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
    // These arguments are well formed, so the run fails on writing and returns 1, where a refused
    // argument returns 2. Linux lets nobody create a folder under /proc, so this holds whatever
    // rights the test runs with.
    EXPECT_EQ (runCli ({ "render", "--notes", "0:100", "--seconds", "0.01", "-o", "/proc/forbidden/x.wav" }, &err), 1);
    EXPECT_NE (err.find ("/proc/forbidden/x.wav"), std::string::npos) << err;
}

namespace
{
// A tone held longer than any render here, the plainest material to hear a gain change on.
juce::File writeHeldSine (const testaudio::TempFolder& tmp, double hz)
{
    juce::AudioBuffer<float> sine (1, 3 * 44100);
    for (int i = 0; i < sine.getNumSamples(); ++i)
        sine.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / 44100.0));
    const auto file = tmp.file ("sine.wav");
    EXPECT_TRUE (testaudio::writeAudioFile (file, sine, 44100.0, 24));
    return file;
}

// `extra` is appended to a fixed one-second render of slot 1 with a single full-velocity note at
// sample 0. Each call overwrites the same out.wav, so the audio is returned in memory and two
// renders can be compared. The exit code is checked with EXPECT because ASSERT cannot be used in a
// function that returns a value.
juce::AudioBuffer<float> renderWith (const testaudio::TempFolder& tmp, const juce::File& sample, const juce::StringArray& extra)
{
    juce::StringArray args { "render", "--load", "1=" + sample.getFullPathName(), "--set", "mix1=1", "--notes", "0:127",
                             "--seconds", "1", "-o", tmp.file ("out.wav").getFullPathName() };
    args.addArray (extra);
    std::string err;
    EXPECT_EQ (runCli (args, &err), 0) << err;
    return readWav (tmp.file ("out.wav"));
}

// The strongest component above 1 kHz against the tone's own (its bin near 60 Hz), in dB, over
// a Hann window of 8192 samples centred on `centre`: what a gain step splashes across the
// spectrum of a low tone.
double splatterDbc (const juce::AudioBuffer<float>& b, int centre, double rate)
{
    // The window reaches 4096 samples to either side of `centre`, and the buffer must cover all of
    // it. At 44100 Hz a bin is about 5.4 Hz wide, so the 5 Hz tolerance round 60 Hz takes in bins
    // 11 and 12, at about 59.2 and 64.6 Hz.
    constexpr int order = 13, size = 1 << order;
    juce::dsp::FFT fft (order);
    // The transform works in place and needs room for twice its size.
    std::vector<float> data (2 * size, 0.0f);
    // The Hann weight is 1 at `centre` and falls to 0 at the ends, so a step there counts in full
    // while the cut edges of the tone add hardly anything above 1 kHz.
    for (int i = 0; i < size; ++i)
        data[(size_t) i] = b.getSample (0, centre - size / 2 + i)
                           * 0.5f * (1.0f - (float) std::cos (juce::MathConstants<double>::twoPi * i / size));
    fft.performFrequencyOnlyForwardTransform (data.data());
    float tone = 0, above = 0;
    for (int k = 1; k < size / 2; ++k)
    {
        const auto hz = k * rate / size;
        if (hz > 1000.0)
            above = std::max (above, data[(size_t) k]);
        else if (std::abs (hz - 60.0) <= 5.0)
            tone = std::max (tone, data[(size_t) k]);
    }
    // A ratio of two bins of one transform, so neither the FFT's scaling nor the render's overall
    // level matters: a component at a thousandth of the tone reads -60 dB.
    return 20.0 * std::log10 ((double) above / tone);
}
} // namespace

TEST (CliRender, AutomationThatChangesNothingSoundsAsTheSameValuesSet)
{
    testaudio::TempFolder tmp;
    const auto sine = writeHeldSine (tmp, 60.0);
    for (const auto* block : { "64", "512" })
    {
        // `lp1` is set the same way in both renders; only `master` and `drive1` move from `--set`
        // to lanes. Points such as 777 and 3001 lie inside a block at either size, so the
        // comparison also shows that splitting a block there leaves the sound alone.
        const auto set = renderWith (tmp, sine, { "--block", block, "--set", "master=0.5", "--set", "lp1=900", "--set", "drive1=40" });
        const auto automated = renderWith (tmp, sine, { "--block", block, "--set", "lp1=900", "--automate", "master=0:0.5,777:0.5,5000:0.5",
                                                        "--automate", "drive1=0:40,3001:40,30000:40" });
        // Two silent renders would be equal as well, so the level is checked first.
        EXPECT_GT (set.getMagnitude (0, set.getNumSamples()), 0.1f);
        EXPECT_TRUE (testaudio::sameAudio (set, automated)) << "block " << block;
    }
}

TEST (CliRender, AnAutomatedValueTakesEffectAtItsExactSample)
{
    testaudio::TempFolder tmp;
    juce::AudioBuffer<float> level (1, 30000);
    juce::FloatVectorOperations::fill (level.getWritePointer (0), 0.5f, 30000);
    const auto sample = tmp.file ("level.wav");
    ASSERT_TRUE (testaudio::writeAudioFile (sample, level, 44100.0, 24));

    // 5000 falls inside a block at either size (and 4096 on the boundary of both).
    for (const auto* block : { "1", "64", "512" })
        for (const int at : { 5000, 4096 })
        {
            // The sample lasts 30000 samples, well past both positions, so silence from `at`
            // onwards comes from the lane and not from the end of the material. The loud sample at
            // `at - 1` and the exact zeros from `at` pin the change to one sample.
            const auto off = renderWith (tmp, sample, { "--block", block, "--automate", "master=0:1," + juce::String (at) + ":0" });
            EXPECT_GT (off.getMagnitude (0, 0, at), 0.4f) << block;
            EXPECT_GT (std::abs (off.getSample (0, at - 1)), 0.4f) << block << " at " << at;
            EXPECT_EQ (off.getMagnitude (at, off.getNumSamples() - at), 0.0f) << block << " at " << at;

            // The hit starts at sample 0 but is multiplied by 0, so the first non-zero sample
            // marks where the lane opens, already at the full 0.5.
            const auto on = renderWith (tmp, sample, { "--block", block, "--automate", "master=0:0," + juce::String (at) + ":1" });
            EXPECT_EQ (firstAbove (on, 0), at) << block;
            EXPECT_NEAR (on.getSample (0, at), 0.5f, 1e-6f) << block;
        }

    // The real binary plays the same automation to the same samples.
    juce::ChildProcess binary;
    // These arguments repeat by hand what `renderWith` passes, and the two lists must stay in step
    // for the comparison below to mean anything.
    ASSERT_TRUE (binary.start (juce::StringArray { ORRINTH_CLI_BINARY, "render", "--load", "1=" + sample.getFullPathName(),
                                                   "--set", "mix1=1", "--notes", "0:127", "--seconds", "1", "--automate",
                                                   "master=0:1,5000:0", "-o", tmp.file ("binary.wav").getFullPathName() }));
    // Output is read before waiting: a child that fills its pipe would otherwise block and never
    // finish.
    const auto said = binary.readAllProcessOutput();
    ASSERT_TRUE (binary.waitForProcessToFinish (30000));
    EXPECT_EQ (binary.getExitCode(), 0u) << said;
    EXPECT_TRUE (testaudio::sameAudio (readWav (tmp.file ("binary.wav")), renderWith (tmp, sample, { "--automate", "master=0:1,5000:0" })));
}

TEST (CliRender, BadAutomationIsRefusedInOneLine)
{
    struct Case { const char* lane; const char* mentions; };
    // At 44100 Hz the render below has 4410 samples, so a point at 44100 lies past its end. Points
    // are separated by commas, which leaves the semicolon as part of a number.
    const Case bad[] {
        { "nosuch=0:1", "unknown parameter" },
        { "master=0:9", "out of range" },
        { "master=0:1;10:0", "not a number" },
        { "master=100:1,50:0", "out of order" },
        { "master=0:1,44100:0", "beyond the render's" },
        { "strt1=0:5", "not automatable" },
    };
    for (const auto& c : bad)
    {
        std::string err;
        EXPECT_EQ (runCli ({ "render", "--notes", "0:100", "--seconds", "0.1", "--automate", c.lane, "-o", "x.wav" }, &err), 2) << c.lane;
        EXPECT_NE (err.find (c.mentions), std::string::npos) << err;
        EXPECT_EQ (std::count (err.begin(), err.end(), '\n'), 1) << err;
    }

    juce::ChildProcess binary;
    // Only standard error is captured, so the message must arrive there.
    ASSERT_TRUE (binary.start (juce::StringArray { ORRINTH_CLI_BINARY, "render", "--notes", "0:100", "--automate", "nosuch=0:1",
                                                   "-o", "x.wav" }, juce::ChildProcess::wantStdErr));
    const auto said = binary.readAllProcessOutput();
    ASSERT_TRUE (binary.waitForProcessToFinish (30000));
    EXPECT_EQ (binary.getExitCode(), 2u);
    EXPECT_TRUE (said.contains ("--automate nosuch=0:1: unknown parameter")) << said;
}

// A MASTER step from 100 % to 50 % on a held 60 Hz tone, as the engine plays it at two block
// sizes: the level above 1 kHz against the tone. The gain steps at the sample today, which
// splashes; an engine that glides gain changes is to bring this to -75 dBc or below. The
// figures are printed and kept with the test's results; only the measure itself is checked
// (the unchanged tone reads far below any step).
TEST (CliRender, MasterStepSplatterOnAHeldTone)
{
    testaudio::TempFolder tmp;
    const auto sine = writeHeldSine (tmp, 60.0);
    // 32768 is a multiple of both 64 and 512, so the step falls on a block boundary at either
    // size. The measuring window runs from 28672 to 36863, inside the 44100 samples of the render.
    constexpr int at = 32768;
    constexpr double cleanGoalDbc = -75.0;
    const auto steady = splatterDbc (renderWith (tmp, sine, { "--set", "master=1" }), at, 44100.0);
    // The unchanged tone must read below -105 dBc. With that much room under the goal, a reading
    // near -75 comes from the step and not from the measure's own floor.
    EXPECT_LT (steady, cleanGoalDbc - 30.0);
    for (const auto* block : { "64", "512" })
    {
        const auto stepped = renderWith (tmp, sine, { "--block", block, "--automate", "master=0:1," + juce::String (at) + ":0.5" });
        const auto dbc = splatterDbc (stepped, at, 44100.0);
        EXPECT_TRUE (std::isfinite (dbc));
        EXPECT_GT (dbc, steady);
        std::cout << "MASTER 100 % -> 50 % at sample " << at << ", block " << block << ": " << juce::String (dbc, 1)
                  << " dBc, the strongest component above 1 kHz (steady tone " << juce::String (steady, 1) << " dBc; goal for a gliding engine "
                  << cleanGoalDbc << " dBc)\n";
        testing::Test::RecordProperty (std::string ("splatter_dbc_block_") + block, juce::String (dbc, 1).toStdString());
    }
}

// The clean engine glides MASTER, a layer's mix and gain, its filters and its EQ over a few
// milliseconds: the same one-sample steps on the held tone leave nothing above 1 kHz within
// 75 dB of it, at either block size (measured round the step as it leaves the engine's latency
// later).
TEST (CliRender, TheCleanEngineGlidesStepsWithoutSplatter)
{
    testaudio::TempFolder tmp;
    const auto sine = writeHeldSine (tmp, 60.0);
    constexpr int at = 32768;
    constexpr double goalDbc = -75.0;
    // The lanes are timed on the input side, so the window moves by the engine's latency to stay
    // centred on the step.
    const auto heardAt = at + Engine::latencyOf (EngineKind::clean);
    // The lanes spell out 32768, which must stay equal to `at`. Each one states its value at
    // sample 0, so the size of its step does not hang on a parameter's default.
    for (const char* lane : { "master=0:1,32768:0.5", "mix1=0:1,32768:0.5", "gain1=0:0,32768:-6", "lp1=0:20000,32768:300",
                              "hp1=0:20,32768:60", "eqlo1=0:0,32768:-6", "eqmid1=0:0,32768:9", "eqhi1=0:6,32768:-12" })
        for (const auto* block : { "64", "512" })
        {
            const auto glided = renderWith (tmp, sine, { "--set", "engine=clean", "--block", block, "--automate", lane });
            const auto dbc = splatterDbc (glided, heardAt, 44100.0);
            EXPECT_LE (dbc, goalDbc) << lane << ", block " << block;
            std::cout << "clean engine, " << lane << ", block " << block << ": " << juce::String (dbc, 1) << " dBc\n";
        }
}
