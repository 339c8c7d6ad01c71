/*
 * Builds a separate stack for one round-robin turn. The source's parameters are copied into its
 * own store first, then each slot is restored from a snapshot in which the turn's take may replace
 * the sample, its time and polarity corrections overwriting the copied values.
 */
#include "export/RoundRobinRecipe.h"

#include "params/ParameterSpecs.h"

int RoundRobinRecipe::turns (const SlotBank& slots, int activeSlots)
{
    // Starting at 1 gives a stack without samples one turn.
    int most = 1;
    for (int slot = 0; slot < activeSlots && slot < numSlots; ++slot)
        if (slots.holdsSample (slot))
            most = juce::jmax (most, slots.alternates().playableCount (slot));
    return most;
}

RoundRobinRecipe::RoundRobinRecipe (const LayerRenderer& source, int turn)
{
    const auto& from = source.params();
    const auto& slots = source.slots();
    forEachParameterInHostOrder ([&] (SlotKey key, int slot) { store.set (slotParamId (key, slot), from.get (key, slot)); },
                                 [&] (GlobalKey key) { store.set (globalIds[(size_t) key], from.get (key)); });
    values.bind (store.source());

    bank.skipPitchDetection();
    bank.storeActiveCount (slots.activeCount());
    for (int slot = 0; slot < numSlots; ++slot)
    {
        auto snapshot = slots.snapshot (slot);
        snapshot.takes.clear(); // the turn plays its take as the slot's sample
        const auto& takes = slots.alternates();
        const auto count = takes.playableCount (slot);
        // Slots with fewer takes wrap round: with 3 playable takes, turn 4 plays 4 % 3 = 1. Number
        // 0 leaves the snapshot's own sample and settings alone.
        const auto number = count > 1 ? takes.playableTake (slot, turn % count) : 0;
        if (const auto& take = takes.take (slot, number); number != 0 && take.audio != nullptr)
        {
            snapshot.audio = take.audio;
            snapshot.peaks = take.peaks;
            snapshot.analysis = take.analysis;
            // The sum is clamped: an offset of 990 with a shift of 20 stores 1000.
            const auto off = from.get (SlotKey::off, slot) + take.shiftMs;
            store.set (slotParamId (SlotKey::off, slot), juce::jlimit (-1000.0f, 1000.0f, off));
            if (take.inverted)
                store.set (slotParamId (SlotKey::pol, slot), from.get (SlotKey::pol, slot) > 0.5f ? 0.0f : 1.0f);
        }
        bank.restore (slot, snapshot);
    }
}
