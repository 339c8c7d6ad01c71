#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace persistence
{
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
// - "activeSlots" a whole number 3..10, "elixirCount" a whole number >= 0, locks booleans;
// - the first "SAMPLES" child only; other properties and children passed through as they are.
CleanRecipe cleanRecipe (const juce::ValueTree& given, const juce::Array<juce::AudioProcessorParameter*>& parameters,
                         const juce::Identifier& stateType);
} // namespace persistence
