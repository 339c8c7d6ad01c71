/*
 * Judges whether a render has enough bass by comparing its summed squares before and after the
 * smoother.
 */
#include "analysis/LowEnd.h"

#include <cstddef>

namespace lowend
{
void lowPassTwice (std::vector<float>& x)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        auto y = 0.0f;
        for (auto& v : x)
        {
            y += smoothing * (v - y);
            v = y;
        }
    }
}

double share (const std::vector<float>& render)
{
    // Filtered as a copy, because the loop still needs the untouched render for the total.
    auto low = render;
    lowPassTwice (low);
    double all = 0.0, kept = 0.0;
    for (size_t i = 0; i < render.size(); ++i)
    {
        all += (double) render[i] * render[i];
        kept += (double) low[i] * low[i];
    }
    return all > 0.0 ? kept / all : 0.0;
}

bool hasLowEnd (const std::vector<float>& render) { return share (render) >= meaningfulShare; }
} // namespace lowend
