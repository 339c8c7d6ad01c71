#pragma once

#include "trigger/KickTemplate.h"

#include <vector>

// The stack's low end lined up with a recorded kick's by FIX PHASE's rule: the shift and
// polarity of the stack that make the low-passed sum of the two strongest. Applied once, to the
// recorded kick averaged over its clear hits, never per hit.
namespace lowendfit
{
struct Fit
{
    int shift = 0;         // samples the stack is moved later (earlier when negative)
    bool inverted = false; // the stack plays upside down
};

// Any thread (it allocates). Both start at their onsets, at the same rate; shifts are tried
// from -maxShift to maxShift, upright before inverted, the first strictly best kept.
Fit fit (const std::vector<float>& recorded, const std::vector<float>& stack, int maxShift);

// Any thread (it allocates): the same, the shifts tried from `earliest` to `latest`.
Fit fit (const std::vector<float>& recorded, const std::vector<float>& stack, int earliest, int latest);

// Any thread (it allocates): the stack (mono at `stackRate`, from its onset) fitted to a learned
// kick, shifts tried from `earliest` to `latest` samples at the kick's rate. The kick holds only
// its attack's first milliseconds, so the stack's same stretch is set against them, each alone
// amid silence wide enough for every shift: the fit then weighs how the two line up, not how
// much of either a shift brings into view. Nothing learned, or no stack: no shift, upright.
Fit fitToKick (const KickTemplate&, const std::vector<float>& stack, double stackRate, int earliest, int latest);

// Any thread (it allocates): the average of `length` samples of `mono` from each onset, each
// scaled by the inverse of its level (hits without a level are left out).
std::vector<float> averageFrom (const float* mono, int numSamples, const std::vector<long long>& onsets,
                                const std::vector<float>& levels, int length);
} // namespace lowendfit
