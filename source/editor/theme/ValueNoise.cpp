/*
 * Hashes whole-number positions to fixed values and blends smoothly between neighbours.
 */
#include "editor/theme/ValueNoise.h"

#include <cmath>
#include <cstdint>

namespace theme
{
float noiseLattice (int seed, int index)
{
    auto h = (std::uint32_t) seed * 374761393u + (std::uint32_t) index * 668265263u;
    h ^= h >> 13;
    h *= 1274126177u;
    // The low 16 bits run from 0 to 65535, so 0 maps to -1 and 65535 / 32767.5 - 1 to 1.
    const auto v = (h ^ (h >> 16)) & 0xffffu;
    return (float) v / 32767.5f - 1.0f;
}

float noise (int seed, float x)
{
    const auto i = (int) std::floor (x);
    const auto f = x - (float) i;
    const auto a = noiseLattice (seed, i);
    const auto b = noiseLattice (seed, i + 1);
    const auto t = f * f * (3.0f - 2.0f * f);
    return a + t * (b - a);
}
} // namespace theme
