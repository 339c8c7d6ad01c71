/*
 * Low-passes the layers' renders, scores each pair by normalised dot product and words the lowest
 * score as a status text. Scores run from 1 (same shape) to -1 (inverted), whatever the levels.
 * The layers arrive by value, so the filtering changes only local copies.
 */
#include "analysis/PhaseCheck.h"

#include "analysis/LowEnd.h"
#include "params/SlotTable.h"

#include <cmath>

namespace phasecheck
{
namespace
{
// Cosine similarity of two renders as they stand, no time search.
float correlation (const std::vector<float>& a, const std::vector<float>& b)
{
    const auto n = juce::jmin (a.size(), b.size());
    double dot = 0.0, ea = 0.0, eb = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        dot += (double) (a[i] * b[i]);
        ea += (double) (a[i] * a[i]);
        eb += (double) (b[i] * b[i]);
    }
    // Guards the division: a nearly silent render has too little energy to compare and scores a
    // neutral 0.
    if (ea < 1e-9 || eb < 1e-9)
        return 0.0f;
    return (float) (dot / std::sqrt (ea * eb));
}

// Takes slot numbers, not positions in the layer list; they index slotSpecs unchecked.
juce::String pairText (int i, int j)
{
    return juce::String (slotSpecs[(size_t) i].title).toUpperCase() + " x "
           + juce::String (slotSpecs[(size_t) j].title).toUpperCase();
}
} // namespace

juce::String verdict (std::vector<Layer> layers)
{
    if (layers.size() < 2)
        return {};

    for (auto& layer : layers)
        lowend::lowPassTwice (layer.render);

    // The first pair in index order keeps the place on a tie.
    auto lowest = 1.0f;
    juce::String worstPair;
    for (size_t a = 0; a < layers.size(); ++a)
        for (size_t b = a + 1; b < layers.size(); ++b)
        {
            const auto c = correlation (layers[a].render, layers[b].render);
            if (c < lowest)
            {
                lowest = c;
                worstPair = pairText (layers[a].slot, layers[b].slot);
            }
        }

    // Identical renders can score exactly 1, which is not below the starting value, so no pair is
    // named.
    if (worstPair.isEmpty())
        return "phase: good";
    if (lowest < -0.25f)
        return "(!) PHASE CLASH: " + worstPair + " are cancelling in the low end; try FIX PHASE";
    if (lowest < 0.1f)
        return "phase: ok (" + worstPair + " slightly opposed)";
    return "phase: good";
}
} // namespace phasecheck
