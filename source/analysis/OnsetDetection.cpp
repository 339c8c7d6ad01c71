#include "analysis/OnsetDetection.h"

#include <cmath>

namespace
{
// Loudest channel at one sample index. A NaN or infinite value says nothing about the
// level of the hit, so it counts as silence instead of swallowing the whole search.
double loudestAt (const juce::AudioBuffer<float>& buffer, int index) noexcept
{
    auto loudest = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto v = std::abs ((double) buffer.getReadPointer (c)[index]);
        if (std::isfinite (v) && v > loudest)
            loudest = v;
    }
    return loudest;
}
} // namespace

// The hit starts right after the last quiet sample (below 2 % of the peak) that precedes
// the first loud one (30 % of the peak); low pre-hit noise thus belongs to the hit.
int detectOnset (const juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    if (numSamples <= 0 || buffer.getNumChannels() <= 0 || buffer.hasBeenCleared())
        return 0;

    auto peak = 0.0;
    for (int i = 0; i < numSamples; ++i)
        peak = juce::jmax (peak, loudestAt (buffer, i));

    if (peak <= 0.0)
        return 0;

    int i = 0;
    while (i < numSamples && loudestAt (buffer, i) < 0.3 * peak)
        ++i;

    if (i == numSamples)
        i = 0;

    for (; i > 0; --i)
        if (loudestAt (buffer, i - 1) < 0.02 * peak)
            return i;

    return 0;
}
