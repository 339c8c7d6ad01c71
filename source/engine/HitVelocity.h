#pragma once

#include "params/LiveParams.h"

// Which velocities reach a layer, and the velocity a hit without a note plays the stack at.
// AUDITION, the cook, the formula list's previews and the tools' renders are all that hit;
// the sample browser hears a candidate at a velocity its slot answers, so a layer kept for
// soft notes can still be judged by ear. Pure functions of the live values; any thread (the
// audio thread calls them for an audition: nothing allocates or waits).
namespace hitvelocity
{
// The MIDI velocity of a hit without a note: what a layer with its whole range answers at its
// full level, as every hit did before layers had ranges.
inline constexpr int noteless = 127;

// How much of the scale a layer's velocity range takes in.
enum class Reach
{
    every, // 1..127: every note plays it
    some,  // a part: only the notes inside play it
    none   // low above high: no note ever plays it
};

Reach reach (const LiveParams&, int slot);
// The same from a range's two ends (a control's values, before the live value follows them).
Reach reach (float low, float high);

// The velocity nearest `wanted` at which the layer's range gives its fullest level; `wanted`
// itself when no velocity reaches the layer.
int answering (const LiveParams&, int slot, int wanted = noteless);
} // namespace hitvelocity
