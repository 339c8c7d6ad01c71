/*
 * Checks the band-limited sample readers against the scalar readSincReference on seeded noise. One
 * helper lists read positions and speeds, another feeds each of them to the reference and to the
 * reader under test and returns the largest difference. The list is ordered on purpose: SincReader
 * keeps state between reads, so stretches at one speed and stretches of changing speed take it
 * through different paths. Further tests cover the choice of kernel, the blend with linear
 * reading, and input that is not finite or lies far outside the sample.
 */
#include "engine/SampleReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr float tolerance = 1e-6f; // of full scale: the samples below are full-scale noise

// The fixed seed makes a failure repeatable. Channels are filled one after the other, so for equal
// seed and length a mono buffer equals the first channel of a stereo one.
juce::AudioBuffer<float> noise (int channels, int numSamples, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    juce::AudioBuffer<float> b (channels, numSamples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (c, i, u (rng));
    return b;
}

struct Read
{
    double readIndex, step;
};

// Read positions a layer can reach: anywhere, right at both ends (where taps fall outside the
// sample), on whole samples, and along a pitch drop whose step slides from 4x down to the base.
std::vector<Read> readsFor (int n, unsigned seed)
{
    std::mt19937 rng (seed);
    // The upper bound is exclusive, so a random index stays below n - 1 and a linear read would
    // still find its right-hand neighbour. Speeds start at 1.25, where the band-limited read
    // begins to matter.
    std::uniform_real_distribution<double> index (0.0, n - 1.0), speed (1.25, 8.0), unit (0.0, 1.0);
    const double fixedSteps[] = { 1.25, 1.2500001, 1.3, 1.5, 2.0, 2.5, 3.0, 4.0, 5.5217391, 6.0, 8.0 };

    std::vector<Read> reads;
    for (auto step : fixedSteps)
    {
        // The list is written for long samples and filtered for short ones: with n = 7, the
        // positions around 48 and n - 49.75 = -42.75 are dropped, while n - 1.5 = 5.5 stays.
        for (double at : { 0.0, 1e-9, 0.5, 1.0, 3.25, 47.999, 48.0, 48.5, n - 1.000001, n - 1.5, n - 2.0, n - 49.75 })
            if (at >= 0 && at < n - 1)
                reads.push_back ({ at, step });
        // Many reads in a row at one step let a stateful reader settle on that speed while the
        // position jumps about.
        for (int i = 0; i < 200; ++i)
            reads.push_back ({ index (rng), step });
        // Whole positions have a fraction of exactly zero, an edge case for any interpolation
        // between kernel phases.
        for (int i = 0; i < 50; ++i)
            reads.push_back ({ std::floor (index (rng)), step });
    }
    // Here the speed changes with each read, so a reader cannot profit from what it kept for the
    // last one.
    for (int i = 0; i < 3000; ++i)
        reads.push_back ({ index (rng), speed (rng) });
    for (int i = 0; i < 400; ++i) // within a few taps of either end
    {
        const auto edge = 60.0 * unit (rng);
        // Even turns count from the start, odd ones from the end. The 1e-9 keeps the odd ones
        // below n - 1 when edge is 0, and the clamp catches short samples: n = 7 with edge 30
        // gives 0 instead of about -24.
        reads.push_back ({ i % 2 == 0 ? edge : std::max (0.0, n - 1.0 - edge - 1e-9), speed (rng) });
    }

    // Layers as they play: forwards from a whole or a fractional start, or reversed, at a steady
    // speed (whole, half and awkward ones), and a pitch drop of 24 semitones over 500 output
    // samples on a base step of 1.3 that then holds.
    struct Run { double start, step; int direction; bool drop; };
    for (const auto run : { Run { 0.0, 2.0, 1, false }, Run { 3.0, 4.0, 1, false }, Run { 0.25, 1.5, 1, false },
                            Run { 0.0, 8.0, 1, false }, Run { 1.1, 1.8375, 1, false }, Run { 0.7, 1.4983070768766815, 1, false },
                            Run { n - 2.0, 2.0, -1, false }, Run { n - 2.0, 6.3, -1, false }, Run { 0.0, 1.3, 1, true } })
    {
        double pos = 0.0;
        // The loop has no limit of its own: it ends because step is positive and moves the
        // position out of the sample. With n = 7, the reversed run at speed 2 reads 5, 3 and 1,
        // then stops at -1.
        for (int t = 0;; ++t)
        {
            // The drop follows a squared ramp: step is 1.3 x 4 = 5.2 at t = 0, 1.3 x 1.75 = 2.275
            // at t = 250, and 1.3 from t = 500 on. Short samples end while it is still falling.
            const auto w = run.drop ? 1.0 - std::min (t / 500.0, 1.0) : 0.0;
            const auto step = run.step * (1.0 + 3.0 * w * w);
            const auto at = run.start + run.direction * pos;
            if (at < 0 || at >= n - 1.0)
                break;
            reads.push_back ({ at, step });
            pos += step;
        }
    }
    return reads;
}

struct SampleCase
{
    const char* name;
    int channels, numSamples;
};

constexpr SampleCase sampleCases[] = {
    { "mono", 1, 4000 },
    { "stereo", 2, 4000 },
    { "stereo shorter than the taps", 2, 40 },
    { "mono shorter than the taps", 1, 7 },
};

// Calls read once per position in list order, so a reader captured by reference carries its state
// from one read to the next, as it would while playing a layer.
template <typename ReadFn>
float maxDifference (const SampleCase& c, ReadFn&& read)
{
    const auto sample = noise (c.channels, c.numSamples, 7u + (unsigned) c.numSamples);
    float worst = 0.0f;
    for (const auto& r : readsFor (c.numSamples, 11u))
    {
        const auto expected = readSincReference (sample, r.readIndex, r.step);
        const auto got = read (sample, r.readIndex, r.step);
        worst = std::max ({ worst, std::abs (got.left - expected.left), std::abs (got.right - expected.right) });
        if (c.channels == 1)
        {
            // Compared exactly and on the spot, since the returned maximum could not show a small
            // difference between the two sides.
            EXPECT_EQ (got.left, got.right);
        }
    }
    return worst;
}
} // namespace

TEST (SampleReader, EveryKernelMatchesTheScalarReference)
{
    using sincread::Kernel;
    for (const auto kernel : { Kernel::sse2, Kernel::avx2 })
    {
        // A kernel the processor lacks is skipped, not failed. ReadSincTakesTheFastestKernel
        // separately requires that SSE2 is present.
        if (! sincread::isAvailable (kernel))
        {
            std::cout << "  (AVX2 kernel not run: this processor lacks AVX2 or FMA)\n";
            continue;
        }
        for (const auto& c : sampleCases)
        {
            const auto worst = maxDifference (c, [kernel] (auto& s, double i, double st) { return sincread::read (kernel, s, i, st); });
            EXPECT_LE (worst, tolerance) << c.name << ", kernel " << (int) kernel;
        }
    }
}

TEST (SampleReader, LayerReaderMatchesTheScalarReference)
{
    using sincread::Kernel;
    for (const auto kernel : { Kernel::sse2, Kernel::avx2 })
    {
        if (! sincread::isAvailable (kernel))
            continue;
        for (const auto& c : sampleCases)
        {
            // A new reader for each sample, kept through all of its reads: the changes of speed
            // within the list are what test its stored state.
            SincReader reader (kernel);
            const auto worst = maxDifference (c, [&reader] (auto& s, double i, double st) { return reader.read (s, i, st); });
            EXPECT_LE (worst, tolerance) << c.name << ", kernel " << (int) kernel;
        }
    }
}

TEST (SampleReader, ReadSincTakesTheFastestKernel)
{
    EXPECT_TRUE (sincread::isAvailable (sincread::Kernel::sse2));
    EXPECT_TRUE (sincread::isAvailable (sincread::fastest()));
    const auto sample = noise (2, 500, 3u);
    for (const auto& r : readsFor (500, 5u))
    {
        const auto a = readSinc (sample, r.readIndex, r.step);
        const auto b = sincread::read (sincread::fastest(), sample, r.readIndex, r.step);
        // Exact equality, not a tolerance: readSinc has to give the very result of the fastest
        // kernel, and another kernel could differ in rounding.
        ASSERT_EQ (a.left, b.left);
        ASSERT_EQ (a.right, b.right);
    }
}

// Linear up to 1.25, band-limited from 1.5, a crossfade in between.
TEST (SampleReader, ReadSampleBlendsLinearAndBandLimited)
{
    const auto sample = noise (2, 1000, 9u);
    struct Case { double readIndex, step, sincShare; };
    // The share of the sinc read is (step - 1.25) / 0.25, held between 0 and 1: step 1.3 gives 0.2
    // and 1.375 gives 0.5.
    for (const auto c : { Case { 500.25, 1.0, 0.0 }, Case { 10.75, 1.25, 0.0 }, Case { 500.25, 1.3, 0.2 },
                          Case { 990.5, 1.375, 0.5 }, Case { 3.125, 1.5, 1.0 }, Case { 700.9, 7.0, 1.0 } })
    {
        const auto i0 = (int) c.readIndex;
        const auto frac = (float) (c.readIndex - i0);
        const auto s = readSincReference (sample, c.readIndex, c.step);
        const auto got = readSample (sample, c.readIndex, c.step);
        SincReader reader;
        // The result is dropped on purpose. This read only makes the next one the second at the
        // same step, so readSample meets the reader in its laid-out state.
        reader.read (sample, c.readIndex, c.step); // lays the speed out at the second read
        const auto viaReader = readSample (sample, c.readIndex, c.step, reader);
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto* x = sample.getReadPointer (ch);
            const auto linear = x[i0] + frac * (x[i0 + 1] - x[i0]);
            const auto expected = linear + ((ch == 0 ? s.left : s.right) - linear) * (float) c.sincShare;
            EXPECT_NEAR (ch == 0 ? got.left : got.right, expected, tolerance) << c.readIndex << " " << c.step;
            EXPECT_NEAR (ch == 0 ? viaReader.left : viaReader.right, expected, tolerance) << c.readIndex << " " << c.step;
        }
    }
}

// Nonsense the renderers never produce still reads inside the table and the sample.
TEST (SampleReader, NonsenseReadsStayInBounds)
{
    const auto sample = noise (2, 300, 4u);
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    for (const auto kernel : { sincread::Kernel::sse2, sincread::Kernel::avx2 })
    {
        SincReader reader (kernel);
        for (const double readIndex : { nan, inf, -inf, 1e12, -1e12 })
            for (const double step : { 2.0, 2.0 }) // the second read is a laid-out one
            {
                const auto a = sincread::read (kernel, sample, readIndex, step);
                const auto b = reader.read (sample, readIndex, step);
                // These positions leave no tap on the sample, so the sum must be exactly zero. One
                // side of each result is checked.
                EXPECT_EQ (a.left, 0.0f);
                EXPECT_EQ (b.right, 0.0f);
            }
        // The positions are now valid, 299 being the last sample, but the speeds are not. No value
        // is expected, so the reads only have to finish without leaving the buffers.
        for (const double step : { nan, 0.0, -3.0, inf, 1e-300 })
            for (const double readIndex : { 0.0, 150.5, 299.0 })
            {
                sincread::read (kernel, sample, readIndex, step);
                reader.read (sample, readIndex, step);
                reader.read (sample, readIndex, step);
            }
    }
}
