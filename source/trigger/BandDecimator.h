#pragma once

#include <cstddef>
#include <vector>

// The low pass a signal passes before it is heard at 1/factor of its rate: a Kaiser-windowed
// sinc of 4 taps per step of the lower rate, its edge at 0.41 of the lower rate. Everything that
// would fold into the bottom 2 kHz of a quarter rate (a hat's bright burst, a snare's rattle)
// is 50 dB down, where a plain average of each group let it through 13 dB down. Its delay is
// (length - 1) / 2 samples. Plain data: design sets the taps, at runs one output.
struct BandDecimator
{
    std::vector<float> taps; // oldest first, summing to one

    // Message thread (allocates): the taps for this factor (1: a single tap, nothing filtered).
    void design (int factor);

    // Any thread, after design: how many input samples one output reads.
    int length() const noexcept { return (int) taps.size(); }

    // Audio thread: the output whose newest input is newest[0]; reads back length() - 1 more.
    float at (const float* newest) const noexcept
    {
        const auto n = (int) taps.size();
        if (n == 1)
            return *newest;
        // Four sums side by side (the length is a multiple of four), which run as one vector.
        const auto* first = newest - (n - 1);
        const auto* t = taps.data();
        float sum[4] {};
        for (int i = 0; i < n; i += 4)
            for (int k = 0; k < 4; ++k)
                sum[k] += t[i + k] * first[i + k];
        return (sum[0] + sum[1]) + (sum[2] + sum[3]);
    }
};
