/*
 * Rebuilds a given recipe tree as a new one that fits the known parameters. Root properties are
 * copied first, with the special ones normalised; then one pass over the children sets embedded
 * audio apart, keeps one entry per parameter and copies the rest. Parameters not met in that pass
 * are appended last with their defaults. The given tree is only read.
 */
#include "persistence/RecipeTree.h"

#include "persistence/RecipeValues.h"
#include "params/SlotTable.h"

#include <map>
#include <set>

namespace persistence
{
namespace
{
const juce::Identifier paramType { "PARAM" }, samplesType { "SAMPLES" }, embedType { "EMBED" };
const juce::Identifier idProperty { "id" }, valueProperty { "value" };

juce::ValueTree paramChild (const ParamBounds& p, const juce::var& stored)
{
    // The default steps in only when there is no usable number; a number out of range is limited
    // instead: in a range of 0 to 1, a stored 7 becomes 1.
    const auto value = numberIn (stored).value_or (p.defaultValue);
    return juce::ValueTree (paramType, { { idProperty, p.id },
                                         { valueProperty, juce::jlimit (p.start, p.end, value) } });
}

bool lockIsOn (const juce::var& v)
{
    // Text from a formula file passes here too: "1" is on and "0" is off, and only text that is no
    // number has to read "true".
    if (const auto n = numberIn (v))
        return *n != 0.0;
    return v.toString().trim().equalsIgnoreCase ("true");
}

void copyRootProperties (const juce::ValueTree& from, juce::ValueTree& to)
{
    for (int i = 0; i < from.getNumProperties(); ++i)
    {
        const auto name = from.getPropertyName (i);
        const auto& value = from.getProperty (name);
        if (name == activeSlotsProperty)
        {
            // Limited while still a double, because converting one beyond int's range is
            // undefined: 1e300 becomes 1000 before limitActiveSlots sees it.
            const auto n = numberIn (value).value_or ((double) minActiveSlots);
            to.setProperty (name, limitActiveSlots ((int) juce::jlimit (-1000.0, 1000.0, n)), nullptr);
        }
        else if (name == elixirCountProperty)
            to.setProperty (name, elixirCountOf (from), nullptr);
        else if (name == keyProperty)
            setKeyIn (to, keyOf (from));
        else if (name.toString().startsWith (lockPrefix))
            to.setProperty (name, lockIsOn (value), nullptr);
        else
            to.setProperty (name, value, nullptr);
    }
}
} // namespace

CleanRecipe cleanRecipe (const juce::ValueTree& given, const std::vector<ParamBounds>& parameters,
                         const juce::Identifier& stateType)
{
    std::map<juce::String, const ParamBounds*> byId;
    for (const auto& p : parameters)
        byId[p.id] = &p;

    CleanRecipe recipe { juce::ValueTree (stateType), {} };
    auto& tree = recipe.tree;
    copyRootProperties (given, tree);

    std::set<juce::String> restored;
    bool haveSamples = false;
    for (const auto& child : given)
    {
        if (child.hasType (embedType))
        {
            if (! recipe.embed.isValid())
                recipe.embed = child.createCopy();
            continue;
        }

        const auto id = child.getProperty (idProperty).toString();
        if (const auto found = byId.find (id); found != byId.end())
        {
            // The type is tested before the insert, so a child of another type cannot mark the id
            // as restored and cost the parameter its default below. The insert succeeds once per
            // id, so the first "PARAM" wins.
            if (child.hasType (paramType) && restored.insert (id).second)
                tree.appendChild (paramChild (*found->second, child.getProperty (valueProperty)), nullptr);
            continue;
        }

        if (child.hasType (samplesType))
        {
            if (haveSamples)
                continue;
            haveSamples = true;
        }
        // Copied because a tree can have only one parent, and this child still belongs to the
        // given one.
        tree.appendChild (child.createCopy(), nullptr);
    }

    for (const auto& p : parameters)
        if (restored.count (p.id) == 0)
            tree.appendChild (paramChild (p, {}), nullptr);
    return recipe;
}
} // namespace persistence
