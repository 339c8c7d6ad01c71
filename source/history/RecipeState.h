#pragma once

#include "params/Locks.h"
#include "slots/SlotSnapshot.h"

#include <array>
#include <memory>
#include <vector>

// Everything a producer's action can change, at one moment: every parameter's value (in host
// order, as the host reads it), the locks, the slot count, the elixir count (a formula brings
// its own), the key and the ten slots with their audio shared. Restoring one reads no file.
struct RecipeState
{
    std::vector<float> values;
    LockSet locks;
    int activeSlots = minActiveSlots;
    int elixirCount = 0;
    int key = -1; // the key's pitch class 0..11; -1: none chosen
    juce::String learnedKick; // the trigger's learned kick as the recipe keeps it; empty: none
    std::array<SlotSnapshot, numSlots> slots;

    bool operator== (const RecipeState& o) const
    {
        return values == o.values && locks == o.locks && activeSlots == o.activeSlots && elixirCount == o.elixirCount
               && key == o.key && learnedKick == o.learnedKick && slots == o.slots;
    }
    bool operator!= (const RecipeState& o) const { return ! (*this == o); }
};

// The recipe with its A/B comparison: which side is live and what the other side holds
// (nothing until the first switch).
struct RecipeMoment
{
    RecipeState recipe;
    int side = 0; // 0: A, 1: B
    std::shared_ptr<const RecipeState> other;

    bool operator== (const RecipeMoment& o) const
    {
        return recipe == o.recipe && side == o.side
               && (other == o.other || (other != nullptr && o.other != nullptr && *other == *o.other));
    }
    bool operator!= (const RecipeMoment& o) const { return ! (*this == o); }
};
