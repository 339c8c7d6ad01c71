#include "trigger/LowEndFit.h"

#include "tools/PhaseSearch.h"

#include <algorithm>

namespace lowendfit
{
Fit fit (const std::vector<float>& recorded, const std::vector<float>& stack, int maxShift)
{
    // Every shift of the stack, upright then inverted, judged by FIX PHASE's own measure.
    std::vector<std::vector<float>> shifted;
    for (int shift = -maxShift; shift <= maxShift; ++shift)
    {
        auto& s = shifted.emplace_back (recorded.size(), 0.0f);
        for (size_t i = 0; i < s.size(); ++i)
            if (const auto from = (long long) i - shift; from >= 0 && from < (long long) stack.size())
                s[i] = stack[(size_t) from];
    }
    std::vector<phasesearch::Candidate> candidates;
    for (const auto sign : { 1.0f, -1.0f })
        for (const auto& s : shifted)
            candidates.push_back ({ &s, sign });
    std::vector<float> scratch;
    const auto energies = phasesearch::lowEndEnergies (recorded, candidates, scratch);

    size_t best = 0;
    for (size_t c = 1; c < energies.size(); ++c)
        if (energies[c] > energies[best])
            best = c;
    return { (int) (best % shifted.size()) - maxShift, best >= shifted.size() };
}

std::vector<float> averageFrom (const float* mono, int numSamples, const std::vector<long long>& onsets,
                                const std::vector<float>& levels, int length)
{
    std::vector<float> average ((size_t) std::max (length, 0), 0.0f);
    int used = 0;
    for (size_t h = 0; h < onsets.size() && h < levels.size(); ++h)
    {
        if (! (levels[h] > 0.0f) || onsets[h] < 0)
            continue;
        for (int i = 0; i < length && onsets[h] + i < numSamples; ++i)
            average[(size_t) i] += mono[onsets[h] + i] / levels[h];
        ++used;
    }
    for (auto& v : average)
        v /= (float) std::max (used, 1);
    return average;
}
} // namespace lowendfit
