#pragma once

#include <cstdint>

// One detected kick hit: where it starts in the input and how hard it was.
struct TriggerHit
{
    std::int64_t onset = 0; // the hit's first sample, counted in input samples since the detector's reset
    float velocity = 0.0f;  // 0..1, after the dynamics and the minimum velocity
    float level = 0.0f;     // its peak over its first milliseconds in the attack band, linear
    float match = 1.0f;     // its likeness to the learned kick, 1 when nothing is learned
};
