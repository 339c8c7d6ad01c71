#include "processor/PluginProcessor.h"
#include "tools/PhaseSearch.h"

// Fits the layers one by one, in slot order, against the reference and every layer already
// fitted: each gets the offset (within +-3 ms) and polarity that make the combined low end
// strongest. Earlier layers are never revisited.
void OrrinthProcessor::fixPhase()
{
    const auto active = getActiveSlots();
    int reference = -1;
    for (int slot = 0; slot < active && reference < 0; ++slot)
        if (slotAudible (slot))
            reference = slot;
    if (reference < 0)
        return;

    auto sum = renderSlotMono (reference, phasesearch::renderLength, ownOffset, ownPolarity);
    phasesearch::Workspace work;
    for (int slot = reference + 1; slot < active; ++slot)
    {
        if (! slotAudible (slot))
            continue;
        const bool offLocked = isLocked ("off", slot);
        const bool polLocked = isLocked ("pol", slot);
        const auto fit = phasesearch::findBestFit (*this, slot, sum, offLocked, polLocked, work);

        if (! offLocked)
            setParamValue (slotParamId (SlotKey::off, slot), fit.offsetMs);
        if (! polLocked)
            setParamValue (slotParamId (SlotKey::pol, slot), (float) fit.polarity);

        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += fit.render[i];
    }
    finishTool();
}
