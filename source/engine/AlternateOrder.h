#pragma once

#include "params/SlotTable.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// Which of a slot's playable takes each hit plays: the next one in turn, or one drawn at random
// that is never the one the slot played last. The draws come from a fixed seed per slot, so a
// render from a fresh start plays the same takes every time. Plain values, no allocation.
class AlternateOrder
{
public:
    AlternateOrder() noexcept;

    // Audio or host thread, between blocks: every slot starts again from its first take and
    // its first draw.
    void reset() noexcept;
    // Audio thread, at a hit: the index (0..count-1) among the slot's `count` playable takes
    // this hit plays; with a take pinned (see pin) and playable, that one.
    int next (int slot, int count, bool random) noexcept;

    // Any thread: every later hit of the slot plays this index among its playable takes (the
    // editor steps through them to audition each); -1 lets them take turns again.
    void pin (int slot, int index) noexcept { pinned[(std::size_t) slot].store (index, std::memory_order_relaxed); }
    int pinnedIndex (int slot) const noexcept { return pinned[(std::size_t) slot].load (std::memory_order_relaxed); }

private:
    std::array<int, numSlots> last {};
    std::array<std::uint64_t, numSlots> draws {};
    std::array<std::atomic<int>, numSlots> pinned;
};
