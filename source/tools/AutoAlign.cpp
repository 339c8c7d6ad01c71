#include "tools/Tools.h"

#include <cmath>

// Lines every layer's onset up with the reference layer's: the Core when it is loaded, since
// its body defines where the kick lands, otherwise the first loaded slot.
namespace tools
{
std::optional<ToolEdits> autoAlign (const RecipeView& recipe)
{
    const auto& layers = recipe.layers;
    const auto& bank = layers.slots();
    const auto active = recipe.activeSlots;
    int reference = bank.holdsSample (1) ? 1 : -1;
    for (int slot = 0; slot < active && reference < 0; ++slot)
        if (bank.holdsSample (slot))
            reference = slot;
    if (reference < 0)
        return std::nullopt;

    const auto referenceTime = layers.onsetTimeMs (reference);
    ToolEdits edits;
    for (int slot = 0; slot < active; ++slot)
    {
        if (slot == reference || ! bank.holdsSample (slot) || recipe.locks.isLocked (SlotKey::off, slot))
            continue;
        const auto shifted = (double) layers.params().get (SlotKey::off, slot) + (referenceTime - layers.onsetTimeMs (slot));
        edits.push_back ({ slotParamId (SlotKey::off, slot), (float) juce::jlimit (-1000.0, 1000.0, shifted) });
    }
    return edits;
}
} // namespace tools
