#pragma once

#include "tools/Tools.h"

// Why a tool would leave the recipe as it is, in a few words for the status line: too few
// layers, nothing it works on (no pitch), or every setting it writes locked. Message thread.
namespace tools
{
enum class Tool
{
    matchTune,
    autoAlign,
    fixPhase,
    carve,
    transmute
};

// "MATCH TUNE", "FIX PHASE", as on its button.
juce::String toolName (Tool);

// "FIX PHASE: needs two layers"; "CARVE: nothing to change" when the tool would run and its
// writes would land on the values already there.
juce::String idleReason (Tool, const RecipeView&);
} // namespace tools
