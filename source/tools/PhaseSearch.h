#pragma once

#include "analysis/LowEnd.h"

#include <vector>

class LayerRenderer;

// The low-end fit behind FIX PHASE: one layer's time offset and polarity chosen to make the
// low-passed sum with the layers already fitted as strong as possible.
namespace phasesearch
{
using lowend::renderLength;
using lowend::lowPassTwice;

struct Fit
{
    float offsetMs;
    int polarity;              // 0 upright, 1 inverted
    std::vector<float> render; // the layer as fitted, ready to join the sum
};

// One layer render to try against the sum, upright (+1) or negated (-1).
struct Candidate
{
    const std::vector<float>* layer;
    float sign;
};

// For each candidate, the energy of sum + sign x layer after the low-pass.
std::vector<double> lowEndEnergies (const std::vector<float>& sum, const std::vector<Candidate>& candidates,
                                    std::vector<float>& scratch);

// The offset candidates around the current offset: 61 steps of 0.1 ms when unlocked, else just it.
std::vector<float> offsetCandidates (float currentMs, bool locked);

// Buffers reused from one slot's search to the next.
struct Workspace
{
    std::vector<std::vector<float>> renders;
    std::vector<float> block;
};

// Searches polarity (outer) and offset (inner) in order, keeping the first strictly best
// energy. Each offset is rendered once: the inverted layer is exactly the upright one negated.
Fit findBestFit (const LayerRenderer&, int slot, const std::vector<float>& sum, bool offsetLocked,
                 bool polarityLocked, Workspace&);
} // namespace phasesearch
