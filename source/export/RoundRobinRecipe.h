#pragma once

#include "engine/LayerRenderer.h"

// The stack as one turn of its round robin plays it: at turn p every slot plays its playable
// take p (counted round its own takes, the slot's sample first), through the slot's settings,
// with the tools' correction added to its time and polarity. The multisample renders one file
// per turn from it. Made on the message thread or beside a CookedRecipe (whose audio holds
// still); once made nothing changes it, so any thread may render from it.
class RoundRobinRecipe
{
public:
    // Any thread that may read the bank: how many turns the stack's active slots take (the
    // most playable takes of any one slot; 1 without alternates).
    static int turns (const SlotBank&, int activeSlots);

    RoundRobinRecipe (const LayerRenderer& source, int turn);

    // Any thread.
    const LayerRenderer& layers() const noexcept { return renderer; }

private:
    ParamStore store;
    LiveParams values;
    SlotBank bank { values };
    LayerRenderer renderer { bank, values };

    JUCE_DECLARE_NON_COPYABLE (RoundRobinRecipe)
};
