/*
 * Designs the decimator's taps in double precision, then scales them so that a constant input
 * keeps its level.
 */
#include "trigger/BandDecimator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double kaiserBeta = 4.0;
constexpr double edgeShare = 0.408; // of the lower rate

double besselI0 (double x)
{
    auto sum = 1.0, term = 1.0;
    // Each term builds on the last; x is at most 4 here, so terms shrink from k = 3.
    for (int k = 1; k < 40; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}
} // namespace

void BandDecimator::design (int factor)
{
    if (factor <= 1)
    {
        taps.assign (1, 1.0f);
        return;
    }
    const auto n = 4 * factor;
    const auto edge = edgeShare / factor; // cycles per input sample
    std::vector<double> h ((size_t) n);
    auto sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        // The length is even, so m lands on half steps (factor 2: -3.5 to 3.5) and the division by
        // it never meets zero.
        const auto m = i - 0.5 * (n - 1);
        const auto sinc = std::sin (2.0 * pi * edge * m) / (pi * m);
        const auto r = 2.0 * i / (n - 1) - 1.0;
        h[(size_t) i] = sinc * besselI0 (kaiserBeta * std::sqrt (std::max (0.0, 1.0 - r * r))) / besselI0 (kaiserBeta);
        sum += h[(size_t) i];
    }
    taps.resize ((size_t) n);
    for (int i = 0; i < n; ++i)
        taps[(size_t) i] = (float) (h[(size_t) i] / sum);
}
