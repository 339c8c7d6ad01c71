#pragma once

#include "engine/Engine.h"
#include "engine/PhaseWatch.h"
#include "params/Locks.h"
#include "tools/Tools.h"

// The core's owners wired as the plug-in wires them, over the core's own parameter store:
// the instrument without a host, a parameter tree or a window.
struct CoreRig
{
    CoreRig() { live.bind (store.source()); }

    RecipeView view (int activeSlots = minActiveSlots) const
    {
        return { layers, LockSet::readFrom (recipe), activeSlots };
    }

    ParamStore store;
    LiveParams live;
    SlotBank bank { live };
    LayerRenderer layers { bank, live };
    Engine engine { bank, layers };
    juce::ValueTree recipe { "PARAMS" }; // where the locks live
};
