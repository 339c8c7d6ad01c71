// --alternate adds takes to a slot after its --load; rrN chooses their order; the renders play
// them hit by hit, and what cannot be added is said plainly.
#include "CliRunner.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

namespace
{
// Writes 50 ms of one unchanging level in mono, so a single output sample tells which file is
// sounding. The levels used below are powers of two, which 24 bits hold exactly.
juce::File constantFile (const testaudio::TempFolder& tmp, const juce::String& name, float level, double rate)
{
    juce::AudioBuffer<float> b (1, (int) (rate * 0.05));
    juce::FloatVectorOperations::fill (b.getWritePointer (0), level, b.getNumSamples());
    const auto file = tmp.file (name);
    EXPECT_TRUE (testaudio::writeAudioFile (file, b, rate, 24));
    return file;
}

// Returns an empty buffer when no reader can be made for the file, so callers check the length
// before reading samples.
juce::AudioBuffer<float> readWav (const juce::File& f)
{
    juce::AudioFormatManager fm;
    fm.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> r (fm.createReaderFor (f));
    juce::AudioBuffer<float> b;
    if (r != nullptr)
    {
        b.setSize ((int) r->numChannels, (int) r->lengthInSamples);
        r->read (&b, 0, b.getNumSamples(), 0, true, true);
    }
    return b;
}
} // namespace

TEST (CliAlternate, RenderPlaysTheSlotsTakesHitByHit)
{
    testaudio::TempFolder tmp;
    const auto own = constantFile (tmp, "own.wav", 0.5f, 48000.0);
    const auto second = constantFile (tmp, "second.flac", 0.25f, 44100.0);
    const auto third = constantFile (tmp, "third.aiff", 0.125f, 48000.0);
    const auto out = tmp.file ("render.wav");
    // The hits are 4800 samples apart, 100 ms at 48 kHz, so each 50 ms take has ended before the
    // next begins. Master and mix at 1 with velocity 127 let the file levels through unchanged.
    const auto r = runCli ({ "render", "--load", "1=" + own.getFullPathName(), "--alternate", "1=" + second.getFullPathName(),
                             "--alternate", "1=" + third.getFullPathName(), "--set", "master=1", "--set", "mix1=1",
                             "--notes", "0:127,4800:127,9600:127,14400:127", "--rate", "48000", "--seconds", "0.4",
                             "-o", out.getFullPathName() });
    ASSERT_EQ (r.code, 0) << r.err;
    const auto b = readWav (out);
    ASSERT_GT (b.getNumSamples(), 16000);
    // Each position is 1000 samples into its hit, well inside the take's 2400: 4800 + 1000 = 5800
    // for the second. The fourth hit is back at 0.5, so the order wraps round to the slot's own
    // sample after three takes.
    for (const auto& [at, level] : { std::pair { 1000, 0.5f }, { 5800, 0.25f }, { 10600, 0.125f }, { 15400, 0.5f } })
        EXPECT_NEAR (b.getSample (0, at), level, 1.0e-5f) << at;

    // rrN takes its word or a number, and the list shows it.
    const auto set = runCli ({ "params", "--json", "--set", "rr1=RANDOM", "--set", "rr2=1" });
    ASSERT_EQ (set.code, 0) << set.err;
    const auto list = juce::JSON::parse (set.out);
    // Counting the matches keeps the loop from passing on a list without any rr parameter; ten
    // matches the slots 0..9.
    int seen = 0;
    for (const auto& p : *list.getArray())
        if (p["id"].toString().startsWith ("rr"))
        {
            ++seen;
            const auto on = p["id"] == "rr1" || p["id"] == "rr2";
            EXPECT_EQ ((float) p["value"], on ? 1.0f : 0.0f) << p["id"].toString();
            EXPECT_EQ (p["text"].toString(), on ? "RANDOM" : "IN ORDER") << p["id"].toString();
        }
    EXPECT_EQ (seen, 10);
}

TEST (CliAlternate, WhatCannotBeAddedIsSaidPlainly)
{
    testaudio::TempFolder tmp;
    const auto own = constantFile (tmp, "own.wav", 0.5f, 48000.0);
    const auto text = tmp.file ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    const auto load = "1=" + own.getFullPathName();

    // One load and seven alternates of the same file make eight takes. The slot's own sample
    // counts towards the limit, so one more is refused, and a repeated file is no error in itself.
    juce::StringArray full { "params", "--load", load };
    for (int n = 0; n < 7; ++n)
        full.addArray ({ "--alternate", load });
    struct Case
    {
        juce::StringArray args;
        const char* says;
    };
    const Case cases[] {
        { { "params", "--load", load, "--alternate", "1=" + text.getFullPathName() }, "cannot read audio file" },
        { { "params", "--alternate", "4=" + own.getFullPathName() }, "holds no sample" },
        { { "params", "--load", load, "--alternate", "11=" + own.getFullPathName() }, "slot must be 0..9" },
        { { "params", "--load", load, "--alternate", "1=" }, "missing file path" },
        { [&] { auto a = full; a.addArray ({ "--alternate", load }); return a; }(), "already holds 8 alternates" },
    };
    for (const auto& c : cases)
    {
        const auto r = runCli (c.args);
        EXPECT_EQ (r.code, 2) << c.args.joinIntoString (" ");
        EXPECT_NE (r.err.find (c.says), std::string::npos) << r.err;
    }
    // The full list by itself is accepted, which proves that the last case above fails because of
    // the take it adds.
    EXPECT_EQ (runCli (full).code, 0);
}
