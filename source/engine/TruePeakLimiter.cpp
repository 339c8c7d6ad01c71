#include "engine/TruePeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>

void TruePeakLimiter::prepare (double sampleRate, int numChannels)
{
    estimators.assign ((size_t) juce::jmax (0, numChannels), TruePeakEstimator {});
    delay.assign ((size_t) juce::jmax (0, numChannels), {});
    const auto rate = sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : 44100.0;
    releaseRate = juce::jmax (Fixed { 1 }, (Fixed) std::llround ((1.0 - std::exp (-1.0 / (releaseSeconds * rate))) * (double) unity));
    reset();
}

void TruePeakLimiter::reset() noexcept
{
    for (auto& e : estimators)
        e.reset();
    for (auto& d : delay)
        d.fill (0.0f);
    first = count = 0;
    position = 0;
    held = unity;
    meanOne.fill (unity);
    meanTwo.fill (unity * smoothing);
    sumOne = unity * smoothing;
    sumTwo = unity * smoothing * smoothing;
    meanIndex = 0;
    deepest.store (1.0f, std::memory_order_relaxed);
}

void TruePeakLimiter::setCeilingDb (float dB) noexcept
{
    ceiling.store (std::isfinite (dB) ? juce::jlimit (-20.0f, 0.0f, dB) : defaultCeilingDb, std::memory_order_relaxed);
}

inline TruePeakLimiter::Fixed TruePeakLimiter::releaseStep (Fixed gain) const noexcept
{
    // Each step closes the gap to one by releaseRate of it, rounded towards one: gain +
    // ceil (gap * rate / unity), which is unity - floor (gap * (unity - rate) / unity), a product
    // and a shift (the gap is never negative). The last 0.0005 dB is closed at once (a step 84 dB
    // down), so the gain comes back to exactly one, the stage rests and measuring can stop,
    // instead of creeping there for ever.
    const auto gap = ((unity - gain) * (unity - releaseRate)) >> 30;
    static_assert (unity == Fixed { 1 } << 30);
    return gap < (unity >> 14) ? unity : unity - gap;
}

void TruePeakLimiter::process (juce::AudioBuffer<float>& buffer) noexcept
{
    process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void TruePeakLimiter::process (float* const* channels, int numChannels, int numSamples, float* appliedGains) noexcept
{
    const auto linked = juce::jmin (numChannels, (int) estimators.size());
    if (linked <= 0 || numSamples <= 0)
        return;
    const auto limiting = enabled.load (std::memory_order_relaxed);
    // Aimed a hair (0.01 dB) under the ceiling: the float products of the gain and of the
    // meter's interpolation round either way, and a reading of the ceiling plus a rounding
    // would be over it.
    const auto ceilingGain = (double) juce::Decibels::decibelsToGain (ceiling.load (std::memory_order_relaxed)) * headroom;
    if (atRest() && ! mayReachCeiling (channels, linked, 0, numSamples, limiting, ceilingGain))
    {
        passDelayed (channels, linked, numSamples, appliedGains);
        return;
    }
    auto lowest = 1.0f;

    // A chunk at a time: what its intervals ask for, the gains, then the delay. A chunk whose
    // samples (and those held before them) cannot reach the ceiling asks for nothing, so it is
    // not measured: the interpolator only takes it in. A chunk no longer than the look-ahead
    // writes the delay line only where it does not read it.
    static_assert (chunk <= lookAhead);
    Fixed requests[chunk];
    float gains[chunk];
    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto m = juce::jmin (chunk, numSamples - start);
        if (mayReachCeiling (channels, linked, start, m, limiting, ceilingGain))
            measure (channels, linked, start, m, ceilingGain, requests);
        else
        {
            for (int c = 0; c < linked; ++c)
                estimators[(size_t) c].skip (channels[c] + start, m);
            std::fill (requests, requests + m, unity);
        }
        followRequests (requests, m, gains);
        for (int i = 0; i < m; ++i)
            lowest = std::min (lowest, gains[i]);
        if (appliedGains != nullptr)
            std::copy (gains, gains + m, appliedGains + start);
        for (int c = 0; c < linked; ++c)
            delayChunk (delay[(size_t) c], channels[c] + start, m, gains);
        position += m;
    }

    auto seen = deepest.load (std::memory_order_relaxed);
    while (lowest < seen && ! deepest.compare_exchange_weak (seen, lowest, std::memory_order_relaxed))
    {
    }
}

void TruePeakLimiter::measure (const float* const* channels, int numChannels, int start, int m, double ceilingGain,
                               Fixed* requests) noexcept
{
    for (int i = 0; i < m; ++i)
    {
        // What this sample's interval (latency samples back) asks for, the channels linked.
        auto peak = 0.0f;
        for (int c = 0; c < numChannels; ++c)
            peak = std::max (peak, estimators[(size_t) c].push (channels[c][start + i]));
        auto request = unity;
        if ((double) peak > ceilingGain) // false for NaN too: no gain from a broken sample
            request = (Fixed) std::floor (ceilingGain / (double) peak * (double) unity);
        requests[i] = request;
    }
}

void TruePeakLimiter::followRequests (const Fixed* requests, int m, float* gains) noexcept
{
    const auto toGain = 1.0 / ((double) unity * smoothing * smoothing);
    // The state in locals for the loop, so that it stays in registers, and back after it.
    auto front = first, size = count, index = meanIndex;
    auto gain = held, one = sumOne, two = sumTwo;
    for (int i = 0; i < m; ++i)
    {
        // The window's smallest request: later requests no larger push out the earlier ones.
        const auto request = requests[i];
        const auto newest = position + i - TruePeakEstimator::latency;
        while (size > 0 && candidates[(size_t) ((front + size - 1) & (ring - 1))].gain >= request)
            --size;
        candidates[(size_t) ((front + size) & (ring - 1))] = { newest, request };
        ++size;
        while (candidates[(size_t) front].position <= newest - window)
        {
            front = (front + 1) & (ring - 1);
            --size;
        }
        gain = juce::jmin (candidates[(size_t) front].gain, releaseStep (gain));

        // Two running means in whole numbers: exact, so full gain sums back to exactly one.
        one += gain - meanOne[(size_t) index];
        meanOne[(size_t) index] = gain;
        two += one - meanTwo[(size_t) index];
        meanTwo[(size_t) index] = one;
        index = index + 1 == smoothing ? 0 : index + 1;
        gains[i] = (float) ((double) two * toGain);
    }
    first = front;
    count = size;
    meanIndex = index;
    held = gain;
    sumOne = one;
    sumTwo = two;
}

void TruePeakLimiter::delayChunk (std::array<float, (size_t) ring>& line, float* samples, int m, const float* gains) noexcept
{
    // The samples leaving lie lookAhead behind the ones arriving, so with m <= lookAhead the
    // two runs of the ring never meet: read out first, then write in, each in at most two
    // straight runs.
    float leaving[chunk];
    const auto copyRun = [] (const float* from, int fromAt, float* to, int toAt, int count, bool fromRing)
    {
        for (int done = 0; done < count;)
        {
            const auto at = (fromRing ? fromAt : toAt) + done;
            const auto slot = at & (ring - 1);
            const auto run = juce::jmin (count - done, ring - slot);
            if (fromRing)
                std::copy (from + slot, from + slot + run, to + done);
            else
                std::copy (from + done, from + done + run, to + slot);
            done += run;
        }
    };
    const auto out = (int) ((position - lookAhead) & (ring - 1));
    const auto in = (int) (position & (ring - 1));
    copyRun (line.data(), out, leaving, 0, m, true);
    copyRun (samples, 0, line.data(), in, m, false);
    for (int i = 0; i < m; ++i)
        samples[i] = leaving[i] * gains[i];
}

bool TruePeakLimiter::atRest() const noexcept
{
    // The front is the window's smallest request, and the second mean is full only when every
    // gain it averages is.
    return held == unity && sumTwo == unity * smoothing * smoothing && candidates[(size_t) first].gain == unity;
}

bool TruePeakLimiter::mayReachCeiling (const float* const* channels, int numChannels, int start, int numSamples,
                                       bool limiting, double ceilingGain) const noexcept
{
    if (! limiting)
        return false;
    // Four lanes at a time; maxps keeps its second operand where the first is no number, as
    // std::max (m, x) keeps m, so a NaN sample counts for nothing here either way.
    const auto signless = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    auto lanes = _mm_setzero_ps();
    auto magnitude = 0.0f;
    for (int c = 0; c < numChannels; ++c)
    {
        magnitude = std::max (magnitude, estimators[(size_t) c].heldMagnitude());
        const auto* x = channels[c] + start;
        int i = 0;
        for (; i + 4 <= numSamples; i += 4)
            lanes = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (x + i), signless), lanes);
        for (; i < numSamples; ++i)
            magnitude = std::max (magnitude, std::abs (x[i]));
    }
    alignas (16) float across[4];
    _mm_store_ps (across, lanes);
    for (auto m : across)
        magnitude = std::max (magnitude, m);
    // A NaN anywhere fails this and takes the measured road; it asks for no reduction there.
    return ! ((double) magnitude * (double) TruePeakEstimator::boundPerMagnitude() <= ceilingGain);
}

void TruePeakLimiter::passDelayed (float* const* channels, int numChannels, int numSamples, float* appliedGains) noexcept
{
    if (appliedGains != nullptr)
        std::fill (appliedGains, appliedGains + numSamples, 1.0f);
    // What the measured road does when every request is one: the estimators take the samples
    // in, the window keeps one request of one, the means stay full, the gain is exactly one.
    for (int c = 0; c < numChannels; ++c)
    {
        estimators[(size_t) c].skip (channels[c], numSamples);
        auto& line = delay[(size_t) c];
        for (int i = 0; i < numSamples; ++i)
        {
            const auto at = position + i;
            line[(size_t) (at & (ring - 1))] = channels[c][i];
            channels[c][i] = line[(size_t) ((at - lookAhead) & (ring - 1))];
        }
    }
    position += numSamples;
    first = 0;
    count = 1;
    candidates[0] = { position - 1 - TruePeakEstimator::latency, unity };
    meanIndex = (int) ((meanIndex + numSamples) % smoothing);
}

float TruePeakLimiter::toDb (float gain) noexcept
{
    return gain >= 1.0f ? 0.0f : -juce::Decibels::gainToDecibels (gain, -200.0f);
}

float TruePeakLimiter::takeReductionDb() noexcept
{
    return toDb (deepest.exchange (1.0f, std::memory_order_relaxed));
}

float TruePeakLimiter::reductionDb() const noexcept
{
    return toDb (deepest.load (std::memory_order_relaxed));
}
