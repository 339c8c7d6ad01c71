#pragma once

#include <array>

// Kaiser-windowed sinc (beta 8), 8 zero crossings each side, 256 entries per zero crossing,
// plus a zero guard so linear interpolation between entries i and i+1 works up to i = 2048.
namespace sinc
{
inline constexpr int entriesPerZeroCrossing = 256;
inline constexpr int tableSize = 2050;

// Built during static initialisation, so the audio thread never pays for it.
extern const std::array<float, tableSize> table;
} // namespace sinc
