/*
 * Takes its options out of the argument list, sets a processor up from the recipe, cooks it to a
 * file and prints what came out as text or JSON. An argument that no option took stops the command
 * before a processor is made. The stems, the multisample and the -o copy follow the cook, and
 * their results gather in one Cooked that is printed last. A failure in one of these steps
 * therefore throws without a report, although the elixir has already been cooked.
 */
#include "CliError.h"
#include "Commands.h"
#include "RecipeOptions.h"
#include "export/ExportFile.h"
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <ostream>

namespace cli
{
namespace
{
// What the result page would show of the new elixir, and where it went.
struct Cooked
{
    // The copy is the absolute path of the -o duplicate. It stays empty without that option, which
    // is how the report knows to leave it out.
    juce::String name, path, copy;
    int samples = 0;
    double rate = 0;
    float peak = 0;
    juce::StringArray missing; // active slots whose sample was found neither on disk nor in a formula
    ExportOptions options;
    juce::String stems, instrument; // folders written, when asked for
    juce::StringArray stemFiles, instrumentFiles;
};

// Starts from 0, so an empty array counts as silence. Values are compared as they stand, without
// taking magnitudes: 0.2, 0.9, 0.5 gives 0.9, and a negative entry cannot raise the result.
float peakOf (const juce::Array<float>& peaks)
{
    auto peak = 0.0f;
    for (auto v : peaks)
        peak = juce::jmax (peak, v);
    return peak;
}

// Takes the length from the written file itself. The options must be those the file was cooked
// with, because the reader is chosen by their format and not by the file's extension; a file that
// cannot be opened gives 0.
int samplesIn (const juce::File& file, const ExportOptions& options)
{
    const auto format = exportfile::formatFor (options.format);
    // The reader owns the stream once it opens, and the true argument has the stream deleted if
    // opening fails, so the bare new does not leak.
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (new juce::FileInputStream (file), true));
    return reader != nullptr ? (int) reader->lengthInSamples : 0;
}

// Float is spelled out because a bit count alone would not say that the samples are floating
// point.
juce::String depthText (const ExportOptions& o)
{
    return o.depth == ExportOptions::Depth::float32 ? juce::String ("32-bit float") : juce::String (o.bitsPerSample()) + "-bit";
}

// --format, --bits, --mono, --peak, --no-normalise, --name, --velocities and --notes.
ExportOptions takeExportOptions (juce::StringArray& args)
{
    ExportOptions o;
    const auto format = takeOption (args, "--format", "wav");
    if (format != "wav" && format != "aiff" && format != "flac")
        throw CliError (("--format " + format + ": give wav, aiff or flac").toStdString());
    o.format = format == "aiff" ? ExportOptions::Format::aiff : format == "flac" ? ExportOptions::Format::flac : ExportOptions::Format::wav;

    const auto bits = takeOption (args, "--bits", "24");
    if (bits != "16" && bits != "24" && bits != "32f")
        throw CliError (("--bits " + bits + ": give 16, 24 or 32f").toStdString());
    o.depth = bits == "16" ? ExportOptions::Depth::int16 : bits == "32f" ? ExportOptions::Depth::float32 : ExportOptions::Depth::int24;
    // Format and depth must both be in place before this check, so that it judges the combination
    // the user chose.
    if (o.problem().isNotEmpty())
        throw CliError (("--bits 32f: " + o.problem()).toStdString());

    o.mono = takeFlag (args, "--mono");
    const auto peak = takeOption (args, "--peak");
    const auto raw = takeFlag (args, "--no-normalise");
    if (peak.isNotEmpty() && raw)
        throw CliError ("--peak and --no-normalise: give one of them");
    if (peak.isNotEmpty())
    {
        const auto db = peak.getFloatValue();
        // The character check is needed because getFloatValue reads a leading number and ignores
        // the rest: "-3dB" would pass as -3, but is refused here, while "-1.5" is accepted.
        if (! peak.trim().containsOnly ("-+.0123456789") || db > 0.0f || db < ExportOptions::lowestPeakDb)
            throw CliError (("--peak " + peak + ": give a peak in dBFS from " + juce::String (ExportOptions::lowestPeakDb, 0) + " to 0").toStdString());
        o.level = ExportOptions::Level::normalise;
        o.peakDb = db;
    }
    else if (raw)
        o.level = ExportOptions::Level::raw;

    const auto name = takeOption (args, "--name");
    if (name.isNotEmpty())
    {
        // Braces are dropped for this test alone, so "{x}" is judged as "x"; the stored pattern
        // keeps them.
        if (exportnames::legal (name.replace ("{", "").replace ("}", "")).isEmpty())
            throw CliError (("--name " + name + ": the pattern leaves no usable file name").toStdString());
        o.namePattern = name;
    }

    const auto steps = takeOption (args, "--velocities", "8");
    o.velocitySteps = steps.getIntValue();
    // The text is compared, not the number, since getIntValue would also read "8x" as 8.
    if (steps != "4" && steps != "8" && steps != "16")
        throw CliError (("--velocities " + steps + ": give 4, 8 or 16").toStdString());

    const auto notes = takeOption (args, "--notes");
    if (notes.isNotEmpty())
    {
        const auto [low, high] = parseNoteRange (notes, "--notes " + notes);
        o.lowNote = low;
        o.highNote = high;
    }
    return o;
}

// The multisample, its progress on one line of `err` as it goes (a wide one takes a while).
KickExporter::Result exportInstrument (OrrinthProcessor& proc, const juce::File& folder, bool replace, const ExportOptions& options,
                                       std::ostream& err)
{
    // The export runs as a job, and this thread polls it every 100 ms until it is done.
    const auto job = proc.startInstrumentExport (folder, replace, options);
    // Starting at -1 lets 0 % be printed too; after that a percentage is written only when it
    // changes.
    auto shown = -1;
    while (! job->isDone())
    {
        if (const auto percent = juce::roundToInt (job->fraction() * 100.0f); percent != shown)
        {
            // The carriage return redraws the same line, and using err keeps the JSON on the other
            // stream parseable.
            err << "\rinstrument " << percent << " %" << std::flush;
            shown = percent;
        }
        juce::Thread::sleep (100);
    }
    // The job can finish between two polls, so the last fraction is printed once more, and the
    // newline ends the redrawn line.
    err << "\rinstrument " << juce::roundToInt (job->fraction() * 100.0f) << " %\n";
    return job->result();
}

// Writes stems or a multisample into the folder the option names, refusing one that exists
// unless --replace was given.
juce::StringArray writeFolder (OrrinthProcessor& proc, const juce::String& option, const juce::String& where, bool replace,
                               const ExportOptions& options, bool instrument, std::ostream& err)
{
    // A relative path is resolved against the working directory; an absolute one is taken as it
    // is.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (where);
    const auto r = instrument ? exportInstrument (proc, folder, replace, options, err) : proc.exportLayers (folder, replace, options);
    if (r.status == KickExporter::Status::folderExists)
        throw CliError ((option + " " + where + ": \"" + folder.getFullPathName() + "\" exists; add --replace to replace it").toStdString(), 1);
    // The text after "(!) " is what gets printed. The search returns an empty string if that mark
    // is absent, so the exporter's failure messages have to carry it.
    if (! r.ok())
        throw CliError ((option + " " + where + ": " + KickExporter::message (r).fromFirstOccurrenceOf ("(!) ", false, false)).toStdString(), 1);
    return r.written;
}

void report (const Cooked& c, bool asJson, std::ostream& out)
{
    const auto seconds = c.samples / c.rate;
    // The floor makes a peak of 0 read as -200 dB instead of minus infinity; a peak of 0.5 gives
    // about -6.02.
    const auto peakDb = juce::Decibels::gainToDecibels (c.peak, -200.0f);
    if (asJson)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("name", c.name);
        o->setProperty ("path", c.path);
        if (c.copy.isNotEmpty())
            o->setProperty ("copy", c.copy);
        o->setProperty ("samples", c.samples);
        o->setProperty ("seconds", seconds);
        o->setProperty ("sampleRate", c.rate);
        o->setProperty ("peak", c.peak);
        o->setProperty ("peakDb", peakDb);
        o->setProperty ("missing", c.missing);
        // Only exports beyond the designed cook say more, so the plain cook's answer stays as it was.
        if (c.options != ExportOptions())
            o->setProperty ("format", c.options.describe (c.rate));
        if (c.stems.isNotEmpty())
        {
            o->setProperty ("stems", c.stems);
            o->setProperty ("stemFiles", c.stemFiles);
        }
        if (c.instrument.isNotEmpty())
        {
            o->setProperty ("instrument", c.instrument);
            o->setProperty ("instrumentFiles", c.instrumentFiles);
        }
        out << juce::JSON::toString (juce::var (o)) << "\n";
        return;
    }
    out << c.name << "\n"
        << "  path    " << c.path << "\n";
    if (c.copy.isNotEmpty())
        out << "  copy    " << c.copy << "\n";
    // WAV goes unnamed here. For the other formats the extension loses its first character and is
    // upper-cased, so ".flac" reads "FLAC".
    out << "  length  " << c.samples << " samples (" << juce::String (seconds, 3) << " s) at " << c.rate
        << " Hz, " << (c.options.mono ? "mono" : "stereo") << ", " << depthText (c.options)
        << (c.options.format != ExportOptions::Format::wav ? " " + c.options.extension().substring (1).toUpperCase() : juce::String()) << "\n"
        << "  peak    " << juce::String (c.peak, 4) << " (" << juce::String (peakDb, 2) << " dBFS)\n";
    for (const auto& path : c.missing)
        out << "  missing " << path << "\n";
    if (c.stems.isNotEmpty())
        out << "  stems   " << c.stems << " (" << c.stemFiles.size() << " files)\n";
    if (c.instrument.isNotEmpty())
        out << "  sfz     " << c.instrument << " (" << c.instrumentFiles.size() << " files)\n";
}
} // namespace

int runCook (juce::StringArray& args, std::ostream& out, std::ostream& err)
{
    const bool json = takeFlag (args, "--json");
    const auto rateText = takeOption (args, "--rate");
    const auto copyPath = takeOption (args, "-o");
    const auto options = takeExportOptions (args);
    const auto stemsPath = takeOption (args, "--stems");
    const auto instrumentPath = takeOption (args, "--instrument");
    const bool replace = takeFlag (args, "--replace");
    const auto recipe = takeRecipeOptions (args);
    // Has to follow every take call above, because whatever is still in the list counts as
    // unknown.
    rejectLeftovers (args, "cook");

    OrrinthProcessor proc;
    applyRecipe (proc, recipe);

    // Without --rate the cook runs at the rate of a processor no host has prepared.
    if (rateText.isNotEmpty())
    {
        const auto rate = parseRate (rateText);
        // The processor's own getSampleRate answers with what this call stores, while
        // prepareToPlay receives the rate as an argument, so both are called, as a host would do.
        proc.setRateAndBufferSizeDetails (rate, 512);
        proc.prepareToPlay (rate, 512);
    }

    if (! proc.cook (options))
        throw CliError (proc.cooked().statusMessage().toStdString(), 1);

    // The values are matched to the fields of Cooked by position, so a field added or moved there
    // must be added or moved here as well. The empty ones are filled in below.
    Cooked cooked { proc.cooked().elixirName(), proc.cooked().elixirPath(), {}, samplesIn (proc.cooked().elixirPath(), options),
                    proc.cooked().elixirRate(), peakOf (proc.cooked().elixirPeaks()), {}, options, {}, {}, {}, {} };
    if (stemsPath.isNotEmpty())
    {
        cooked.stemFiles = writeFolder (proc, "--stems", stemsPath, replace, options, false, err);
        cooked.stems = juce::File::getCurrentWorkingDirectory().getChildFile (stemsPath).getFullPathName();
    }
    if (instrumentPath.isNotEmpty())
    {
        cooked.instrumentFiles = writeFolder (proc, "--instrument", instrumentPath, replace, options, true, err);
        cooked.instrument = juce::File::getCurrentWorkingDirectory().getChildFile (instrumentPath).getFullPathName();
    }
    for (int slot = 0; slot < proc.getActiveSlots(); ++slot)
        if (proc.slots().isSlotMissing (slot))
            cooked.missing.add (proc.slots().getSlotPath (slot));
    if (copyPath.isNotEmpty())
    {
        const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (copyPath);
        // An existing target file is overwritten whether or not --replace was given; that flag is
        // passed on for the stems and instrument folders alone.
        if (target.getParentDirectory().createDirectory().failed() || ! juce::File (proc.cooked().elixirPath()).copyFileTo (target))
            throw CliError (("-o " + copyPath + ": cannot copy the elixir to \"" + target.getFullPathName() + "\"").toStdString(), 1);
        cooked.copy = target.getFullPathName();
    }
    report (cooked, json, out);
    return 0;
}
} // namespace cli
