#include "tools/PhaseSearch.h"

#include "processor/PluginProcessor.h"

#include <thread>

namespace phasesearch
{
double lowEndEnergy (const std::vector<float>& sum, const std::vector<float>& layer, float layerSign)
{
    std::vector<float> mixed (sum.size());
    for (size_t i = 0; i < sum.size(); ++i)
        mixed[i] = sum[i] + layerSign * layer[i];
    lowPassTwice (mixed);
    double e = 0.0;
    for (const auto v : mixed)
        e += (double) v * v;
    return e;
}

std::vector<float> offsetCandidates (float currentMs, bool locked)
{
    std::vector<float> offsets;
    for (int k = locked ? 0 : -30; k <= (locked ? 0 : 30); ++k)
        offsets.push_back (juce::jlimit (-1000.0f, 1000.0f, currentMs + 0.1f * (float) k));
    return offsets;
}

Fit findBestFit (const OrrinthProcessor& proc, int slot, const std::vector<float>& sum, bool offsetLocked, bool polarityLocked)
{
    const auto offsets = offsetCandidates (proc.param (SlotKey::off, slot), offsetLocked);

    // The renders are independent and read-only, so the second core takes half of them.
    std::vector<std::vector<float>> renders (offsets.size());
    auto renderEvery = [&] (size_t first)
    {
        for (auto k = first; k < offsets.size(); k += 2)
            renders[k] = proc.renderSlotMono (slot, renderLength, offsets[k], 0);
    };
    {
        std::thread helper (renderEvery, 1);
        renderEvery (0);
        helper.join();
    }

    std::vector<int> polarities;
    if (polarityLocked)
        polarities.push_back (proc.param (SlotKey::pol, slot) > 0.5f ? 1 : 0);
    else
        polarities = { 0, 1 };

    size_t bestOffset = 0;
    int bestPolarity = polarities[0];
    double bestEnergy = -1.0;
    for (const auto polarity : polarities)
        for (size_t k = 0; k < offsets.size(); ++k)
        {
            const auto e = lowEndEnergy (sum, renders[k], polarity == 1 ? -1.0f : 1.0f);
            if (e > bestEnergy)
            {
                bestEnergy = e;
                bestOffset = k;
                bestPolarity = polarity;
            }
        }

    Fit fit { offsets[bestOffset], bestPolarity, std::move (renders[bestOffset]) };
    if (bestPolarity == 1)
        for (auto& v : fit.render)
            v = -v;
    return fit;
}
} // namespace phasesearch
