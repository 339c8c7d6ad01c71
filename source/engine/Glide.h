#pragma once

#include <algorithm>
#include <cmath>

// A gain that moves to each new target in a straight line over a few milliseconds, sample by
// sample, instead of stepping: the clean engine's master, layer levels and gains. Plain data;
// nothing allocates. Any thread, one at a time (the audio thread for live blocks).
struct Glide
{
    static constexpr double seconds = 0.005;

    float current = 0.0f, target = 0.0f, step = 0.0f;
    int left = 0;           // samples still to go to the target
    bool started = false;   // false until the first target: that one is taken at once

    // The next target; the first one (and any one given with `now`) is taken at once.
    void moveTo (float value, double sampleRate, bool now = false) noexcept
    {
        if (now || ! started)
        {
            current = target = value;
            left = 0;
            started = true;
            return;
        }
        if (value == target)
            return;
        target = value;
        left = std::max (1, (int) std::lround (seconds * sampleRate));
        step = (target - current) / (float) left;
    }

    // The value for the next sample; exactly the target once the glide has arrived.
    float next() noexcept
    {
        if (left > 0)
            current = --left == 0 ? target : current + step;
        return current;
    }

    bool moving() const noexcept { return left > 0; }
};
