#include "engine/CleanKernel.h"

#include "dsp/KaiserWindow.h"

#include <algorithm>
#include <cmath>

namespace cleankernel
{
namespace
{
std::array<float, 4 * (segments + 1)> build()
{
    std::array<float, 4 * (segments + 1)> c {};
    constexpr double h = 1.0 / segmentsPerSample;
    // Slopes by central differences, one-sided at the kernel's reach where it stops.
    const auto slope = [] (double x)
    {
        constexpr double e = 1.0e-6;
        return x + e > halfWidth ? (at (x) - at (x - e)) / e : (at (x + e) - at (x - e)) / (2 * e);
    };
    for (int j = 0; j < segments; ++j)
    {
        const auto a = j * h, b = (j + 1) * h;
        const auto y0 = at (a), y1 = at (b);
        // Slopes against t, the position within the segment. The kernel is even, so its slope
        // at 0 is 0, which the central difference gives as well.
        const auto d0 = slope (a) * h, d1 = slope (b) * h;
        const auto base = (size_t) j * 4;
        c[base] = (float) y0;
        c[base + 1] = (float) d0;
        c[base + 2] = (float) (3 * (y1 - y0) - 2 * d0 - d1);
        c[base + 3] = (float) (2 * (y0 - y1) + d0 + d1);
    }
    return c;
}
} // namespace

double at (double distance) noexcept
{
    constexpr double pi = 3.141592653589793;
    const auto d = std::abs (distance);
    if (d > halfWidth)
        return 0.0;
    const auto x = pi * cutoff * d;
    const auto sinc = d == 0.0 ? 1.0 : std::sin (x) / x;
    const auto r = d / halfWidth;
    return sinc * (kaiser::unscaled (beta, r) - 1.0) / (kaiser::besselI0 (beta) - 1.0);
}

alignas (16) const std::array<float, 4 * (segments + 1)> cubics = build();
} // namespace cleankernel
