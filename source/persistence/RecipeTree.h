#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace persistence
{
// What a restore needs to know of one parameter: its ID, its range and its default, in its
// own units, as the parameter itself reports them.
struct ParamBounds
{
    juce::String id;
    double start, end, defaultValue;
};

// A recipe as a restore installs it, built from a tree that came from a host or a file.
struct CleanRecipe
{
    juce::ValueTree tree;  // of the live state's type; never holds "EMBED"
    juce::ValueTree embed; // the first "EMBED" child, or invalid
};

// Copies the given tree into a fresh one of the live state's type (so a stranger's root type
// cannot change what later saves write), with:
// - exactly one "PARAM" per parameter, its value a finite number within range; a missing or
//   unusable value becomes the parameter's default (restoring never keeps the old value);
//   other children naming a parameter's id are dropped, since the parameter tree would link
//   the last of them in place of the real one;
// - "activeSlots" a whole number 3..10, "elixirCount" a whole number >= 0, locks booleans,
//   "key" a key's name as setKeyIn writes it (one that names no key is dropped);
// - the first "SAMPLES" child only; other properties and children passed through as they are.
// Any thread.
CleanRecipe cleanRecipe (const juce::ValueTree& given, const std::vector<ParamBounds>& parameters,
                         const juce::Identifier& stateType);
} // namespace persistence
