// Recipes saved by version 1.2.0 must come back, and sound, exactly as 1.2.0 had them.
// tests/fixtures/compat holds a shaped three-layer recipe that 1.2.0 saved twice, as a host
// state blob and as a formula, and what 1.2.0 printed and cooked from each: the parameters,
// the analysis, the one-shot tools' edits and the cooked elixir. Each is replayed here and
// must match to the last digit and the last sample. Everything goes through the command line,
// so the check holds however the inside is rearranged. The fixtures were made once by
// make-compat-fixtures.sh beside them and are never remade (see the README there).
#include "CliRunner.h"
#include "PersistenceTestSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
const juce::File compatFolder = juce::File (ORRINTH_FIXTURES_DIR).getChildFile ("compat");

// A starting point as 1.2.0 saved it, and where its samples were when it was saved (the same
// folders as in make-compat-fixtures.sh). The blob names its samples by path only, so the
// committed layers are put back there; the formula's folder was removed straight after the
// save, so it must play the audio it stores.
struct Source
{
    const char* name;       // the fixture folder, from-NAME
    const char* option;     // the recipe option that loads it
    const char* file;
    const char* layersFolder;
    bool layersPresent;
};

void PrintTo (const Source& source, std::ostream* out) { *out << source.file; }

const Source sources[] {
    { "state", "--state", "recipe.state", "/tmp/orrinth-compat-1.2.0", true },
    { "formula", "--formula", "recipe.kickformula", "/tmp/orrinth-compat-1.2.0-sealed", false },
};

// The commands replayed from each source and the fixture holding 1.2.0's output; the script
// holds the same table. The cook's copy goes into HOME, written as "~" like every HOME path.
struct Command
{
    const char* fixture;
    juce::StringArray args;
    // The output now departs from 1.2.0's on purpose and is recorded in departures/from-NAME
    // (the fixtures' README says why); 1.2.0's own stays beside it.
    bool departs = false;
};

std::vector<Command> commands()
{
    return {
        { "params.json", { "params", "--json" } },
        { "analyze.json", { "analyze", "--json" } },
        { "match-tune.json", { "tool", "match-tune", "F", "--json" } },
        { "auto-align.json", { "tool", "auto-align", "--json" } },
        { "fix-phase.json", { "tool", "fix-phase", "--json" }, true }, // a click is lined up by its onset, not flipped
        { "carve.json", { "tool", "carve", "--json" } },
        { "cook.json", { "cook", "--rate", "48000", "-o", "~/cook.wav", "--json" } },
    };
}

juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

// What may differ between runs without anything having changed: the HOME folder (temporary
// in the script and here) and the elixir's file name, which carries the second it was cooked
// and a random suffix.
std::string normalised (const std::string& output)
{
    const auto text = juce::String (output).replace (home().getFullPathName(), "~").toStdString();
    static const std::regex elixirName { "Elixir_[0-9]{8}-[0-9]{6}_[0-9a-f]{4}\\.wav" };
    return std::regex_replace (text, elixirName, "Elixir_<stamp>.wav");
}

// Parameters added after 1.2.0 come after its own in host order; a recipe from 1.2.0 must leave
// each of them at its default. The listing is then compared as 1.2.0 printed it, without them.
std::string withoutLaterParameters (const std::string& listing, const juce::String& old)
{
    const auto now = juce::JSON::parse (juce::String (listing));
    const auto before = juce::JSON::parse (old);
    if (! now.isArray() || ! before.isArray() || now.size() < before.size())
        return listing;
    juce::Array<juce::var> kept;
    for (int i = 0; i < now.size(); ++i)
        if (i < before.size())
            kept.add (now[i]);
        else
            EXPECT_EQ ((double) now[i]["value"], (double) now[i]["default"]) << now[i]["id"].toString();
    return juce::JSON::toString (juce::var (kept)).toStdString() + "\n";
}

// 1.2.0 named notes with C4 as note 60; the instrument now names them as its ROOT parameter
// always did, C1 as note 36. 1.2.0's "note" texts are read in today's names, octave and cents
// otherwise compared as they were printed.
std::string inTodaysNoteNames (const juce::String& old)
{
    static const std::regex note { "(\"note\": \"[A-G]#?)(-?[0-9]+)" };
    const auto text = old.toStdString();
    std::string result;
    auto from = text.cbegin();
    for (std::sregex_iterator i (text.cbegin(), text.cend(), note), end; i != end; ++i)
    {
        result.append (from, (*i)[0].first);
        result += (*i)[1].str() + std::to_string (std::stoi ((*i)[2].str()) - 1);
        from = (*i)[0].second;
    }
    result.append (from, text.cend());
    return result;
}

// Empty when equal, else the first line that differs, both ways, so a failure reads at once.
std::string firstDifference (const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return {};
    juce::StringArray want, got;
    want.addLines (expected);
    got.addLines (actual);
    for (int i = 0; i < juce::jmax (want.size(), got.size()); ++i)
        if (i >= want.size() || i >= got.size() || want[i] != got[i])
            return ("line " + juce::String (i + 1) + ":\n  1.2.0: " + want[i] + "\n  now:   " + got[i]).toStdString();
    return "the same lines, other line ends";
}

// The cooked elixir, through the real decoder, compared sample for sample.
void expectSameAudio (const juce::File& expectedFile, const juce::File& actualFile)
{
    const auto expected = persisttest::readAudio (expectedFile);
    const auto actual = persisttest::readAudio (actualFile);
    ASSERT_GT (expected.audio.getNumSamples(), 0) << expectedFile.getFullPathName();
    EXPECT_EQ (actual.rate, expected.rate);
    EXPECT_EQ (actual.bits, expected.bits);
    ASSERT_EQ (actual.audio.getNumChannels(), expected.audio.getNumChannels());
    ASSERT_EQ (actual.audio.getNumSamples(), expected.audio.getNumSamples());
    int differing = 0;
    for (int c = 0; c < expected.audio.getNumChannels(); ++c)
        for (int i = 0; i < expected.audio.getNumSamples(); ++i)
            differing += actual.audio.getSample (c, i) != expected.audio.getSample (c, i) ? 1 : 0;
    EXPECT_EQ (differing, 0) << "samples differ; the largest difference is "
                             << persisttest::largestDifference (actual.audio, expected.audio);
}

// The committed layers in the folder the blob names, for as long as the case runs.
struct LayersInPlace
{
    explicit LayersInPlace (const juce::File& where) : folder (where)
    {
        folder.createDirectory();
        for (const auto& layer : compatFolder.getChildFile ("layers").findChildFiles (juce::File::findFiles, false, "*.wav"))
            copied &= layer.copyFileTo (folder.getChildFile (layer.getFileName()));
    }
    ~LayersInPlace() { folder.deleteRecursively(); }
    juce::File folder;
    bool copied = true;
};

class Compatibility : public ::testing::TestWithParam<Source>
{
};
} // namespace

TEST_P (Compatibility, LoadsAndRendersAsVersion120Did)
{
    const auto& source = GetParam();
    const juce::File layersFolder (source.layersFolder);
    std::unique_ptr<LayersInPlace> layers;
    if (source.layersPresent)
    {
        layers = std::make_unique<LayersInPlace> (layersFolder);
        ASSERT_TRUE (layers->copied) << layersFolder.getFullPathName();
    }
    else
        ASSERT_FALSE (layersFolder.exists()) << layersFolder.getFullPathName()
                                             << " would let the formula read files instead of its stored audio";

    const auto recipe = compatFolder.getChildFile (source.file);
    const auto expected = compatFolder.getChildFile (juce::String ("from-") + source.name);
    ASSERT_TRUE (recipe.existsAsFile()) << recipe.getFullPathName();

    for (const auto& command : commands())
    {
        SCOPED_TRACE (command.fixture);
        auto args = command.args;
        if (const auto copy = args.indexOf ("~/cook.wav"); copy >= 0)
            args.set (copy, home().getChildFile ("cook.wav").getFullPathName());
        args.addArray ({ source.option, recipe.getFullPathName() });
        const auto r = runCli (args);
        ASSERT_EQ (r.code, 0) << r.err;

        const auto recorded = command.departs ? compatFolder.getChildFile ("departures").getChildFile (expected.getFileName()) : expected;
        const auto want = recorded.getChildFile (command.fixture);
        ASSERT_TRUE (want.existsAsFile()) << want.getFullPathName();
        auto out = normalised (r.out);
        if (juce::String (command.fixture) == "params.json")
            out = withoutLaterParameters (out, want.loadFileAsString());
        const auto wanted = inTodaysNoteNames (want.loadFileAsString());
        const auto difference = firstDifference (wanted, out);
        EXPECT_TRUE (difference.empty()) << difference;
    }

    expectSameAudio (expected.getChildFile ("cook.wav"), home().getChildFile ("cook.wav"));
    // The default export is the designed cook to the last byte, header included.
    EXPECT_TRUE (expected.getChildFile ("cook.wav").hasIdenticalContentTo (home().getChildFile ("cook.wav")));
}

INSTANTIATE_TEST_SUITE_P (Saved, Compatibility, ::testing::ValuesIn (sources),
                          [] (const ::testing::TestParamInfo<Source>& source) { return std::string (source.param.name); });
