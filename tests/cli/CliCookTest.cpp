// orrinth-cli cook, formula, state and demo-layers, and the committed demo formula.
#include "CliRunner.h"
#include "persistence/Folders.h"
#include "DemoLayers.h"
#include "PersistenceTestSupport.h"
#include "persistence/FlacCodec.h"

#include <gtest/gtest.h>

#include <sstream>

using persisttest::readAudio;

namespace
{

// A non-zero exit is recorded with the error text, but parsing goes on. Text that is not JSON
// gives a void value, so the caller's own checks then fail as well.
juce::var jsonOf (const CliResult& r)
{
    EXPECT_EQ (r.code, 0) << r.err;
    return juce::JSON::parse (juce::String (r.out));
}

juce::File demoFormula() { return juce::File (ORRINTH_DEMO_DIR).getChildFile ("Demo.kickformula"); }

// A recipe of three layers with settings on every road: tuning (a band-limited read), a pitch
// drop, filters, drive, an offset, a lock and a fourth active slot.
struct CookRecipe
{
    // Declared first because the three files are created through it. They differ in container,
    // sample rate and length, and body is the stereo one.
    testaudio::TempFolder tmp;
    juce::File sub = slottest::writeKick (tmp.file ("sub.wav"), 0.6, 44100.0, 1, 48.0);
    juce::File body = slottest::writeKick (tmp.file ("body.flac"), 0.3, 48000.0, 2, 120.0);
    juce::File click = slottest::writeKick (tmp.file ("click.aiff"), 0.05, 44100.0, 1, 2500.0);

    juce::StringArray args() const
    {
        // The fourth active slot is left empty on purpose: it shows up in a formula but yields no
        // stem. --lock takes two words, the parameter and the slot, which a formula lists joined
        // as tune0.
        return { "--active", "4", "--load", "0=" + sub.getFullPathName(), "--load", "1=" + body.getFullPathName(),
                 "--load", "2=" + click.getFullPathName(), "--set", "pdrp0=9", "--set", "tune1=5", "--set", "drive1=40",
                 "--set", "hp2=1200", "--set", "off2=3.5", "--set", "master=1.2", "--lock", "tune", "0" };
    }

    // Cooks at a fixed rate so that results can be compared sample by sample. The recipe may be
    // loads and settings or just a --formula or --state option, since it is simply appended.
    CliResult cook (const juce::StringArray& recipe, const juce::File& out) const
    {
        juce::StringArray a { "cook", "--rate", "48000", "--json", "-o", out.getFullPathName() };
        a.addArray (recipe);
        return runCli (a);
    }
};
} // namespace

TEST (CliCook, CooksIntoTheElixirFolderAndCopiesOnRequest)
{
    CookRecipe recipe;
    const auto copy = recipe.tmp.file ("out/kick.wav");
    // Here -o asks for a second file. The elixir itself still goes to the elixir folder, and the
    // two must match byte for byte.
    const auto json = jsonOf (recipe.cook (recipe.args(), copy));

    EXPECT_EQ (json["name"].toString(), "ELIXIR #1");
    const juce::File path (json["path"].toString());
    OrrinthProcessor probe;
    EXPECT_EQ (path.getParentDirectory(), persistence::elixirFolder());
    EXPECT_EQ (json["copy"].toString(), copy.getFullPathName());
    EXPECT_TRUE (path.hasIdenticalContentTo (copy));

    const auto back = readAudio (copy);
    EXPECT_EQ (back.rate, 48000.0);
    EXPECT_EQ (back.bits, 24);
    EXPECT_EQ (back.audio.getNumChannels(), 2);
    // The reported length, duration and peak are recomputed from the written file, so the JSON
    // cannot describe something other than what was saved. The peak limit of 0.95 gets 1e-6 of
    // slack, more than one 24-bit step of about 1.2e-7.
    EXPECT_EQ ((int) json["samples"], back.audio.getNumSamples());
    EXPECT_NEAR ((double) json["seconds"], back.audio.getNumSamples() / 48000.0, 1e-9);
    EXPECT_NEAR ((double) json["peak"], back.audio.getMagnitude (0, back.audio.getNumSamples()), 1e-6);
    EXPECT_LE ((double) json["peak"], 0.95 + 1e-6);

    juce::StringArray text { "cook" };
    text.addArray (recipe.args());
    const auto plain = runCli (text);
    EXPECT_EQ (plain.code, 0) << plain.err;
    // rfind with position 0 can match at the start alone, which makes this a prefix test. The name
    // is #1 again although one cook came before, so the numbering does not carry over between
    // runs.
    EXPECT_EQ (plain.out.rfind ("ELIXIR #1\n  path    ", 0), 0u) << plain.out;
}

// Exit code 1 stands for a well-formed command that has nothing to give, as against 2 for bad
// arguments. The whole error text is compared, so an additional line would fail too.
TEST (CliCook, FailedCooksPrintTheStatusMessageAndExitWithOne)
{
    struct Case { juce::StringArray args; std::string message; };
    testaudio::TempFolder tmp;
    const auto kick = slottest::writeKick (tmp.file ("k.wav"), 0.2);
    const Case cases[] {
        { { "cook" }, "orrinth-cli: (!) the cauldron is empty; add ingredients first\n" },
        { { "cook", "--load", "0=" + kick.getFullPathName(), "--set", "master=0" },
          "orrinth-cli: (!) nothing to hear: every layer is muted, at zero, or trimmed to silence\n" },
    };
    for (const auto& c : cases)
    {
        const auto r = runCli (c.args);
        EXPECT_EQ (r.code, 1);
        EXPECT_EQ (r.err, c.message);
        EXPECT_TRUE (r.out.empty());
    }
}

TEST (CliCook, ExportOptionsStemsAndInstrument)
{
    CookRecipe recipe;
    const auto stems = recipe.tmp.file ("stems"), instrument = recipe.tmp.file ("sfz");
    // With no formula loaded, {recipe} becomes Orrinth and {n} the elixir's number, which gives
    // the file name Orrinth 1.flac checked below.
    juce::StringArray a { "cook", "--json", "--format", "flac", "--bits", "16", "--rate", "96000", "--mono", "--peak", "-1",
                          "--name", "{recipe} {n}", "--stems", stems.getFullPathName(), "--instrument", instrument.getFullPathName(),
                          "--velocities", "4" };
    a.addArray (recipe.args());
    const auto first = runCli (a);
    const auto json = jsonOf (first);
    // The multisample's progress goes to the error stream, one line rewritten, ending complete.
    EXPECT_NE (first.err.find ("instrument 100 %\n"), std::string::npos) << first.err;
    EXPECT_EQ (json["format"].toString(), "FLAC 16-bit, 96 kHz, mono");
    const juce::File path (json["path"].toString());
    EXPECT_EQ (path.getFileName(), "Orrinth 1.flac");
    const auto back = readAudio (path);
    EXPECT_EQ (back.rate, 96000.0);
    EXPECT_EQ (back.bits, 16);
    EXPECT_EQ (back.audio.getNumChannels(), 1);
    // -1 dBFS is a gain of about 0.891. The tolerance is two 16-bit steps, as the file holds 16
    // bits.
    EXPECT_NEAR (back.audio.getMagnitude (0, back.audio.getNumSamples()), juce::Decibels::decibelsToGain (-1.0f), 2.0 / 32768);
    // The empty fourth slot adds no file, although it is active.
    EXPECT_EQ (json["stemFiles"].size(), 4); // three layers and the mix
    EXPECT_EQ (json["instrumentFiles"].size(), 5); // four steps and the SFZ
    // The SFZ takes its name from the folder, which happens to be called sfz as well.
    EXPECT_TRUE (instrument.getChildFile ("sfz.sfz").existsAsFile());

    // Again into the same folders: refused without --replace, replaced with it.
    const auto again = runCli (a);
    // The arguments are valid and the obstacle is on disk, so the code is 1 and not 2.
    EXPECT_EQ (again.code, 1);
    EXPECT_NE (again.err.find ("exists; add --replace to replace it"), std::string::npos) << again.err;
    a.add ("--replace");
    EXPECT_EQ (runCli (a).code, 0);

    struct Case { juce::StringArray args; std::string mentions; };
    // Flac and 32f are each accepted words, and so are --peak -1 and --no-normalise; it is the
    // pairing that is refused. A note range has to run upwards, which rules out 60-40.
    const Case bad[] {
        { { "--format", "mp3" }, "--format mp3: give wav, aiff or flac" },
        { { "--bits", "20" }, "--bits 20: give 16, 24 or 32f" },
        { { "--format", "flac", "--bits", "32f" }, "32-bit float is written as WAV only" },
        { { "--peak", "3" }, "--peak 3: give a peak in dBFS" },
        { { "--peak", "-1", "--no-normalise" }, "give one of them" },
        { { "--velocities", "5" }, "--velocities 5: give 4, 8 or 16" },
        { { "--notes", "60-40" }, "--notes 60-40: give a MIDI note range" },
        { { "--name", "///" }, "--name ///: the pattern leaves no usable file name" },
    };
    for (const auto& c : bad)
    {
        juce::StringArray args { "cook" };
        // The bad option is joined to a recipe that cooks, so the refusal can come from that
        // option alone.
        args.addArray (c.args);
        args.addArray (recipe.args());
        const auto r = runCli (args);
        EXPECT_EQ (r.code, 2) << c.mentions;
        EXPECT_NE (r.err.find (c.mentions), std::string::npos) << r.err;
    }
}

TEST (CliCook, FormulaSaveAndShow)
{
    CookRecipe recipe;
    // The ending after the last dot is replaced: Kick.v2 is saved as Kick.kickformula, and the
    // formula is called Kick.
    juce::StringArray save { "formula", "save", "-o", recipe.tmp.file ("seals/Kick.v2").getFullPathName() };
    save.addArray (recipe.args());
    const auto saved = runCli (save);
    ASSERT_EQ (saved.code, 0) << saved.err;
    EXPECT_EQ (saved.out.rfind ("formula sealed: Kick\n", 0), 0u);
    const auto file = recipe.tmp.file ("seals/Kick.kickformula");
    ASSERT_TRUE (file.existsAsFile());

    const auto json = jsonOf (runCli ({ "formula", "show", file.getFullPathName(), "--json" }));
    EXPECT_EQ ((int) json["activeSlots"], 4);
    // Sealing a formula cooks nothing, so its count stays at zero.
    EXPECT_EQ ((int) json["elixirCount"], 0);
    ASSERT_EQ (json["locks"].size(), 1);
    EXPECT_EQ (json["locks"][0].toString(), "tune0");

    juce::StringArray changed;
    for (const auto& p : *json["parameters"].getArray())
        changed.add (p["id"].toString());
    // Just the parameters moved from their defaults are listed, in an order of their own: pdrp0
    // was set first and comes last. tune0 is absent because it was locked but not changed.
    EXPECT_EQ (changed, juce::StringArray ({ "tune1", "drive1", "off2", "hp2", "master", "pdrp0" }));

    const auto& slots = *json["slots"].getArray();
    ASSERT_EQ (slots.size(), 4);
    for (int slot = 0; slot < 3; ++slot)
    {
        EXPECT_TRUE ((bool) slots[slot]["embedded"]);
        // A floor on the size, so that an empty or header-only block does not pass as stored
        // audio.
        EXPECT_GT ((int) slots[slot]["embeddedBytes"], 100);
        EXPECT_TRUE ((bool) slots[slot]["readable"]);
    }
    EXPECT_EQ (slots[0]["path"].toString(), recipe.sub.getFullPathName());
    EXPECT_EQ ((int) slots[1]["channels"], 2);
    EXPECT_EQ ((double) slots[1]["sampleRate"], 48000.0);
    EXPECT_FALSE ((bool) slots[3]["embedded"]);

    // A WAV given as the file to show exits with 1, while a bad file behind the --formula option
    // exits with 2, as a later test checks.
    const auto notFormula = runCli ({ "formula", "show", recipe.sub.getFullPathName() });
    EXPECT_EQ (notFormula.code, 1);
    EXPECT_NE (notFormula.err.find ("(!) that flask was empty, not a valid formula"), std::string::npos);
}

// A formula (or a host state) cooked again gives the same elixir as the recipe it was made
// from: identical while the sample files exist, within 24-bit rounding from the stored audio.
TEST (CliCook, FormulaAndStateReproduceTheElixir)
{
    CookRecipe recipe;
    const auto direct = recipe.tmp.file ("direct.wav");
    // This cook, straight from the options, is the reference for the comparisons below.
    ASSERT_EQ (recipe.cook (recipe.args(), direct).code, 0);

    const auto formulaFile = recipe.tmp.file ("k.kickformula");
    const auto stateFile = recipe.tmp.file ("k.state");
    juce::StringArray save { "formula", "save", "-o", formulaFile.getFullPathName() };
    save.addArray (recipe.args());
    ASSERT_EQ (runCli (save).code, 0);
    juce::StringArray state { "state", "save", "-o", stateFile.getFullPathName() };
    state.addArray (recipe.args());
    ASSERT_EQ (runCli (state).code, 0);

    const auto original = readAudio (direct).audio;
    // Without this, two empty buffers could agree and the test would prove nothing.
    ASSERT_GT (original.getNumSamples(), 0);
    // Passes no setting besides the source, so active slots, parameters and samples must all come
    // from the saved file. Each call needs its own output name.
    const auto cookedFrom = [&] (const char* option, const juce::File& source, const char* name)
    {
        const auto out = recipe.tmp.file (name);
        const auto r = recipe.cook ({ option, source.getFullPathName() }, out);
        EXPECT_EQ (r.code, 0) << r.err;
        return readAudio (out).audio;
    };
    EXPECT_EQ (persisttest::largestDifference (cookedFrom ("--formula", formulaFile, "formula.wav"), original), 0.0f);
    EXPECT_EQ (persisttest::largestDifference (cookedFrom ("--state", stateFile, "state.wav"), original), 0.0f);

    // Has to follow the two exact comparisons, which need the files. From here on the formula can
    // draw on nothing but its embedded audio.
    for (const auto& f : { recipe.sub, recipe.body, recipe.click })
        f.deleteFile();
    // 8388608 is 2 to the power 23, so 1/8388608 is one 24-bit step at full scale and the limit is
    // four steps, about 4.8e-7.
    EXPECT_LE (persisttest::largestDifference (cookedFrom ("--formula", formulaFile, "embedded.wav"), original), 4.0f / 8388608.0f);

    // The state names paths only: without the files, its slots are missing.
    const auto missing = recipe.cook ({ "--state", stateFile.getFullPathName() }, recipe.tmp.file ("nothing.wav"));
    EXPECT_EQ (missing.code, 1);
    EXPECT_NE (missing.err.find ("(!) the cauldron is empty"), std::string::npos);
}

TEST (CliCook, RecipeSourcesThatAreNotWhatTheyClaimAreNamed)
{
    testaudio::TempFolder tmp;
    const auto junk = tmp.file ("junk.bin");
    junk.replaceWithText ("definitely not a recipe");
    struct Case { juce::StringArray args; std::string mentions; };
    // The recipe options are tried with cook, params and analyze, which should refuse a bad source
    // alike. In the last case the junk file is no formula either, yet the error must be about
    // mixing a recipe with bare files.
    const Case cases[] {
        { { "cook", "--formula", "/no/such.kickformula" }, "--formula /no/such.kickformula: (!) that flask was empty, not a valid formula" },
        { { "params", "--formula", junk.getFullPathName() }, "(!) that flask was empty" },
        { { "cook", "--state", junk.getFullPathName() }, "not a host state blob" },
        { { "analyze", "--state", "/no/such.state" }, "--state /no/such.state" },
        { { "formula", "save" }, "-o FILE.kickformula is required" },
        { { "formula", "open", "x" }, "expected save, show or measure" },
        { { "analyze", "--formula", junk.getFullPathName(), junk.getFullPathName() }, "not both" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto r = runCli (c.args);
        EXPECT_EQ (r.code, 2);
        EXPECT_NE (r.err.find (c.mentions), std::string::npos) << r.err;
        // Exactly one newline means one line of error text, properly ended.
        EXPECT_EQ (std::count (r.err.begin(), r.err.end(), '\n'), 1);
    }
}

// The committed demo holds the generator's three layers, and cooks.
TEST (CliCook, DemoFormulaHoldsTheSynthesisedLayersAndCooks)
{
    const auto json = jsonOf (runCli ({ "formula", "show", demoFormula().getFullPathName(), "--json" }));
    const auto& slots = *json["slots"].getArray();
    ASSERT_EQ (slots.size(), 3);
    EXPECT_LT (demoFormula().getSize(), 200 * 1024); // small enough to sit in the repository

    // A formula is XML, so the stored audio is read here directly and not through the command.
    // EMBED has a property for each filled slot, slot0 to slot2, holding a FLAC file as Base64
    // text.
    const auto tree = juce::ValueTree::fromXml (*juce::XmlDocument::parse (demoFormula()));
    const auto embed = tree.getChildWithName ("EMBED");
    // The rate has to be the one the demo was made at, because the layers are compared sample by
    // sample.
    const auto layers = cli::synthesiseDemoLayers (44100.0);
    for (int slot = 0; slot < 3; ++slot)
    {
        SCOPED_TRACE (slot);
        EXPECT_TRUE (slots[slot]["path"].toString().endsWith ("/" + layers[(size_t) slot].fileName + ".wav"));
        juce::MemoryOutputStream flac;
        ASSERT_TRUE (juce::Base64::convertFromBase64 (flac, embed.getProperty ("slot" + juce::String (slot)).toString()));
        auto reader = persistence::openFlac (flac.getMemoryBlock());
        ASSERT_NE (reader, nullptr);
        juce::AudioBuffer<float> stored ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&stored, 0, stored.getNumSamples(), 0, true, true);
        // Written once as a 24-bit WAV and once as 24-bit FLAC: within two steps of the synthesis.
        EXPECT_LE (persisttest::largestDifference (stored, layers[(size_t) slot].audio), 2.5f / 8388608.0f);
    }

    // The real binary, as the main command runs it.
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { ORRINTH_CLI_BINARY, "cook", "--formula", demoFormula().getFullPathName(), "--json" }));
    // The child's error stream is part of this text too, so a message printed ahead of the JSON
    // would spoil the parse below.
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (60000));
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    const auto cooked = juce::JSON::parse (output);
    EXPECT_EQ (cooked["name"].toString(), "ELIXIR #1");
    const auto elixir = readAudio (juce::File (cooked["path"].toString()));
    // No --rate is given, so the count is divided by 44100. The tolerance of 0.01 s allows 441
    // samples either way.
    EXPECT_NEAR (elixir.audio.getNumSamples() / 44100.0, 0.6, 0.01);
    EXPECT_NEAR (elixir.audio.getMagnitude (0, elixir.audio.getNumSamples()), 0.95f, 0.01f);
}

// The command's files are compared with a fresh synthesis at 44100 Hz. They were rounded to 24
// bits once, so one step is allowed here, against 2.5 for the demo's twice-written audio.
TEST (CliCook, DemoLayersWritesTheThreeLayers)
{
    testaudio::TempFolder tmp;
    const auto r = runCli ({ "demo-layers", "-o", tmp.dir.getFullPathName() });
    ASSERT_EQ (r.code, 0) << r.err;
    for (const auto& layer : cli::synthesiseDemoLayers (44100.0))
    {
        const auto back = readAudio (tmp.file (layer.fileName + ".wav"));
        EXPECT_EQ (back.bits, 24);
        EXPECT_LE (persisttest::largestDifference (back.audio, layer.audio), 1.0f / 8388608.0f) << layer.fileName;
    }
}
