#include "trigger/LowEndFit.h"

#include "analysis/LowEnd.h"

#include <algorithm>

namespace lowendfit
{
Fit fit (const std::vector<float>& recorded, const std::vector<float>& stack, int maxShift)
{
    Fit best;
    auto bestEnergy = -1.0;
    std::vector<float> sum (recorded.size());
    for (const auto sign : { 1.0f, -1.0f })
        for (int shift = -maxShift; shift <= maxShift; ++shift)
        {
            for (size_t i = 0; i < sum.size(); ++i)
            {
                const auto from = (long long) i - shift;
                const auto s = from >= 0 && from < (long long) stack.size() ? stack[(size_t) from] : 0.0f;
                sum[i] = recorded[i] + sign * s;
            }
            lowend::lowPassTwice (sum);
            auto energy = 0.0;
            for (const auto v : sum)
                energy += (double) v * v;
            if (energy > bestEnergy)
            {
                bestEnergy = energy;
                best = { shift, sign < 0.0f };
            }
        }
    return best;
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
