#pragma once

#include "params/SlotTable.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

// Which layers play alone: the set the strips' SOLO buttons make. It is a way of listening,
// not part of the recipe: live notes and AUDITION start only the layers in it (all of them
// when it is empty), while the cook, the exports and the tools' renders take every layer, and
// it is never saved, restored or undone. The set is one atomic word, so the audio thread reads
// it without a lock.
class LayerSolo
{
public:
    // Any thread: puts a slot in the set or takes it out; a slot outside 0..9 is ignored.
    void set (int slot, bool soloed) noexcept;
    // Any thread: every layer plays again.
    void clear() noexcept { bits.store (0); }
    // Any thread.
    bool isSoloed (int slot) const noexcept;
    // Any thread: the set among the first `activeSlots` slots, slot 0 the lowest bit; 0 when
    // none of them is soloed, and then every layer plays.
    std::uint32_t heard (int activeSlots) const noexcept;
    // Any thread: whether a slot's layer starts a hit under `heard`.
    static bool plays (std::uint32_t heard, int slot) noexcept { return heard == 0 || ((heard >> slot) & 1u) != 0; }
    // Message thread: the status line's words for the set, such as "SOLO: BASE + SPARK (live
    // and AUDITION; COOK takes every layer)"; empty when nothing is soloed.
    juce::String status (int activeSlots) const;

private:
    std::atomic<std::uint32_t> bits { 0 };
};
