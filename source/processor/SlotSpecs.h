#pragma once

#include <array>
#include <cstdint>

// The ten ingredient slots: display name, subtitle and colour, indexed by slot number.
// Pure data so that the processor, the command-line tool and the editor share one table.
namespace theme
{
struct SlotSpec
{
    const char* name;
    const char* subtitle;
    std::uint32_t colour; // ARGB
};

inline constexpr int numSlots = 10;

inline constexpr std::array<SlotSpec, numSlots> slotSpecs {{
    { "BASE",   "the 808, the low end",     0xFFE9B94Du },
    { "CORE",   "the body of the kick",     0xFFEF45A0u },
    { "SPARK",  "transient, the seasoning", 0xFFAA77D9u },
    { "EMBER",  "extra ingredient",         0xFFF5793Au },
    { "RUNE",   "extra ingredient",         0xFF9B63D8u },
    { "AETHER", "extra ingredient",         0xFFF0CD79u },
    { "SOOT",   "extra ingredient",         0xFFB0A3ADu },
    { "SALT",   "extra ingredient",         0xFFF7F3EBu },
    { "VENOM",  "extra ingredient",         0xFFBA8323u },
    { "MYRRH",  "extra ingredient",         0xFFFD6DB4u },
}};
} // namespace theme
