#include "tools/Tools.h"

// The slot whose layer decides the kick's length: the Base whenever it is heard, otherwise
// the longest audible layer (lowest index on a tie). Offsets are left out on purpose: a tool
// that keeps the length fixed must not shorten this layer, wherever it sits in time.
namespace tools
{
int lengthRulingSlot (const RecipeView& recipe)
{
    const auto& layers = recipe.layers;
    if (layers.slotAudible (0, recipe.activeSlots))
        return 0;

    int ruling = -1;
    double longest = 0.0;
    for (int slot = 1; slot < numSlots; ++slot)
    {
        if (! layers.slotAudible (slot, recipe.activeSlots))
            continue;
        const auto seconds = layers.layerEndSeconds (slot, layers.computeLayerGeom (slot), 0.0);
        if (ruling < 0 || seconds > longest)
        {
            ruling = slot;
            longest = seconds;
        }
    }
    return ruling;
}
} // namespace tools
