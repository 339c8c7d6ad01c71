/*
 * Tabulates the right half of a windowed sinc, which is even, so distance alone indexes it. The
 * values are computed once, then turned into steps between neighbours, and both are woven into one
 * array. The definitions at the end must keep their order, since each initialiser reads the arrays
 * above it.
 */
#include "engine/SincTable.h"

#include "dsp/KaiserWindow.h"

#include <cmath>

namespace sinc
{
namespace
{
std::array<float, tableSize> build()
{
    constexpr double pi = 3.141592653589793;
    constexpr double beta = 8.0;
    const auto i0Beta = kaiser::besselI0 (beta);

    std::array<float, tableSize> t {};
    // Set apart because the loop's formula would divide zero by zero at x = 0, where the sinc's
    // limit is 1.
    t[0] = 1.0f;
    for (int i = 1; i <= 2048; ++i)
    {
        const auto x = i / (double) entriesPerZeroCrossing;
        const auto r = 1.0 - (x / 8) * (x / 8);
        // For i = 128, x is 0.5, r about 0.996 and the sinc 0.637 before windowing.
        const auto window = kaiser::besselI0 (beta * (r > 0 ? std::sqrt (r) : 0.0)) / i0Beta;
        t[(size_t) i] = (float) (std::sin (pi * x) / (pi * x) * window);
    }
    t[2049] = 0.0f;
    return t;
}

std::array<float, tableSize> differences (const std::array<float, tableSize>& t)
{
    std::array<float, tableSize> d {};
    for (size_t i = 0; i + 1 < t.size(); ++i)
        d[i] = t[i + 1] - t[i];
    return d;
}

std::array<float, 2 * tableSize> interleave (const std::array<float, tableSize>& t, const std::array<float, tableSize>& d)
{
    std::array<float, 2 * tableSize> p {};
    for (size_t i = 0; i < t.size(); ++i)
    {
        p[2 * i] = t[i];
        p[2 * i + 1] = d[i];
    }
    return p;
}
} // namespace

// Same translation unit, so each is built before the next reads it.
const std::array<float, tableSize> table = build();
const std::array<float, tableSize> slope = differences (table);
alignas (8) const std::array<float, 2 * tableSize> pairs = interleave (table, slope);
} // namespace sinc
