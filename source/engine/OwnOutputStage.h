#pragma once

#include "engine/SlotOutputs.h"
#include "engine/TruePeakLimiter.h"

#include <array>

// The clean engine's master stage for the slots' own outputs: the main mix's MASTER glide,
// sample for sample, and the safety limiter's look-ahead as a plain delay, so a layer on its
// own output keeps the main mix's level and time. The limiter's reduction stays the main
// mix's own: it guards the instrument's output, and a slot's output goes to a mixer channel of
// its own. A plain record of fixed size: nothing here allocates. Audio thread.
class OwnOutputStage
{
public:
    static constexpr int delay = TruePeakLimiter::latencySamples();

    // Audio thread: silence in every delay (a switch of engines, a new rate).
    void reset() noexcept { lines = {}; }
    // Audio thread: samples [at, at + n) of every slot output `outputs` gives, times `gains`
    // (n values), then delayed.
    void process (const SlotOutputs& outputs, int at, const float* gains, int n) noexcept;

private:
    struct Line
    {
        std::array<float, delay> left {}, right {};
        int pos = 0;
    };
    std::array<Line, numSlots> lines {};
};
