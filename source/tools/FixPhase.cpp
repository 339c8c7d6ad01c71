#include "tools/PhaseSearch.h"
#include "tools/Tools.h"

// Fits the layers with low end one by one, in slot order, against the first of them and every
// one already fitted: each gets the offset (within +-3 ms) and polarity that make the combined
// low end strongest. Earlier layers are never revisited. A layer with no low end to sum (a hat,
// a clap, a click) would win nothing there but a shift and a flip by chance, so it keeps its
// polarity and only has its onset lined up with the onset reference's, as that lands after
// the fit.
namespace tools
{
std::optional<ToolEdits> fixPhase (const RecipeView& recipe)
{
    const auto& layers = recipe.layers;
    const auto active = recipe.activeSlots;
    bool anyAudible = false;
    std::vector<int> onsetOnly;
    std::vector<float> sum;
    ToolEdits edits;
    phasesearch::Workspace work;
    for (int slot = 0; slot < active; ++slot)
    {
        if (! layers.slotAudible (slot, recipe.activeSlots))
            continue;
        anyAudible = true;
        auto render = layers.renderSlotMono (slot, phasesearch::renderLength, LayerRenderer::ownOffset,
                                             LayerRenderer::ownPolarity);
        if (! lowend::hasLowEnd (render))
        {
            onsetOnly.push_back (slot);
            continue;
        }
        if (sum.empty())
        {
            sum = std::move (render); // the first layer with low end is the fit's reference
            continue;
        }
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
    if (! anyAudible)
        return std::nullopt;

    const auto reference = onsetReference (recipe);
    if (reference < 0)
        return edits;
    auto referenceTime = layers.onsetTimeMs (reference);
    const auto moved = slotParamId (SlotKey::off, reference);
    for (const auto& e : edits)
        if (e.id == moved)
            referenceTime += (double) e.value - (double) layers.params().get (SlotKey::off, reference);
    for (const auto slot : onsetOnly)
        if (slot != reference && ! recipe.locks.isLocked (SlotKey::off, slot))
            edits.push_back ({ slotParamId (SlotKey::off, slot), onsetAlignedOffset (recipe, slot, referenceTime) });
    return edits;
}
} // namespace tools
