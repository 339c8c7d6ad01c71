#include "trigger/LowEndFit.h"

#include "tools/PhaseSearch.h"

#include <algorithm>
#include <cmath>

namespace lowendfit
{
Fit fit (const std::vector<float>& recorded, const std::vector<float>& stack, int maxShift)
{
    return fit (recorded, stack, -maxShift, maxShift);
}

Fit fit (const std::vector<float>& recorded, const std::vector<float>& stack, int earliest, int latest)
{
    // Every shift of the stack, upright then inverted, judged by FIX PHASE's own measure.
    latest = std::max (earliest, latest);
    std::vector<std::vector<float>> shifted;
    for (int shift = earliest; shift <= latest; ++shift)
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
    return { (int) (best % shifted.size()) + earliest, best >= shifted.size() };
}

Fit fitToKick (const KickTemplate& kick, const std::vector<float>& stack, double stackRate, int earliest, int latest)
{
    const auto length = kick.length;
    if (length <= 0 || ! (kick.sampleRate > 0.0) || ! (stackRate > 0.0) || stack.empty())
        return {};

    // The kick holds its attack's slope: summed up again it is the attack's own shape.
    const auto room = std::max ({ std::abs (earliest), std::abs (latest), 0 });
    const auto tail = (size_t) std::lround (0.01 * kick.sampleRate); // the low pass's ringing after
    const auto span = (size_t) (room + length + room) + tail;
    std::vector<float> recorded (span, 0.0f), own (span, 0.0f);
    auto level = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        level += kick.samples[(size_t) i];
        recorded[(size_t) (room + i)] = level;
    }
    // The stack's first stretch as long, read at the kick's rate.
    const auto step = stackRate / kick.sampleRate;
    for (int i = 0; i < length; ++i)
    {
        const auto at = i * step;
        const auto k = (size_t) at;
        if (k + 1 >= stack.size())
            break;
        const auto frac = (float) (at - (double) k);
        own[(size_t) (room + i)] = stack[k] + frac * (stack[k + 1] - stack[k]);
    }

    // Both fade out over their second half alike, so where a stretch ends weighs less than how
    // the two line up.
    for (int i = length / 2; i < length; ++i)
    {
        const auto fade = 0.5f + 0.5f * std::cos (3.14159265f * (float) (i - length / 2) / (float) (length - length / 2));
        recorded[(size_t) (room + i)] *= fade;
        own[(size_t) (room + i)] *= fade;
    }
    // Both at one scale, so neither's level decides the fit.
    const auto peakOf = [] (const std::vector<float>& v)
    {
        auto p = 0.0f;
        for (const auto x : v)
            p = std::max (p, std::abs (x));
        return p;
    };
    const auto ownPeak = peakOf (own), recordedPeak = peakOf (recorded);
    if (! (ownPeak > 0.0f) || ! (recordedPeak > 0.0f))
        return {};
    for (auto& v : own)
        v *= recordedPeak / ownPeak;
    return fit (recorded, own, earliest, latest);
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
