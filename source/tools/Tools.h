#pragma once

#include "engine/LayerRenderer.h"
#include "params/Locks.h"

#include <optional>
#include <vector>

// The five one-shot tools. Each reads the recipe at one moment and returns the parameter
// writes it decides on, in the order they are to be made, without touching a host: whoever
// owns the parameters applies them (the plug-in as one host gesture each). Locked settings
// are never written. Message thread (they render offline).

// One parameter write, in the parameter's own units.
struct ParamEdit
{
    juce::String id;
    float value;
};

using ToolEdits = std::vector<ParamEdit>;

// What a tool reads: the layers (samples, analysis, live values), the locks and the slot count.
struct RecipeView
{
    const LayerRenderer& layers;
    LockSet locks;
    int activeSlots;
};

namespace tools
{
// The slot whose layer decides the kick's length; -1 when none is audible.
int lengthRulingSlot (const RecipeView&);

// root: pitch class, 0 = C .. 11 = B.
ToolEdits matchTuneToRoot (const RecipeView&, int root);
// nullopt when no slot holds a sample: nothing to align to, and nothing happens.
std::optional<ToolEdits> autoAlign (const RecipeView&);
// The layer every onset is lined up with: the Core when it holds a sample, else the first
// loaded slot; -1 when none is.
int onsetReference (const RecipeView&);
// The time offset that puts the slot's onset at `referenceTimeMs`, within the offset's range.
float onsetAlignedOffset (const RecipeView&, int slot, double referenceTimeMs);
// nullopt when no layer is audible: nothing to fit against, and nothing happens.
std::optional<ToolEdits> fixPhase (const RecipeView&);
// Whether the stack stands as the alignment tools leave it: two layers or more loaded, and
// AUTO-ALIGN or FIX PHASE would move none of them.
bool stackIsAligned (const RecipeView&);
ToolEdits carve (const RecipeView&);
// Draws from the given generator, so a seeded one gives a reproducible roll.
ToolEdits transmute (const RecipeView&, juce::Random&);
} // namespace tools
