/*
 * Turns loosely typed recipe properties into checked values, with unusable input ending as none or
 * 0 instead of an error.
 */
#include "persistence/RecipeValues.h"

#include "params/NoteNames.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace persistence
{
std::optional<double> numberIn (const juce::var& v)
{
    double d = 0.0;
    if (v.isInt() || v.isInt64() || v.isDouble() || v.isBool())
        d = (double) v;
    else if (v.isString())
    {
        const auto text = v.toString().trim().toStdString();
        char* end = nullptr;
        d = std::strtod (text.c_str(), &end);
        // strtod stops at the first character it cannot use, so "12" passes and "12x" does not;
        // empty text would otherwise count as 0.
        if (text.empty() || end != text.c_str() + text.size())
            return std::nullopt;
    }
    else
        return std::nullopt;

    // strtod also accepts "inf" and "nan", and 1e999 overflows to infinity.
    if (! std::isfinite (d))
        return std::nullopt;
    return d;
}

int elixirCountOf (const juce::ValueTree& tree)
{
    const auto n = numberIn (tree.getProperty (elixirCountProperty));
    if (! n)
        return 0;
    constexpr auto highest = (double) (std::numeric_limits<int>::max() - 1);
    // Limited before the cast, so the conversion to int cannot overflow: 3.9 gives 3, -2 gives 0
    // and 1e12 gives 2147483646.
    return (int) juce::jlimit (0.0, highest, std::floor (*n));
}

std::optional<int> keyOf (const juce::ValueTree& tree)
{
    const auto& stored = tree.getProperty (keyProperty);
    return stored.isString() ? notenames::pitchClassFrom (stored.toString()) : std::nullopt;
}

void setKeyIn (juce::ValueTree& tree, std::optional<int> pitchClass, juce::UndoManager* undo)
{
    if (pitchClass)
        tree.setProperty (keyProperty, notenames::pitchClassName (*pitchClass), undo);
    else
        tree.removeProperty (keyProperty, undo);
}
} // namespace persistence
