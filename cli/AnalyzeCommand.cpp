/*
 * Reports what detection found in samples, as text or JSON. runAnalyze takes one of two paths:
 * bare file names are loaded in turn into slot 0 of one processor by reportFiles, while recipe
 * options build a stack that reportRecipe walks slot by slot. Both copy a slot's figures into a
 * SampleFacts through factsOf, then hand it to addFacts for JSON or to audioLine and detectionLine
 * for text, so the two reports share their figures and wording.
 */
#include "CliError.h"
#include "Commands.h"
#include "RecipeOptions.h"
#include "plugin/PluginProcessor.h"
#include "params/SlotTable.h"

#include <ostream>

namespace cli
{
namespace
{
// Rate at which the cut-off is computed and turned into seconds. The JSON key cutoffSamples48k,
// the printed line and the help text spell out 48 kHz themselves, so a new value here has to be
// carried to all three.
constexpr double cutoffRate = 48000.0;

juce::String fixed (double v, int decimals) { return juce::String (v, decimals); }

// What detection says about the sample in one slot, as the slot strip would show it.
struct SampleFacts
{
    // The length and the onset count samples at the sample's own sampleRate, not at a host rate.
    // factsOf fills the struct by position, so reordering the fields means reordering its
    // initialiser too.
    int channels = 0, length = 0, onset = 0;
    double sampleRate = 0, pitchHz = 0, confidence = 0;
    juce::String note;
};

SampleFacts factsOf (const OrrinthProcessor& proc, int slot)
{
    const auto& v = proc.slots().audio (slot);
    const auto& a = proc.slots().analysis (slot);
    return { v.sample.getNumChannels(), v.sample.getNumSamples(), a.onsetSample,
             v.sampleRate, a.pitchHz, a.pitchConfidence, proc.slots().getSlotPitchText (slot) };
}

// A slot without audio can arrive here, since reportRecipe's JSON lists missing and empty slots
// too, so a rate of 0 gives 0 for both times instead of a division by it. With 66150 samples at
// 44100 Hz, seconds is 1.5, and an onset at 441 gives an onsetMs of 10.
void addFacts (juce::DynamicObject& o, const SampleFacts& f)
{
    o.setProperty ("channels", f.channels);
    o.setProperty ("sampleRate", f.sampleRate);
    o.setProperty ("length", f.length);
    o.setProperty ("seconds", f.sampleRate > 0 ? f.length / f.sampleRate : 0.0);
    o.setProperty ("onset", f.onset);
    o.setProperty ("onsetMs", f.sampleRate > 0 ? 1000.0 * f.onset / f.sampleRate : 0.0);
    o.setProperty ("pitchHz", f.pitchHz);
    o.setProperty ("confidence", f.confidence);
    o.setProperty ("note", f.note);
}

// Needs a sample rate above 0, as does detectionLine, because both divide by it: reportRecipe
// skips missing and empty slots before it calls them, and reportFiles calls them after a
// successful load.
juce::String audioLine (const SampleFacts& f)
{
    return juce::String (f.channels) + " ch, " + fixed (f.sampleRate, 0) + " Hz, " + juce::String (f.length)
           + " samples (" + fixed (f.length / f.sampleRate, 3) + " s)";
}

juce::String detectionLine (const SampleFacts& f)
{
    auto line = "onset " + juce::String (f.onset) + " (" + fixed (1000.0 * f.onset / f.sampleRate, 1) + " ms), ";
    // The branch hangs on the exact text that getSlotPitchText put into note; if that wording
    // changes, this comparison has to change with it.
    if (f.note == "unpitched")
        line << "unpitched (confidence " << fixed (f.confidence, 2) << ")";
    else
        line << "pitch " << fixed (f.pitchHz, 2) << " Hz (confidence " << fixed (f.confidence, 2) << "), note " << f.note;
    return line;
}

juce::String slotTitle (int slot) { return slotSpecs[(size_t) slot].name; }

// The active slots, and any other slot that holds or misses a sample (shown as inactive).
juce::Array<int> slotsToShow (const OrrinthProcessor& proc)
{
    juce::Array<int> slots;
    for (int slot = 0; slot < numSlots; ++slot)
        if (slot < proc.getActiveSlots() || proc.slots().getSlotSampleName (slot).isNotEmpty() || proc.slots().isSlotMissing (slot))
            slots.add (slot);
    return slots;
}

void reportRecipe (OrrinthProcessor& proc, bool asJson, std::ostream& out)
{
    // A negative ruling slot means that no slot rules the length, and a cut-off of 0 or less that
    // there is none. The text report prints "none" for both; the JSON passes the raw numbers on,
    // so its readers have to test for them.
    const auto ruling = tools::lengthRulingSlot (proc.recipeView());
    const auto cutoff = proc.layers().computeCutoffSamples (cutoffRate);

    if (asJson)
    {
        juce::Array<juce::var> slots;
        for (const auto slot : slotsToShow (proc))
        {
            // The var made from this pointer below shares ownership by reference count, so nothing
            // here deletes the object.
            auto* o = new juce::DynamicObject();
            o->setProperty ("slot", slot);
            o->setProperty ("title", slotTitle (slot));
            o->setProperty ("active", slot < proc.getActiveSlots());
            o->setProperty ("name", proc.slots().getSlotSampleName (slot));
            o->setProperty ("path", proc.slots().getSlotPath (slot));
            o->setProperty ("missing", proc.slots().isSlotMissing (slot));
            addFacts (*o, factsOf (proc, slot));
            slots.add (juce::var (o));
        }
        auto* root = new juce::DynamicObject();
        root->setProperty ("slots", slots);
        root->setProperty ("activeSlots", proc.getActiveSlots());
        root->setProperty ("viewWindowMs", proc.slots().getViewWindowMs());
        root->setProperty ("lengthRulingSlot", ruling);
        root->setProperty ("cutoffSamples48k", cutoff);
        root->setProperty ("phase", proc.phase().status());
        out << juce::JSON::toString (juce::var (root)) << "\n";
        return;
    }

    for (const auto slot : slotsToShow (proc))
    {
        auto head = "slot " + juce::String (slot) + " " + slotTitle (slot) + ": ";
        if (slot >= proc.getActiveSlots())
            head << "(inactive) ";
        if (proc.slots().isSlotMissing (slot))
        {
            out << head << "missing " << proc.slots().getSlotMissingName (slot) << "\n  path   " << proc.slots().getSlotPath (slot) << "\n";
            continue;
        }
        if (proc.slots().getSlotSampleName (slot).isEmpty())
        {
            out << head << "empty\n";
            continue;
        }
        const auto f = factsOf (proc, slot);
        out << head << proc.slots().getSlotSampleName (slot) << "\n"
            << "  path   " << proc.slots().getSlotPath (slot) << "\n"
            << "  audio  " << audioLine (f) << "\n"
            << "  found  " << detectionLine (f) << "\n";
    }

    // A cut-off of 72000 prints as "72000.0 samples (1.500 s)".
    out << "view window: " << fixed (proc.slots().getViewWindowMs(), 1) << " ms\n"
        << "length-ruling slot: " << (ruling < 0 ? juce::String ("none") : juce::String (ruling) + " (" + slotTitle (ruling) + ")") << "\n"
        << "cut-off at 48 kHz: " << (cutoff > 0 ? fixed (cutoff, 1) + " samples (" + fixed (cutoff / cutoffRate, 3) + " s)" : juce::String ("none"))
        << "\n"
        << "phase: " << (proc.phase().status().isEmpty() ? juce::String ("(fewer than two audible slots)") : proc.phase().status()) << "\n";
}

void reportFiles (const juce::StringArray& paths, bool asJson, std::ostream& out)
{
    // Each file goes through a slot exactly as a dropped file would, so the figures are the
    // ones the instrument itself works with.
    OrrinthProcessor proc;
    // Results are gathered first and written after the last file has loaded, so an unreadable
    // file, which throws, leaves no half-written JSON array in the output.
    juce::Array<juce::var> list;
    juce::StringArray lines;
    for (const auto& path : paths)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        if (! proc.slots().loadSample (0, file))
            throw CliError ((path + ": cannot read audio file \"" + file.getFullPathName() + "\"").toStdString());
        const auto f = factsOf (proc, 0);
        if (asJson)
        {
            auto* o = new juce::DynamicObject();
            o->setProperty ("file", file.getFullPathName());
            addFacts (*o, f);
            list.add (juce::var (o));
        }
        else
            lines.add (file.getFullPathName() + ": " + detectionLine (f) + "; " + audioLine (f));
    }

    if (asJson)
        out << juce::JSON::toString (juce::var (list)) << "\n";
    else
        for (const auto& line : lines)
            out << line << "\n";
}
} // namespace

int runAnalyze (juce::StringArray& args, std::ostream& out)
{
    const bool json = takeFlag (args, "--json");
    const auto recipe = takeRecipeOptions (args);

    // The flag and the recipe options are already taken out of args, so what is left is a file
    // name or an unknown option, told apart by the leading dash. A file whose name starts with a
    // dash has to be given with a path, such as ./-kick.wav.
    juce::StringArray files, rest;
    for (const auto& a : args)
        (a.startsWith ("-") ? rest : files).add (a);
    rejectLeftovers (rest, "analyze");

    if (! files.isEmpty())
    {
        if (hasRecipeOptions (recipe))
            throw CliError ("analyze: give either bare files or recipe options, not both");
        reportFiles (files, json, out);
        return 0;
    }

    OrrinthProcessor proc;
    applyRecipe (proc, recipe);
    // Parameters set after the loads move the fingerprint; this reruns the phase check with them.
    proc.refreshAnalysis();
    reportRecipe (proc, json, out);
    return 0;
}
} // namespace cli
