#include "metering/TruePeakEstimator.h"

#include "dsp/KaiserWindow.h"

#include <algorithm>
#include <cmath>

namespace
{
// Per tap, the weights of the three phases and a fourth of zero: the four sums then run side by
// side in one vector register, each still adding its taps in order.
typedef float Lanes __attribute__ ((vector_size (16)));

// The three in-between phases of a 48-tap interpolator: sinc under a Kaiser window (beta 6),
// each phase scaled to a gain of exactly 1 at DC so a constant reads as itself. The first phase
// would be the sample itself (the sinc is zero at every other whole sample), so it is not stored.
// Tap j of phase k weighs the sample (j - latency + 1) places from the interval's start.
struct Phases
{
    std::array<Lanes, (size_t) TruePeakEstimator::tapsPerPhase> taps {};
    float bound = 1.0f;

    Phases()
    {
        constexpr double pi = 3.14159265358979323846;
        constexpr double beta = 6.0;
        constexpr double halfSpan = TruePeakEstimator::latency;
        for (int k = 1; k < TruePeakEstimator::oversampling; ++k)
        {
            double sum = 0.0;
            std::array<double, (size_t) TruePeakEstimator::tapsPerPhase> h {};
            for (int j = 0; j < TruePeakEstimator::tapsPerPhase; ++j)
            {
                const auto t = (double) k / TruePeakEstimator::oversampling - (double) (j - TruePeakEstimator::latency + 1);
                const auto ratio = t / halfSpan;
                const auto window = std::abs (ratio) < 1.0 ? kaiser::unscaled (beta, ratio) / kaiser::besselI0 (beta) : 0.0;
                h[(size_t) j] = std::sin (pi * t) / (pi * t) * window;
                sum += h[(size_t) j];
            }
            for (int j = 0; j < TruePeakEstimator::tapsPerPhase; ++j)
                taps[(size_t) j][k - 1] = (float) (h[(size_t) j] / sum);
        }
        for (int k = 0; k < TruePeakEstimator::oversampling - 1; ++k)
        {
            double magnitudes = 0.0;
            for (const auto& tap : taps)
                magnitudes += std::abs ((double) tap[k]);
            bound = std::max (bound, (float) (magnitudes * 1.001));
        }
    }
};

const Phases& phases()
{
    static const Phases p;
    return p;
}
} // namespace

TruePeakEstimator::TruePeakEstimator() noexcept { phases(); }

void TruePeakEstimator::reset() noexcept
{
    history.fill (0.0f);
    write = 0;
}

float TruePeakEstimator::push (float sample) noexcept
{
    history[(size_t) write] = sample;
    history[(size_t) (write + tapsPerPhase)] = sample;
    write = (write + 1) % tapsPerPhase;

    // The oldest of the twelve samples now held sits at `write`, the interval's start at
    // write + latency - 1, the newest at write + 11.
    const float* run = history.data() + write;
    const auto& taps = phases().taps;
    Lanes acc {};
    for (int j = 0; j < tapsPerPhase; ++j)
        acc += taps[(size_t) j] * run[j];
    return std::max ({ std::abs (run[latency - 1]), std::abs (acc[0]), std::abs (acc[1]), std::abs (acc[2]) });
}

void TruePeakEstimator::skip (const float* samples, int numSamples) noexcept
{
    // Only the last samples stay in the history; where they land depends on the count alone.
    if (numSamples >= tapsPerPhase)
    {
        // All twelve are new: the oldest lands where writing ends, the rest follow round the
        // ring, each copied twice (the history's two halves) in two straight runs.
        const auto* last = samples + numSamples - tapsPerPhase;
        write = (write + numSamples) % tapsPerPhase;
        const auto toEnd = tapsPerPhase - write;
        for (auto* half : { history.data(), history.data() + tapsPerPhase })
        {
            std::copy (last, last + toEnd, half + write);
            std::copy (last + toEnd, last + tapsPerPhase, half);
        }
        return;
    }
    const auto kept = std::min (numSamples, tapsPerPhase);
    write = (int) ((write + numSamples - kept) % tapsPerPhase);
    for (int i = numSamples - kept; i < numSamples; ++i)
    {
        history[(size_t) write] = samples[i];
        history[(size_t) (write + tapsPerPhase)] = samples[i];
        write = (write + 1) % tapsPerPhase;
    }
}

float TruePeakEstimator::heldMagnitude() const noexcept
{
    auto m = 0.0f;
    for (int j = 0; j < tapsPerPhase; ++j)
        m = std::max (m, std::abs (history[(size_t) j]));
    return m;
}

float TruePeakEstimator::boundPerMagnitude() noexcept { return phases().bound; }

float TruePeakEstimator::peakOf (const float* const* channels, int numChannels, int numSamples) noexcept
{
    float peak = 0.0f;
    for (int c = 0; c < numChannels; ++c)
    {
        TruePeakEstimator estimator;
        for (int i = 0; i < numSamples; ++i)
            peak = std::max (peak, estimator.push (channels[c][i]));
        for (int i = 0; i < latency; ++i)
            peak = std::max (peak, estimator.push (0.0f));
    }
    return peak;
}
