#include "tools/Tools.h"

#include <cmath>

// Lines every layer's onset up with the reference layer's: the Core when it is loaded, since
// its body defines where the kick lands, otherwise the first loaded slot.
namespace tools
{
int onsetReference (const RecipeView& recipe)
{
    const auto& bank = recipe.layers.slots();
    if (bank.holdsSample (1))
        return 1;
    for (int slot = 0; slot < recipe.activeSlots; ++slot)
        if (bank.holdsSample (slot))
            return slot;
    return -1;
}

float onsetAlignedOffset (const RecipeView& recipe, int slot, double referenceTimeMs)
{
    const auto& layers = recipe.layers;
    const auto shifted = (double) layers.params().get (SlotKey::off, slot) + (referenceTimeMs - layers.onsetTimeMs (slot));
    return (float) juce::jlimit (-1000.0, 1000.0, shifted);
}

std::optional<ToolEdits> autoAlign (const RecipeView& recipe)
{
    const auto& bank = recipe.layers.slots();
    const auto reference = onsetReference (recipe);
    if (reference < 0)
        return std::nullopt;

    const auto referenceTime = recipe.layers.onsetTimeMs (reference);
    ToolEdits edits;
    for (int slot = 0; slot < recipe.activeSlots; ++slot)
    {
        if (slot == reference || ! bank.holdsSample (slot) || recipe.locks.isLocked (SlotKey::off, slot))
            continue;
        edits.push_back ({ slotParamId (SlotKey::off, slot), onsetAlignedOffset (recipe, slot, referenceTime) });
    }
    return edits;
}
} // namespace tools
