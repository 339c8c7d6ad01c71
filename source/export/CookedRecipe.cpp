/*
 * Copies the live layers' settings into the recipe's own store and their slot snapshots into its
 * own bank, then hands the result out shared and const.
 */
#include "export/CookedRecipe.h"

#include "params/ParameterSpecs.h"

std::shared_ptr<const CookedRecipe> CookedRecipe::take (const LayerRenderer& live, int activeSlots, double hostRate,
                                                        const juce::String& recipeName)
{
    return std::make_shared<const CookedRecipe> (live, activeSlots, hostRate, recipeName);
}

CookedRecipe::CookedRecipe (const LayerRenderer& live, int activeSlots, double hostRate, const juce::String& recipeName)
    : active (activeSlots), rate (hostRate), name (recipeName)
{
    const auto& from = live.params();
    forEachParameterInHostOrder ([&] (SlotKey key, int slot) { store.set (slotParamId (key, slot), from.get (key, slot)); },
                                 [&] (GlobalKey key) { store.set (globalIds[(size_t) key], from.get (key)); });
    // Bound to the store just filled, so values reads the copies and not the live parameters.
    values.bind (store.source());

    // Nothing here ever reads the pitch; the slots come back as they stand, analysis and all.
    bank.skipPitchDetection();
    // The live bank's own count, kept apart from active, which holds the caller's number.
    bank.storeActiveCount (live.slots().activeCount());
    for (int slot = 0; slot < numSlots; ++slot)
        bank.restore (slot, live.slots().snapshot (slot));
}
