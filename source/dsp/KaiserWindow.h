#pragma once

#include <algorithm>
#include <cmath>

// The Kaiser window that every windowed-sinc filter here is shaped by (the reads, the shaper's
// half-bands, the true-peak interpolator). Any thread.
namespace kaiser
{
// Zeroth-order modified Bessel function of the first kind, by its power series, summed until a
// term no longer changes the sum.
inline double besselI0 (double x) noexcept
{
    double sum = 0.0, term = 1.0;
    const auto q = (x / 2) * (x / 2);
    for (int k = 0; k < 100; ++k)
    {
        if (k > 0)
            term *= q / ((double) k * k);
        if (term < sum * 1.0e-17)
            break;
        sum += term;
    }
    return sum;
}

// The window at r, from -1 to 1 across its span (0 at its centre), unscaled: I0 (beta sqrt (1 - r^2)).
inline double unscaled (double beta, double r) noexcept
{
    return besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r)));
}
} // namespace kaiser
