#pragma once

#include "engine/LayerRenderer.h"

#include <memory>

// The recipe as it stood when an elixir was cooked: every parameter's value, the slots with
// their audio and their alternates' shared (never copied), the slot count, the host's rate and the recipe's name.
// Every later export of that elixir renders from it, whatever the live recipe became since (an
// A/B switch, an undo, a formula loaded, a host's automation). Made on the message thread;
// once made nothing changes it, so any thread may render from it, while it is held.
class CookedRecipe
{
public:
    // Message thread: the live stack as it stands.
    static std::shared_ptr<const CookedRecipe> take (const LayerRenderer& live, int activeSlots, double hostRate,
                                                     const juce::String& recipeName);

    // Any thread.
    const LayerRenderer& layers() const noexcept { return renderer; }
    int activeSlots() const noexcept { return active; }
    double hostRate() const noexcept { return rate; }
    const juce::String& recipeName() const noexcept { return name; }

    // Message thread (use take).
    CookedRecipe (const LayerRenderer& live, int activeSlots, double hostRate, const juce::String& recipeName);

private:
    ParamStore store;
    LiveParams values;
    SlotBank bank { values };
    LayerRenderer renderer { bank, values };
    int active;
    double rate;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (CookedRecipe)
};
