#pragma once

#include <array>
#include <cmath>

// Where a slot's layer sounds, as its `out` parameter holds it: in the main mix, on the slot's
// own output alone, or on both.
enum class SlotRoute
{
    main = 0,
    own = 1,
    both = 2
};

inline constexpr int numSlotRoutes = 3;
inline constexpr std::array<const char*, numSlotRoutes> slotRouteNames { "MAIN", "OWN", "BOTH" };

// Any thread: the route a parameter value stands for; anything outside 0..2 (or not a number)
// is the main mix.
inline SlotRoute slotRouteOf (float value) noexcept
{
    if (! (value >= 0.5f && value < 2.5f))
        return SlotRoute::main;
    return value < 1.5f ? SlotRoute::own : SlotRoute::both;
}
