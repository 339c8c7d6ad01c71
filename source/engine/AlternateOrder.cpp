#include "engine/AlternateOrder.h"

namespace
{
constexpr std::uint64_t seedStep = 0x9E3779B97F4A7C15u;
constexpr std::uint64_t scramble = 0x2545F4914F6CDD1Du;
} // namespace

AlternateOrder::AlternateOrder() noexcept
{
    for (auto& p : pinned)
        p.store (-1, std::memory_order_relaxed);
    reset();
}

void AlternateOrder::reset() noexcept
{
    last.fill (-1);
    for (int slot = 0; slot < numSlots; ++slot)
        draws[(std::size_t) slot] = seedStep * static_cast<std::uint64_t> (slot + 1);
}

int AlternateOrder::next (int slot, int count, bool random) noexcept
{
    auto& previous = last[(std::size_t) slot];
    if (count <= 1)
    {
        previous = 0;
        return 0;
    }
    if (const auto p = pinnedIndex (slot); p >= 0 && p < count)
        return previous = p;
    if (previous >= count)
        previous = -1;
    if (! random)
        return previous = (previous + 1) % count;

    // xorshift64*: cheap, and the same sequence from the same seed on every machine.
    auto& x = draws[(std::size_t) slot];
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    const std::uint64_t drawn = (x * scramble) >> 33;
    // One of the others: the first hit may play any take, later ones never the one before.
    if (previous < 0)
        return previous = (int) (drawn % static_cast<std::uint64_t> (count));
    const auto pick = (int) (drawn % static_cast<std::uint64_t> (count - 1));
    return previous = pick >= previous ? pick + 1 : pick;
}
