#pragma once

#include <array>
#include <cstdint>

// The ten ingredient slots as data, shared by the parameter layout, the engine, the editor,
// the command-line tool and the tests. Slot indices run 0..9 everywhere.
inline constexpr int numSlots = 10;

// The slot count in use is 3..10, counted from slot 0.
inline constexpr int minActiveSlots = 3;

// Any requested count brought into 3..10.
constexpr int limitActiveSlots (int n) noexcept
{
    return n < minActiveSlots ? minActiveSlots : (n > numSlots ? numSlots : n);
}

struct SlotSpec
{
    const char* name;     // "BASE": the strip's title
    const char* subtitle;
    std::uint32_t colour; // ARGB
    const char* title;    // "Base": inside parameter names and the phase message
    float mixDefault;     // the Base sits a little back, the Core fully up
};

inline constexpr std::array<SlotSpec, numSlots> slotSpecs {{
    { "BASE",   "the 808, the low end",     0xFFE9B94Du, "Base",   0.85f },
    { "CORE",   "the body of the kick",     0xFFEF45A0u, "Core",   1.0f },
    { "SPARK",  "transient, the seasoning", 0xFFAA77D9u, "Spark",  0.7f },
    { "EMBER",  "extra ingredient",         0xFFF5793Au, "Ember",  0.7f },
    { "RUNE",   "extra ingredient",         0xFF9B63D8u, "Rune",   0.7f },
    { "AETHER", "extra ingredient",         0xFFF0CD79u, "Aether", 0.7f },
    { "SOOT",   "extra ingredient",         0xFFB0A3ADu, "Soot",   0.7f },
    { "SALT",   "extra ingredient",         0xFFF7F3EBu, "Salt",   0.7f },
    { "VENOM",  "extra ingredient",         0xFFBA8323u, "Venom",  0.7f },
    { "MYRRH",  "extra ingredient",         0xFFFD6DB4u, "Myrrh",  0.7f },
}};
