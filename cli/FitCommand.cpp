/*
 * Analyses the candidate files, ranks them against a picture of the stack around one slot and
 * prints the order as JSON or as numbered lines. The candidates, their facts and their features
 * are parallel lists, and the index in a ranked entry points into all three, so none of them may
 * be filtered or reordered on its own. A file without features stays in the lists as a null
 * pointer and is printed with its problem in place of a score.
 */
#include "CliError.h"
#include "Commands.h"
#include "RecipeOptions.h"
#include "browser/FileAnalyser.h"
#include "fit/StackFit.h"
#include "plugin/PluginProcessor.h"
#include "slots/SampleDecoding.h"

#include <ostream>

namespace cli
{
namespace
{
juce::String signedDb (double db)
{
    return (db >= 0.0 ? "+" : "") + juce::String (db, 1) + " dB";
}

// Expects a candidate that was analysed; the caller writes a shorter error row for the others.
juce::var rowOf (const juce::File& file, const stackfit::Judged& j, double matchDb, const juce::String& why)
{
    const auto& s = j.score;
    auto* row = new juce::DynamicObject();
    row->setProperty ("file", file.getFullPathName());
    row->setProperty ("score", juce::roundToInt (s.total));
    row->setProperty ("lowEndDb", s.lowEndDb);
    row->setProperty ("rawLowEndDb", s.rawLowEndDb);
    row->setProperty ("cancelsBeforePhase", s.cancelsBeforePhase());
    row->setProperty ("polarity", s.polarity < 0 ? "inverted" : "normal");
    row->setProperty ("offsetMs", s.offsetMs);
    row->setProperty ("transientDb", s.transientDb);
    row->setProperty ("masking", s.masking);
    // An absent value becomes a void var, which JSON writes as null, so the property is present in
    // each scored row. The distance below is handled the same way.
    row->setProperty ("keyCents", s.keyCents ? juce::var (*s.keyCents) : juce::var());
    row->setProperty ("gapFill", s.gapFill);
    row->setProperty ("roleFit", s.roleFit);
    row->setProperty ("why", why);
    row->setProperty ("distance", j.distance ? juce::var (*j.distance) : juce::var());
    row->setProperty ("levelMatchDb", matchDb);
    return juce::var (row);
}
} // namespace

// Ranks candidate files by how they would fit the stack in one slot, as the sample browser's
// "fits best" (or "fills the gap", or "similar to") order does.
int runFit (juce::StringArray& args, std::ostream& out)
{
    const auto slotText = takeOption (args, "--slot");
    const bool json = takeFlag (args, "--json");
    const bool similar = takeFlag (args, "--similar");
    const bool gapFirst = takeFlag (args, "--fills-gap");
    const bool noAlign = takeFlag (args, "--no-align");
    const bool noPhase = takeFlag (args, "--no-phase");
    const auto rootText = takeOption (args, "--root");
    const auto candidates = takeCandidates (args);
    const auto recipe = takeRecipeOptions (args);
    rejectLeftovers (args, "fit");

    if (slotText.isEmpty())
        throw CliError ("fit: --slot N is required");
    const auto slot = parseSlot (slotText, "--slot " + slotText);
    if (candidates.isEmpty())
        throw CliError ("fit: give the candidates with --candidates DIR|FILE...");
    if (similar && gapFirst)
        throw CliError ("fit: --similar and --fills-gap are two different orders; give one");
    // An explicit --root wins. Otherwise this stays empty until the recipe has been applied, since
    // the fallback key comes from the processor.
    auto root = rootText.isNotEmpty() ? std::optional<int> (parseKey (rootText, "--root " + rootText)) : std::nullopt;

    OrrinthProcessor proc;
    applyRecipe (proc, recipe);
    if (! root)
        root = proc.chosenKey(); // the recipe's key, as the browser ranks by it
    // Slots count from 0, so the target must lie below the active count: slot 4 with three active
    // slots raises the count to 5. This has to happen before the picture is taken.
    if (slot >= proc.getActiveSlots())
        proc.setActiveSlots (slot + 1);
    // Alignment and phase are on unless switched off, hence the negated flags.
    const auto picture = stackfit::picture (proc.layers(), proc.getActiveSlots(), slot, root, ! noAlign, ! noPhase);

    juce::AudioFormatManager formats;
    sampledecoding::registerFormats (formats);
    std::vector<FileFacts> facts;
    for (const auto& f : candidates)
        facts.push_back (FileAnalyser::analyse (f, formats));
    // The pointers lead into the elements of facts, so that vector must be complete first: a later
    // push_back could move its elements and leave the pointers dangling. It must also outlive the
    // ranking and the printing.
    std::vector<const FitFeatures*> features;
    for (const auto& f : facts)
        features.push_back (f.fit ? &*f.fit : nullptr);
    // The order of the tests does not matter, as giving both flags was refused above.
    const auto order = similar ? stackfit::Order::similar : gapFirst ? stackfit::Order::fillsGap : stackfit::Order::fitsBest;
    const auto ranked = stackfit::rank (picture, features, order);
    const auto gap = stackfit::gap (picture);

    if (json)
    {
        juce::Array<juce::var> rows;
        for (const auto& r : ranked)
        {
            if (features[(size_t) r.index] == nullptr)
            {
                auto* row = new juce::DynamicObject();
                row->setProperty ("file", candidates[r.index].getFullPathName());
                row->setProperty ("error", facts[(size_t) r.index].problem);
                rows.add (juce::var (row));
                continue;
            }
            const auto& f = *features[(size_t) r.index];
            rows.add (rowOf (candidates[r.index], r.judged, stackfit::levelMatchDb (picture, f), stackfit::why (picture, f, r.judged.score)));
        }
        auto* o = new juce::DynamicObject();
        o->setProperty ("slot", slot);
        o->setProperty ("order", similar ? "similar" : gapFirst ? "fills gap" : "fits best");
        o->setProperty ("gap", gap.line);
        o->setProperty ("candidates", rows);
        out << juce::JSON::toString (juce::var (o)) << "\n";
        return 0;
    }

    out << "gap: " << gap.line << "\n";
    int place = 0;
    for (const auto& r : ranked)
    {
        // The place is counted before the readability test, so unreadable files use up a number
        // too and the numbers match the ranked positions.
        out << ++place << ". " << candidates[r.index].getFileName() << "  ";
        if (features[(size_t) r.index] == nullptr)
        {
            out << "unreadable: " << facts[(size_t) r.index].problem << "\n";
            continue;
        }
        const auto& s = r.judged.score;
        out << "score " << juce::roundToInt (s.total) << "  low end " << signedDb (s.lowEndDb);
        if (s.cancelsBeforePhase())
            out << " (" << signedDb (s.rawLowEndDb) << " before PHASE)";
        // Masking is held as a fraction and shown as a percentage, so 0.37 prints as 37 %.
        out << "  transient " << signedDb (s.transientDb) << "  masking " << juce::roundToInt (100.0 * s.masking) << " %";
        if (s.keyCents)
            out << "  key " << (*s.keyCents >= 0.0 ? "+" : "") << juce::roundToInt (*s.keyCents) << " c";
        // The text names the distance under --similar alone, while the JSON rows carry it whenever
        // there is one.
        if (similar && r.judged.distance)
            out << "  distance " << juce::String (*r.judged.distance, 2);
        if (const auto why = stackfit::why (picture, *features[(size_t) r.index], s); why.isNotEmpty())
            out << "  (" << why << ")";
        out << "\n";
    }
    return 0;
}
} // namespace cli
