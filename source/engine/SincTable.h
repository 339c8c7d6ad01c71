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

// slope[i] = table[i + 1] - table[i] (0 for the last entry), so a vectorised read fetches the
// interpolation step with one more gather instead of a second gather at i + 1 and a subtraction.
extern const std::array<float, tableSize> slope;

// table[i] and slope[i] side by side, so that one 64-bit gather fetches both.
extern const std::array<float, 2 * tableSize> pairs;

// Half-width cap of the band-limited read, in source samples: at most 2 * 48 + 1 = 97 taps.
inline constexpr int maxHalfWidth = 48;
inline constexpr int maxTaps = 2 * maxHalfWidth + 1;
} // namespace sinc
