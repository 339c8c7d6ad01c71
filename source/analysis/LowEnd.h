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

// Any thread (it allocates): the share of a render's energy that the low-pass keeps, 0..1;
// 0 for silence.
double share (const std::vector<float>& render);

// Below a hundredth of its energy (-20 dB) a layer has no low end worth summing: a hat, a clap,
// a click. A kick or an 808 keeps half its energy or more, a snare about a tenth.
inline constexpr double meaningfulShare = 0.01;

// Any thread (it allocates): whether FIX PHASE fits this render's low end to the stack, or only
// lines its onset up, leaving its polarity be.
bool hasLowEnd (const std::vector<float>& render);
} // namespace lowend
