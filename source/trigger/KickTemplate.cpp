#include "trigger/KickTemplate.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double alikeShare = 0.6; // how alike a clear hit must be to the leading one to join it
constexpr int alignSamples = 3;     // how far a clear hit may be moved to line up with it

double energyOf (const float* x, int n) noexcept
{
    auto e = 0.0;
    for (int i = 0; i < n; ++i)
        e += (double) x[i] * x[i];
    return e;
}
} // namespace

namespace kicktemplate
{
KickTemplate average (const float* const* windows, int numWindows, int length, double sampleRate, const int* shifts) noexcept
{
    KickTemplate t;
    if (length <= 0 || length > KickTemplate::capacity || sampleRate <= 0.0)
        return t;

    std::array<double, KickTemplate::capacity> sum {};
    int used = 0;
    for (int w = 0; w < numWindows; ++w)
    {
        const auto e = energyOf (windows[w], length);
        if (! (e > 1.0e-12) || ! std::isfinite (e))
            continue;
        const auto scale = 1.0 / std::sqrt (e);
        const auto shift = shifts != nullptr ? shifts[w] : 0;
        for (int i = std::max (0, -shift); i < length && i + shift < length; ++i)
            sum[(size_t) i] += windows[w][i + shift] * scale;
        ++used;
    }

    auto e = 0.0;
    for (int i = 0; i < length; ++i)
        e += sum[(size_t) i] * sum[(size_t) i];
    if (used == 0 || ! (e > 0.0))
        return t;

    const auto scale = 1.0 / std::sqrt (e);
    for (int i = 0; i < length; ++i)
        t.samples[(size_t) i] = (float) (sum[(size_t) i] * scale);
    t.length = length;
    t.sampleRate = sampleRate;
    return t;
}

KickTemplate learn (const float* const* windows, const float* levels, int numWindows, int length, double sampleRate)
{
    auto loudest = 0.0f;
    for (int i = 0; i < numWindows; ++i)
        if (std::isfinite (levels[i]))
            loudest = std::max (loudest, levels[i]);

    constexpr int most = 64;
    const float* clear[most] {};
    int n = 0;
    for (int i = 0; i < numWindows && n < most; ++i)
        if (loudest > 0.0f && levels[i] >= 0.5f * loudest)
            clear[n++] = windows[i];
    if (n < 3 || length <= 0 || length > KickTemplate::capacity)
        return average (clear, n, length, sampleRate);

    // Loud snares and hats can be among the clear hits of a full mix; the kicks are the ones
    // most alike, so the hit most like all the others leads, and those like it are averaged.
    double energy[most] {};
    for (int i = 0; i < n; ++i)
        energy[i] = std::sqrt (energyOf (clear[i], length));
    auto likeness = [&] (int a, int b, int shift)
    {
        auto d = 0.0;
        for (int k = std::max (0, -shift); k < length && k + shift < length; ++k)
            d += (double) clear[a][k] * clear[b][k + shift];
        return energy[a] > 0.0 && energy[b] > 0.0 ? d / (energy[a] * energy[b]) : 0.0;
    };
    double score[most] {};
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
        {
            const auto l = std::max (0.0, likeness (a, b, 0));
            score[a] += l;
            score[b] += l;
        }
    int lead = 0;
    for (int i = 1; i < n; ++i)
        if (score[i] > score[lead])
            lead = i;

    // Each joins lined up with the leading hit, so an onset dated a sample off does not blur it.
    const float* alike[most] {};
    int shifts[most] {};
    int m = 0;
    for (int i = 0; i < n; ++i)
    {
        auto best = -2.0;
        auto bestShift = 0;
        for (int shift = -alignSamples; shift <= alignSamples; ++shift)
            if (const auto l = likeness (lead, i, shift); l > best)
            {
                best = l;
                bestShift = shift;
            }
        if (i == lead || best >= alikeShare)
        {
            shifts[m] = bestShift;
            alike[m++] = clear[i];
        }
    }
    return average (alike, m, length, sampleRate, shifts);
}

float dot (const KickTemplate& t, const float* signal) noexcept
{
    // Eight running sums side by side, so the loop runs as wide as the processor allows.
    float sums[8] {};
    int i = 0;
    for (; i + 8 <= t.length; i += 8)
        for (int k = 0; k < 8; ++k)
            sums[k] += t.samples[(size_t) (i + k)] * signal[i + k];
    for (; i < t.length; ++i)
        sums[0] += t.samples[(size_t) i] * signal[i];
    return ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
}

float match (const KickTemplate& t, const float* signal) noexcept
{
    auto e = 0.0;
    for (int i = 0; i < t.length; ++i)
        e += (double) signal[i] * signal[i];
    return matchWithEnergy (t, signal, e);
}

float matchWithEnergy (const KickTemplate& t, const float* signal, double energy) noexcept
{
    if (! (energy > 1.0e-12))
        return 0.0f;
    return (float) (dot (t, signal) / std::sqrt (energy));
}
} // namespace kicktemplate
