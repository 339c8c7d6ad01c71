#pragma once

#include <vector>

// The low end as the phase check and FIX PHASE hear it: 150 ms of a layer rendered at the
// offline renderer's fixed 44.1 kHz, through two passes of a 200 Hz one-pole smoother.
namespace lowend
{
// Any thread: allocation-free.
// Long enough for a kick's low-end body, short enough that a tail ringing on by itself does
// not dilute the comparison.
inline constexpr int renderLength = 6615;

// 1 - exp(-2 pi 200 / 44100).
inline constexpr float smoothing = 0.028093f;

// Two passes of the smoother over the whole buffer, in place, each starting from 0.
void lowPassTwice (std::vector<float>&);
} // namespace lowend
