/*
 * Measures the loadable formulas of a folder, prints a table row for each and then sums up the
 * set. The yardstick comes first: either kickdistance::realKits() or a spread computed from the
 * folder given with --real, whose own rows are printed on the way. Each formula then gets a fresh
 * processor and a rendered kick, and its features and style go into parallel lists. Those lists
 * are compared across styles, and the resulting pairs point back into the list of measured
 * formulas by index.
 */
#include "CliError.h"
#include "Commands.h"
#include "RecipeOptions.h"
#include "library/FormulaLibrary.h"
#include "library/FormulaPreview.h"
#include "fit/KickDistance.h"
#include "plugin/PluginProcessor.h"
#include "slots/SampleDecoding.h"

#include <iomanip>
#include <ostream>

// `formula measure`: every formula of a folder cooked as its preview would be and measured, the
// phase line it loads with, and how close kicks of different styles come, in units of how far
// real kicks spread.
namespace cli
{
namespace
{
struct Measured
{
    juce::String style, name, phase;
    KickMeasures m;
};

// Uses the file twice: a processor of its own loads it just for the phase status, and
// FormulaPreview renders the audio that is measured. Throws CliError when the processor refuses
// the file. If the preview yields no audio, the measures keep their defaults.
Measured measureFormula (const library::Entry& entry)
{
    Measured r { entry.style, entry.name, {}, {} };
    OrrinthProcessor proc;
    proc.prepareToPlay (48000.0, 512);
    if (! proc.loadFormula (entry.file))
        throw CliError ((entry.file.getFullPathName() + ": does not load").toStdString(), 1);
    r.phase = proc.phase().status();
    if (const auto kick = FormulaPreview::renderUncached (entry.file, 48000.0))
        r.m = kickmeasures::measure (*kick, 48000.0);
    return r;
}

// The titles are spaced to match the setw widths in printRow (7, 7, 6, 6 and so on) after a name
// column of 34, so a width has to change in both places.
const char* const header = "  p10Hz p100Hz glide  d-20  d-40 shape attack click centroid  dens crest  tail  LUFS  phase\n";

void printRow (std::ostream& out, const std::string& name, const KickMeasures& m, const juce::String& phase)
{
    // Precision stays set on the stream, so it is switched before each group of columns and is
    // left at 1 afterwards. Fixed notation must already be on.
    out << std::left << std::setw (34) << name << std::right << std::setprecision (0) << std::setw (7) << m.pitch10Hz
        << std::setw (7) << m.pitch100Hz << std::setw (6) << m.glideMs << std::setw (6) << m.decay20Ms << std::setw (6)
        << m.decay40Ms << std::setprecision (2) << std::setw (6) << m.decayShape << std::setw (7) << m.attackMs
        << std::setprecision (1) << std::setw (6) << m.clickDb << std::setprecision (0) << std::setw (9) << m.centroidHz
        << std::setprecision (1) << std::setw (6) << m.densityDb << std::setw (6) << m.crestDb << std::setw (6) << m.tailDb
        << std::setw (6) << m.loudnessLufs << "  " << phase << "\n";
}

// Real kicks as audio files, the kit each comes from named before the first "_" of its name.
kickdistance::Spread spreadOfFolder (const juce::File& folder, std::ostream& out)
{
    juce::AudioFormatManager formats;
    sampledecoding::registerFormats (formats);
    std::vector<kickdistance::Features> kicks;
    std::vector<juce::String> kits;
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.wav;*.flac;*.aif;*.aiff");
    files.sort();
    out << std::left << std::setw (34) << "real kick" << std::right << header;
    for (const auto& file : files)
    {
        // Files that cannot be read, decoded or heard are passed over without a row, so they count
        // neither towards the minimum of three nor towards the spread.
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
            continue;
        const auto audio = sampledecoding::decode (*reader);
        if (! audio)
            continue;
        const auto m = kickmeasures::measure (*audio, reader->sampleRate);
        if (! m.audible)
            continue;
        printRow (out, file.getFileNameWithoutExtension().toStdString(), m, {});
        kicks.push_back (kickdistance::featuresOf (m));
        // Kept in step with kicks, one kit per feature set. "A_01.wav" gives kit A; a name with no
        // underscore is returned whole and so is its own kit.
        kits.push_back (file.getFileNameWithoutExtension().upToFirstOccurrenceOf ("_", false, false));
    }
    if (kicks.size() < 3)
        throw CliError ((folder.getFullPathName() + ": fewer than three real kicks to measure").toStdString(), 1);
    const auto spread = kickdistance::spreadOf (kicks, kits);
    out << std::setprecision (3) << "real kicks: " << spread.kicks << " from " << folder.getFullPathName() << ", " << spread.pairs
        << " pairs of different kits\n  spread:";
    for (int f = 0; f < kickdistance::numFeatures; ++f)
        out << (f == 0 ? " " : ", ") << kickdistance::featureName (f) << " " << spread.scale[(size_t) f];
    out << "\n  threshold (lower quartile of different kits): " << spread.threshold << "\n";
    return spread;
}
} // namespace

int measureFormulas (juce::StringArray& args, std::ostream& out)
{
    // Taken out first, so that the folder alone should be left in args.
    const auto real = takeOption (args, "--real");
    if (args.size() != 1 || args[0].startsWith ("-"))
        throw CliError ("formula measure: give exactly one FOLDER of formulas (and optionally --real FOLDER of kicks)");
    const auto listing = library::list (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]));
    if (listing.problem.isNotEmpty())
        throw CliError (listing.problem.toStdString(), 1);

    out << std::fixed << std::setprecision (2);
    const auto spread = real.isEmpty() ? kickdistance::realKits()
                                       : spreadOfFolder (juce::File::getCurrentWorkingDirectory().getChildFile (real), out);
    std::vector<Measured> measured;
    for (const auto& entry : listing.entries)
        if (entry.loads())
            measured.push_back (measureFormula (entry));

    out << std::left << std::setw (34) << "kick" << std::right << header;
    // With no formulas these would give a spread of -2000, which is why the summary prints 0 for
    // an empty list.
    double loudest = -1000.0, quietest = 1000.0;
    int tails = 0, warnings = 0;
    std::vector<kickdistance::Features> features;
    std::vector<juce::String> styles;
    for (const auto& k : measured)
    {
        const auto& m = k.m;
        printRow (out, (k.style + "/" + k.name).toStdString(), k.m, k.phase);
        loudest = std::max (loudest, m.loudnessLufs);
        quietest = std::min (quietest, m.loudnessLufs);
        tails += m.tailDb <= -40.0 ? 1 : 0;
        warnings += k.phase.contains ("(!)") ? 1 : 0;
        features.push_back (kickdistance::featuresOf (m));
        styles.push_back (k.style);
    }
    const auto pairs = kickdistance::pairsAcrossGroups (features, styles, spread);
    int closer = 0;
    for (const auto& p : pairs)
        closer += p.distance < spread.threshold ? 1 : 0;
    out << std::setprecision (2) << "tails below -40 dB before the fade: " << tails << "/" << measured.size()
        << "\nphase warnings: " << warnings << "\nloudness spread: " << (measured.empty() ? 0.0 : loudest - quietest)
        << " LU\npairs of different styles closer than real kits' threshold " << spread.threshold << ": " << closer << "\n";
    // Prints at most five, in the order pairsAcrossGroups returned them. The indices a and b fit
    // measured because features and styles were filled in its order.
    for (size_t i = 0; i < std::min<size_t> (5, pairs.size()); ++i)
        out << "  " << pairs[i].distance << "  " << (measured[pairs[i].a].style + "/" + measured[pairs[i].a].name).toStdString()
            << " ~ " << (measured[pairs[i].b].style + "/" + measured[pairs[i].b].name).toStdString() << "\n";
    return 0;
}
} // namespace cli
