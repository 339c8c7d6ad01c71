#include "processor/PluginProcessor.h"

// The slot whose layer decides the kick's length: the Base whenever it is heard, otherwise
// the longest audible layer (lowest index on a tie). Offsets are left out on purpose: a tool
// that keeps the length fixed must not shorten this layer, wherever it sits in time.
int OrrinthProcessor::lengthRulingSlot() const
{
    if (slotAudible (0))
        return 0;

    int ruling = -1;
    double longest = 0.0;
    for (int slot = 1; slot < numSlots; ++slot)
    {
        if (! slotAudible (slot))
            continue;
        const auto seconds = layerEndSeconds (slot, computeLayerGeom (slot), 0.0);
        if (ruling < 0 || seconds > longest)
        {
            ruling = slot;
            longest = seconds;
        }
    }
    return ruling;
}
