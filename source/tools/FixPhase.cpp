#include "tools/PhaseSearch.h"
#include "tools/Tools.h"

// Fits the layers one by one, in slot order, against the reference and every layer already
// fitted: each gets the offset (within +-3 ms) and polarity that make the combined low end
// strongest. Earlier layers are never revisited.
namespace tools
{
std::optional<ToolEdits> fixPhase (const RecipeView& recipe)
{
    const auto& layers = recipe.layers;
    const auto active = recipe.activeSlots;
    int reference = -1;
    for (int slot = 0; slot < active && reference < 0; ++slot)
        if (layers.slotAudible (slot, recipe.activeSlots))
            reference = slot;
    if (reference < 0)
        return std::nullopt;

    auto sum = layers.renderSlotMono (reference, phasesearch::renderLength, LayerRenderer::ownOffset,
                                      LayerRenderer::ownPolarity);
    ToolEdits edits;
    phasesearch::Workspace work;
    for (int slot = reference + 1; slot < active; ++slot)
    {
        if (! layers.slotAudible (slot, recipe.activeSlots))
            continue;
        const bool offLocked = recipe.locks.isLocked (SlotKey::off, slot);
        const bool polLocked = recipe.locks.isLocked (SlotKey::pol, slot);
        const auto fit = phasesearch::findBestFit (layers, slot, sum, offLocked, polLocked, work);

        if (! offLocked)
            edits.push_back ({ slotParamId (SlotKey::off, slot), fit.offsetMs });
        if (! polLocked)
            edits.push_back ({ slotParamId (SlotKey::pol, slot), (float) fit.polarity });

        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += fit.render[i];
    }
    return edits;
}
} // namespace tools
