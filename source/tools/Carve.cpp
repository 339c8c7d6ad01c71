#include "processor/PluginProcessor.h"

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

void OrrinthProcessor::carve()
{
    const auto active = getActiveSlots();
    for (int slot = 0; slot < active; ++slot)
    {
        if (slotNames[(size_t) slot].isEmpty())
            continue;
        const auto band = bandFor (slot);
        if (! isLocked ("hp", slot))
            setParamValue (slotParamId (SlotKey::hp, slot), band.hp);
        if (! isLocked ("lp", slot))
            setParamValue (slotParamId (SlotKey::lp, slot), band.lp);
    }
    finishTool();
}
