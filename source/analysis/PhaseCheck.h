#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The phase check: do two layers cancel each other in the low end?
namespace phasecheck
{
// One audible layer as the check hears it: its slot and its mono render at 44.1 kHz,
// lowend::renderLength samples long, at its own offset and polarity.
struct Layer
{
    int slot;
    std::vector<float> render;
};

// Any thread: the status-line text for the layers, in slot order. Each render is low-passed,
// every pair compared; the least correlated pair names the verdict: "(!) PHASE CLASH: ..."
// below -0.25, "phase: ok (... slightly opposed)" below 0.1, else "phase: good". Fewer than
// two layers give empty text.
juce::String verdict (std::vector<Layer> layers);
} // namespace phasecheck
