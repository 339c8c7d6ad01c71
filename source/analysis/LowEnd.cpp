/*
 * Smooths a buffer with a recursive one-pole filter, run twice for a steeper roll-off.
 */
#include "analysis/LowEnd.h"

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
} // namespace lowend
