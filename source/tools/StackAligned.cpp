#include "tools/Tools.h"

#include <cmath>

// A stack the producer has aligned: a layer added to it (GENERATE) is fitted the way KEEP fits
// a candidate, so it does not sit out of line with the rest. Offsets are held to the
// parameter's 0.1 ms steps, so a tool's result within half a step is where the layer stands.
namespace tools
{
namespace
{
bool movesNothing (const RecipeView& recipe, const ToolEdits& edits)
{
    for (const auto& e : edits)
        for (int slot = 0; slot < recipe.activeSlots; ++slot)
            for (const auto key : { SlotKey::off, SlotKey::pol })
                if (e.id == slotParamId (key, slot) && std::abs (e.value - recipe.layers.params().get (key, slot)) > 0.051f)
                    return false;
    return true;
}
} // namespace

bool stackIsAligned (const RecipeView& recipe)
{
    int loaded = 0;
    for (int slot = 0; slot < recipe.activeSlots; ++slot)
        loaded += recipe.layers.slots().holdsSample (slot) ? 1 : 0;
    if (loaded < 2)
        return false;
    if (const auto edits = autoAlign (recipe); edits && movesNothing (recipe, *edits))
        return true;
    const auto edits = fixPhase (recipe);
    return edits && movesNothing (recipe, *edits);
}
} // namespace tools
