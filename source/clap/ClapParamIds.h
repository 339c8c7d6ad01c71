#pragma once

#include <cstdint>
#include <string_view>

namespace clapadapter
{
// Any thread: the id a CLAP host keeps for a parameter, from its string ID alone (32-bit
// FNV-1a), so adding or reordering parameters never changes the id a saved automation lane
// points at. UINT32_MAX means "no parameter" to a host and is never given out.
constexpr uint32_t paramIdOf (std::string_view stringId) noexcept
{
    uint32_t hash = 2166136261u;
    for (const char c : stringId)
    {
        hash ^= (uint8_t) c;
        hash *= 16777619u;
    }
    return hash == UINT32_MAX ? UINT32_MAX - 1 : hash;
}
} // namespace clapadapter
