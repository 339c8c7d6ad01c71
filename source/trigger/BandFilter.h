#pragma once

#include <cmath>

// A second-order section (transposed direct form II: two state values) in double precision,
// designed as the audio cookbook's Butterworth high or low pass. Plain data: design sets the
// coefficients, step runs a sample.
struct BandFilter
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;

    // Any thread: coefficients of a Butterworth low pass (or high pass) at hz; the state is cleared.
    void design (double sampleRate, double hz, bool highPass) noexcept
    {
        const auto w = 2.0 * 3.14159265358979323846 * hz / sampleRate;
        const auto alpha = std::sin (w) / (2.0 * std::sqrt (0.5));
        const auto c = std::cos (w);
        const auto a0 = 1.0 + alpha;
        b1 = (highPass ? -(1.0 + c) : (1.0 - c)) / a0;
        b0 = b2 = (highPass ? (1.0 + c) : (1.0 - c)) / (2.0 * a0);
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
        clear();
    }

    // Any thread.
    void clear() noexcept { s1 = s2 = 0.0; }

    // Audio thread: one sample in, one out.
    double step (double x) noexcept
    {
        const auto y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};
