#include "tools/PhaseSearch.h"

#include "engine/LayerRenderer.h"

#include <algorithm>
#include <thread>

namespace phasesearch
{
std::vector<double> lowEndEnergies (const std::vector<float>& sum, const std::vector<Candidate>& candidates,
                                    std::vector<float>& block)
{
    // The smoother is a serial chain per candidate, so one candidate at a time waits on every
    // step. Eight candidates interleaved run their chains side by side; each lane does exactly
    // the arithmetic of a one-by-one evaluation, so the energies agree bit for bit.
    constexpr size_t lanes = 8;
    const auto n = sum.size();
    std::vector<double> energies (candidates.size(), 0.0);
    block.resize (n * lanes);

    for (size_t first = 0; first < candidates.size(); first += lanes)
    {
        const auto width = std::min (lanes, candidates.size() - first);
        for (size_t l = 0; l < lanes; ++l)
        {
            const auto* c = l < width ? &candidates[first + l] : nullptr;
            for (size_t i = 0; i < n; ++i)
                block[i * lanes + l] = c != nullptr ? sum[i] + c->sign * (*c->layer)[i] : 0.0f;
        }

        for (int pass = 0; pass < 2; ++pass)
        {
            float y[lanes] = {};
            for (size_t i = 0; i < n; ++i)
                for (size_t l = 0; l < lanes; ++l)
                {
                    y[l] += lowend::smoothing * (block[i * lanes + l] - y[l]);
                    block[i * lanes + l] = y[l];
                }
        }

        double e[lanes] = {};
        for (size_t i = 0; i < n; ++i)
            for (size_t l = 0; l < lanes; ++l)
                e[l] += (double) block[i * lanes + l] * block[i * lanes + l];
        for (size_t l = 0; l < width; ++l)
            energies[first + l] = e[l];
    }
    return energies;
}

std::vector<float> offsetCandidates (float currentMs, bool locked)
{
    std::vector<float> offsets;
    for (int k = locked ? 0 : -30; k <= (locked ? 0 : 30); ++k)
        offsets.push_back (juce::jlimit (-1000.0f, 1000.0f, currentMs + 0.1f * (float) k));
    return offsets;
}

Fit findBestFit (const LayerRenderer& layers, int slot, const std::vector<float>& sum, bool offsetLocked,
                 bool polarityLocked, Workspace& work)
{
    const auto offsets = offsetCandidates (layers.params().get (SlotKey::off, slot), offsetLocked);

    // The renders are independent and read-only, so the second core takes half of them.
    auto& renders = work.renders;
    renders.resize (std::max (renders.size(), offsets.size()));
    auto renderEvery = [&] (size_t first)
    {
        for (auto k = first; k < offsets.size(); k += 2)
            layers.renderSlotMonoInto (renders[k], slot, renderLength, offsets[k], 0);
    };
    {
        std::thread helper (renderEvery, 1);
        renderEvery (0);
        helper.join();
    }

    std::vector<int> polarities;
    if (polarityLocked)
        polarities.push_back (layers.params().get (SlotKey::pol, slot) > 0.5f ? 1 : 0);
    else
        polarities = { 0, 1 };

    // Candidates in search order: polarity outer, offset inner; the first strictly best wins.
    std::vector<Candidate> candidates;
    for (const auto polarity : polarities)
        for (size_t k = 0; k < offsets.size(); ++k)
            candidates.push_back ({ &renders[k], polarity == 1 ? -1.0f : 1.0f });
    const auto energies = lowEndEnergies (sum, candidates, work.block);

    size_t best = 0;
    for (size_t c = 1; c < candidates.size(); ++c)
        if (energies[c] > energies[best])
            best = c;
    const auto bestOffset = best % offsets.size();
    const auto bestPolarity = polarities[best / offsets.size()];

    Fit fit { offsets[bestOffset], bestPolarity, renders[bestOffset] };
    if (bestPolarity == 1)
        for (auto& v : fit.render)
            v = -v;
    return fit;
}
} // namespace phasesearch
