/*
 * Turns command-line text into generator settings, renders them in memory and writes the result as
 * a WAV file, with no plugin processor involved. Options are taken out of args one by one, so
 * rejectLeftovers can run only once the known ones are gone. The settings then pass through
 * parseGenerator, which yields usable settings or throws before anything is rendered.
 */
#include "AudioOutput.h"
#include "CliError.h"
#include "Commands.h"
#include "RecipeOptions.h"
#include "generate/LayerGenerator.h"

#include <ostream>

namespace cli
{
// One generated layer as a WAV file: `--kind` and `--set ID=VALUE` (or a whole `--settings`
// text) give the settings, held to their ranges as the panel holds them.
int runGenerate (juce::StringArray& args, std::ostream& out)
{
    const auto path = takeOption (args, "-o");
    const auto kind = takeOption (args, "--kind");
    const auto whole = takeOption (args, "--settings");
    const auto bitsText = takeOption (args, "--bits", "32");
    juce::StringArray sets;
    // Each round removes the flag and its value, so the search starts afresh and the values stay
    // in command-line order.
    for (auto at = args.indexOf ("--set"); at >= 0; at = args.indexOf ("--set"))
    {
        if (at + 1 >= args.size())
            throw CliError ("--set: missing value");
        sets.add (args[at + 1]);
        args.removeRange (at, 2);
    }
    rejectLeftovers (args, "generate");
    if (path.isEmpty())
        throw CliError ("generate: -o FILE.wav is required");
    // Equal emptiness means both were given or neither, and exactly one source of settings is
    // needed.
    if (kind.isEmpty() == whole.isEmpty())
        throw CliError ("generate: give --kind sub|body|click|noise (with --set ID=VALUE) or --settings TEXT");
    const auto bits = bitsText.getIntValue();
    if (bitsText != "16" && bitsText != "24" && bitsText != "32")
        throw CliError (("--bits " + bitsText + ": expected 16, 24 or 32").toStdString());

    // With --kind sub and the sets start=180 and end=48 this gives "sub:start=180,end=48", the
    // same form --settings takes.
    auto text = whole.isNotEmpty() ? whole : kind + ":" + sets.joinIntoString (",");
    const auto settings = parseGenerator (text, whole.isNotEmpty() ? "--settings " + whole : "--kind " + kind);

    const auto audio = generate::render (settings);
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    writeWav (file, audio, generate::sampleRate, bits);
    out << file.getFullPathName() << "  " << settings.layerName() << "  " << audio.getNumSamples() << " samples at "
        << (int) generate::sampleRate << " Hz\n"
        << "settings " << settings.toText() << "\n";
    return 0;
}
} // namespace cli
