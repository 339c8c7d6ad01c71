#include "tools/Tools.h"

namespace
{
struct Band
{
    float hp, lp;
};

// Each role gets its own band: the sub keeps the lows, the body loses the rumble below it,
// the transient keeps the highs, extra layers are thinned below 200 Hz.
Band bandFor (int slot)
{
    switch (slot)
    {
        case 0:  return { 20.0f, 200.0f };
        case 1:  return { 70.0f, 20000.0f };
        case 2:  return { 800.0f, 20000.0f };
        default: return { 200.0f, 20000.0f };
    }
}
} // namespace

namespace tools
{
ToolEdits carve (const RecipeView& recipe)
{
    ToolEdits edits;
    const auto active = recipe.activeSlots;
    for (int slot = 0; slot < active; ++slot)
    {
        if (! recipe.layers.slots().holdsSample (slot))
            continue;
        const auto band = bandFor (slot);
        if (! recipe.locks.isLocked (SlotKey::hp, slot))
            edits.push_back ({ slotParamId (SlotKey::hp, slot), band.hp });
        if (! recipe.locks.isLocked (SlotKey::lp, slot))
            edits.push_back ({ slotParamId (SlotKey::lp, slot), band.lp });
    }
    return edits;
}
} // namespace tools
