#pragma once

#include <cmath>

// A second-order section (direct form I) in double precision, designed as the audio cookbook's
// Butterworth high or low pass. Plain data: prepare sets the coefficients, step runs a sample.
struct BandFilter
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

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
    void clear() noexcept { x1 = x2 = y1 = y2 = 0.0; }

    // Audio thread: one sample in, one out.
    double step (double x) noexcept
    {
        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};
