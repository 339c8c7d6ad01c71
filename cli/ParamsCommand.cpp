/*
 * Builds a processor, applies the recipe options to it and prints the parameters that result, so
 * the values shown are those after formulas, loads and sets. Each parameter is first copied into a
 * ParamRow, and both the text and the JSON output are made from that row, which keeps the two in
 * step.
 */
#include "Commands.h"
#include "RecipeOptions.h"

#include "plugin/PluginProcessor.h"

#include <ostream>

namespace cli
{
namespace
{
// A snapshot of one parameter; the floats are in the parameter's own units, not normalised.
struct ParamRow
{
    juce::String id, name, text;
    float min, max, defaultValue, value;
    bool isBool, automatable;
};

ParamRow describe (const juce::RangedAudioParameter& p)
{
    const auto& range = p.getNormalisableRange();
    // JUCE gives the default and current value as 0..1, so both are converted: 0.5 on a linear
    // 0..10 range reads 5. The braces fill the fields in declaration order, so a new field must go
    // in at the same place in both.
    return { p.getParameterID(), p.getName (64), p.getCurrentValueAsText(),
             range.start, range.end,
             p.convertFrom0to1 (p.getDefaultValue()), p.convertFrom0to1 (p.getValue()),
             dynamic_cast<const juce::AudioParameterBool*> (&p) != nullptr, p.isAutomatable() };
}

juce::var toJson (const ParamRow& r, int index)
{
    // The object is reference-counted and the returned var becomes its owner, so it needs no
    // delete.
    auto* o = new juce::DynamicObject();
    o->setProperty ("index", index);
    o->setProperty ("id", r.id);
    o->setProperty ("name", r.name);
    o->setProperty ("type", r.isBool ? "bool" : "float");
    o->setProperty ("min", r.min);
    o->setProperty ("max", r.max);
    o->setProperty ("default", r.defaultValue);
    o->setProperty ("value", r.value);
    o->setProperty ("text", r.text);
    o->setProperty ("automatable", r.automatable);
    return juce::var (o);
}

// Lists every parameter in host order: ID, name, range, default, value and its text.
void listParameters (OrrinthProcessor& proc, bool asJson, std::ostream& out)
{
    juce::Array<juce::var> list;
    int index = 0;
    for (auto* param : proc.getParameters())
    {
        const auto* p = dynamic_cast<const juce::RangedAudioParameter*> (param);
        // Parameters without a range can't be described; they are left out and take no index.
        if (p == nullptr)
            continue;
        const auto row = describe (*p);
        if (asJson)
            list.add (toJson (row, index));
        else
            out << juce::String (index).paddedLeft (' ', 3) << "  " << row.id.paddedRight (' ', 8) << "  "
                << row.name.paddedRight (' ', 18) << "  " << juce::String (row.min) << ".." << juce::String (row.max)
                << "  default " << juce::String (row.defaultValue) << "  value " << juce::String (row.value)
                << "  \"" << row.text << "\"" << (row.automatable ? "" : "  (not automatable)") << "\n";
        ++index;
    }
    if (asJson)
        out << juce::JSON::toString (juce::var (list)) << "\n";
}
} // namespace

int runParams (juce::StringArray& args, std::ostream& out)
{
    const bool json = takeFlag (args, "--json");
    const auto recipe = takeRecipeOptions (args);
    rejectLeftovers (args, "params");

    OrrinthProcessor proc;
    applyRecipe (proc, recipe);
    listParameters (proc, json, out);
    return 0;
}
} // namespace cli
