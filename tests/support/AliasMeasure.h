#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>

namespace aliasmeasure
{
// The worst component of a steady tone at whole-hertz hz away from its harmonics below 20 kHz,
// in dB against the fundamental, over exactly one second of x (rate samples). Every harmonic and
// every alias of such a tone falls on a whole multiple of gcd (hz, rate): the transform is taken
// there, exactly, with no window.
inline double worstAliasDb (const float* x, int hz, int rate)
{
    constexpr double pi = 3.141592653589793;
    auto magnitude = [&] (int binHz)
    {
        std::complex<double> sum, turn = std::polar (1.0, -2 * pi * binHz / rate), w = 1;
        for (int i = 0; i < rate; ++i, w *= turn)
            sum += (double) x[i] * w;
        return std::abs (sum);
    };
    const auto grid = std::gcd (hz, rate);
    const auto fundamental = magnitude (hz);
    double worst = 0;
    for (int f = grid; f < 20000; f += grid)
        if (f % hz != 0)
            worst = std::max (worst, magnitude (f));
    return 20 * std::log10 (std::max (worst, 1e-12) / fundamental);
}
} // namespace aliasmeasure
