/*
 * Runs one named tool on a processor holding the requested recipe and reports which parameters it
 * moved. The parameter values are captured before and after the tool, and the two lists are
 * compared entry by entry. Differences are printed as text lines or gathered into one JSON object,
 * together with the phase status.
 */
#include "CliError.h"
#include "Commands.h"
#include "RecipeOptions.h"
#include "plugin/PluginProcessor.h"

#include <ostream>

namespace cli
{
namespace
{
// Values are converted from the 0..1 form to each parameter's own range, so the report shows real
// units. The order is that of getParameters, which lets two snapshots be compared by index.
std::vector<float> snapshot (OrrinthProcessor& proc)
{
    std::vector<float> values;
    for (auto* p : proc.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values.push_back (ranged->convertFrom0to1 (ranged->getValue()));
    return values;
}
} // namespace

int runTool (juce::StringArray& args, std::ostream& out)
{
    const bool json = takeFlag (args, "--json");
    const auto recipe = takeRecipeOptions (args);
    if (args.isEmpty())
        throw CliError ("tool: name one of match-tune KEY, auto-align, fix-phase, carve, transmute");

    const auto name = args[0];
    args.remove (0);
    // Stays -1 for the tools that take no key.
    int root = -1;
    if (name == "match-tune")
    {
        // StringArray gives empty text for a missing index, so a forgotten key reaches parseKey as
        // an empty string.
        root = parseKey (args[0], "match-tune " + args[0]);
        args.remove (0);
    }
    rejectLeftovers (args, "tool " + name);

    OrrinthProcessor proc;
    applyRecipe (proc, recipe);
    const auto before = snapshot (proc);

    // An unknown name is noticed only here, after the recipe has been applied.
    if (name == "match-tune")      proc.matchTuneToRoot (root);
    else if (name == "auto-align") proc.autoAlign();
    else if (name == "fix-phase")  proc.fixPhase();
    else if (name == "carve")      proc.carve();
    else if (name == "transmute")  proc.transmute();
    else throw CliError (("tool " + name + ": unknown tool (match-tune, auto-align, fix-phase, carve, transmute)").toStdString());

    const auto after = snapshot (proc);
    const auto& params = proc.getParameters();
    juce::Array<juce::var> changes;
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i)
    {
        // Exact comparison works because an untouched parameter goes through the same conversion
        // twice; even a tiny move is reported.
        if (after[i] == before[i])
            continue;
        ++changed;
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i])->getParameterID();
        if (json)
        {
            auto* o = new juce::DynamicObject();
            o->setProperty ("id", id);
            o->setProperty ("old", before[i]);
            o->setProperty ("new", after[i]);
            // The var takes a counted reference to the object, so it needs no delete.
            changes.add (juce::var (o));
        }
        else
            out << id.paddedRight (' ', 8) << "  " << juce::String (before[i]) << " -> " << juce::String (after[i]) << "\n";
    }

    // With no differences the JSON form still prints, with an empty list of changes.
    if (json)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("tool", name);
        o->setProperty ("changes", changes);
        o->setProperty ("phase", proc.phase().status());
        out << juce::JSON::toString (juce::var (o)) << "\n";
    }
    else
        out << (changed == 0 ? "no changes\n" : "") << "phase status: "
            << (proc.phase().status().isEmpty() ? juce::String ("(fewer than two audible layers)") : proc.phase().status()) << "\n";
    return 0;
}
} // namespace cli
