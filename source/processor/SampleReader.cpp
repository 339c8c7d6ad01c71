/*
 * Interpolates a stereo value at a fractional position. readSample computes the linear value
 * first, returns it alone up to step 1.25, and beyond that calls readSinc, whose result replaces
 * it entirely from 1.5 on. Neither keeps state between calls.
 */
#include "processor/SampleReader.h"

#include "processor/SincTable.h"

#include <algorithm>
#include <cmath>

StereoValue readSinc (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept
{
    const auto* l = sample.getReadPointer (0);
    const auto* r = sample.getReadPointer (sample.getNumChannels() > 1 ? 1 : 0);
    const auto n = sample.getNumSamples();
    const auto& T = sinc::table;

    const auto fc = 0.92 / step;
    // Eight zero crossings per side, in input samples: step 2 gives fc 0.46 and half about 17.4.
    // Past step 5.52 the cap of 48 cuts the kernel short, bounding the loop.
    const auto half = std::min (48.0, 8.0 / fc);
    const auto scale = fc * sinc::entriesPerZeroCrossing;
    const auto first = (int) std::ceil (readIndex - half);
    const auto last = (int) std::floor (readIndex + half);

    float sum = 0.0f, accL = 0.0f, accR = 0.0f;
    for (int k = first; k <= last; ++k)
    {
        const auto d = std::abs (readIndex - k) * scale;
        const auto j = (int) d;
        if (j > 2047)
            continue;
        const auto w = T[(size_t) j] + (T[(size_t) j + 1] - T[(size_t) j]) * (float) (d - j);
        // Taps outside the sample still count here, so the edges fade as if surrounded by silence.
        sum += w;
        if (k >= 0 && k < n)
        {
            accL += l[k] * w;
            accR += r[k] * w;
        }
    }
    const auto norm = sum > 1e-6f ? 1.0f / sum : 0.0f;
    return { accL * norm, accR * norm };
}

StereoValue readSample (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept
{
    const auto* l = sample.getReadPointer (0);
    const auto* r = sample.getReadPointer (sample.getNumChannels() > 1 ? 1 : 0);
    const auto i0 = (int) readIndex;
    const auto frac = (float) (readIndex - i0);
    // Reads i0 + 1 unchecked whatever the step, so readIndex must be at least 0 and below the last
    // sample's index.
    const StereoValue linear { l[i0] + frac * (l[i0 + 1] - l[i0]), r[i0] + frac * (r[i0 + 1] - r[i0]) };

    if (step <= 1.25)
        return linear;

    const auto s = readSinc (sample, readIndex, step);
    if (step >= 1.5)
        return s;

    // Step 1.375 gives 0.5, an even mix.
    const auto mixAmount = (float) ((step - 1.25) * 4);
    return { linear.left + (s.left - linear.left) * mixAmount, linear.right + (s.right - linear.right) * mixAmount };
}
