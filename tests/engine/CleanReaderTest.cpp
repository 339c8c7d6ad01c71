#include "engine/CleanKernel.h"
#include "engine/CleanReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr int frame = 16384; // output samples measured per case
const double amplitude = std::pow (10.0, -1.0 / 20.0);

// A -1 dBFS sine at hz on a sample of the given rate, stereo, the right channel a quarter cycle
// ahead so that both channels are read for real.
juce::AudioBuffer<float> sine (double hz, double rate, int numSamples)
{
    juce::AudioBuffer<float> b (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        b.setSample (0, i, (float) (amplitude * std::sin (2 * pi * hz / rate * i)));
        b.setSample (1, i, (float) (amplitude * std::cos (2 * pi * hz / rate * i)));
    }
    return b;
}

// Stereo white noise in -1..1, the same for the same seed.
juce::AudioBuffer<float> noise (int numSamples, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    juce::AudioBuffer<float> b (2, numSamples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (c, i, u (rng));
    return b;
}

void fft (std::vector<std::complex<double>>& a)
{
    const auto n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const auto w = std::polar (1.0, -2 * pi / (double) len);
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> wk (1.0);
            for (size_t k = 0; k < len / 2; ++k, wk *= w)
            {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

struct Measure
{
    double gainDb = 0;  // of the sine that came out, against the one that went in
    double imageDbc = 0; // the strongest component other than the sine below 20 kHz, against it
};

// Reads frame samples from a sine at sourceHz (sample rate sourceRate) into outputRate, at the
// speed steps[k] after output k, and measures what came out. The sine's own phase at every read
// position is known, so a least-squares fit of it leaves exactly what the read added; the worst
// bin of that residue's windowed spectrum below 20 kHz is the image level.
Measure measure (double sourceHz, double sourceRate, double outputRate, const std::vector<double>& steps, double start,
                 sincread::Kernel kernel = sincread::fastest())
{
    double end = start;
    for (auto s : steps)
        end += s;
    const auto in = sine (sourceHz, sourceRate, (int) end + 600);

    CleanReader reader (kernel);
    std::vector<float> left (frame), right (frame);
    auto position = start;
    reader.read (in, position, steps.data(), left.data(), right.data(), frame);

    // Fit a sin + b cos at the read positions, per channel.
    Measure m { 0, -400 };
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto& y = channel == 0 ? left : right;
        const auto phase = channel == 0 ? 0.0 : pi / 2;
        double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
        std::vector<double> at (frame);
        auto p = start;
        for (int k = 0; k < frame; ++k)
        {
            at[(size_t) k] = 2 * pi * sourceHz / sourceRate * p + phase;
            p += steps[(size_t) k];
            const auto s = std::sin (at[(size_t) k]), c = std::cos (at[(size_t) k]);
            ss += s * s, cc += c * c, sc += s * c, ys += y[(size_t) k] * s, yc += y[(size_t) k] * c;
        }
        const auto det = ss * cc - sc * sc;
        const auto a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
        m.gainDb = 20 * std::log10 (std::hypot (a, b) / amplitude);

        // 4-term Blackman-Harris: its sidelobes lie 92 dB under whatever is left, itself far down.
        std::vector<std::complex<double>> r (frame);
        double windowSum = 0;
        for (int k = 0; k < frame; ++k)
        {
            const auto x = 2 * pi * k / frame;
            const auto w = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
            windowSum += w;
            r[(size_t) k] = w * (y[(size_t) k] - a * std::sin (at[(size_t) k]) - b * std::cos (at[(size_t) k]));
        }
        fft (r);
        const auto lastBin = (int) (20000.0 / outputRate * frame);
        for (int bin = 1; bin <= std::min (lastBin, frame / 2); ++bin)
        {
            const auto level = 2 * std::abs (r[(size_t) bin]) / windowSum / std::hypot (a, b);
            m.imageDbc = std::max (m.imageDbc, 20 * std::log10 (level + 1e-30));
        }
    }
    return m;
}

std::vector<double> steady (double speed) { return std::vector<double> (frame, speed); }

// A pitch drop of 12 semitones over the frame: the speed slides from twice the base down to it.
std::vector<double> drop (double base)
{
    std::vector<double> s (frame);
    for (int k = 0; k < frame; ++k)
        s[(size_t) k] = base * std::pow (2.0, 1.0 - (double) k / frame);
    return s;
}

struct Case
{
    std::string what;
    double sourceRate, outputRate;
    std::vector<double> steps;
};

std::vector<Case> speedCases (double outputRate)
{
    const auto tune = [] (double semitones) { return std::pow (2.0, semitones / 12.0); };
    std::vector<Case> cases;
    for (double t : { -12.0, -5.0, 0.0, 3.0, 5.0, 7.0, 12.0 })
        cases.push_back ({ "tune " + std::to_string ((int) t), outputRate, outputRate, steady (tune (t)) });
    const auto other = outputRate == 48000.0 ? 44100.0 : 48000.0;
    cases.push_back ({ "tune 0 from the other rate", other, outputRate, steady (other / outputRate) });
    cases.push_back ({ "12 semitone drop", outputRate, outputRate, drop (1.0) });
    return cases;
}
} // namespace

// Every layer speed, every test tone, both output rates, with each kernel this processor runs:
// images at least 100 dB down under 20 kHz, and the tone itself through at its level.
TEST (CleanReader, ImagesStayAHundredDecibelsDownAtEverySpeed)
{
    for (auto kernel : { sincread::Kernel::sse2, sincread::Kernel::avx2 })
    for (double outputRate : { 44100.0, 48000.0 })
        for (const auto& c : speedCases (outputRate))
            for (double hz : { 1000.0, 3000.0, 5000.0, 9000.0 })
            {
                // A fractional start, so the untransposed read goes through the kernel too.
                if (! sincread::isAvailable (kernel))
                    continue;
                const auto m = measure (hz, c.sourceRate, outputRate, c.steps, 700.37, kernel);
                const auto* name = kernel == sincread::Kernel::avx2 ? "avx2" : "sse2";
                SCOPED_TRACE (c.what + ", " + std::to_string ((int) hz) + " Hz into " + std::to_string ((int) outputRate) + ", " + name);
                EXPECT_LE (m.imageDbc, -100.0);
                EXPECT_NEAR (m.gainDb, 0.0, 0.5);
                std::printf ("[ images   ] %s %-28s %5d Hz -> %5d: image %7.1f dBc, gain %+.5f dB\n", name, c.what.c_str(),
                             (int) hz, (int) outputRate, m.imageDbc, m.gainDb);
            }
}

// At 44.1 kHz the read is flat to 18 kHz, whether it reads slower, equal or faster.
TEST (CleanReader, FlatToEighteenKilohertz)
{
    constexpr double rate = 44100.0;
    for (double speed : { 0.5, 0.75, 1.0, 48000.0 / 44100.0, 1.5, 2.0 })
        for (double outHz : { 20.0, 1000.0, 10000.0, 15000.0, 18000.0 })
        {
            const auto sourceHz = outHz / speed;
            if (sourceHz > 18000.0)
                continue; // beyond what the sample itself holds flat
            const auto m = measure (sourceHz, rate, rate, steady (speed), 700.37);
            SCOPED_TRACE (std::to_string (speed) + "x, " + std::to_string ((int) outHz) + " Hz");
            EXPECT_NEAR (m.gainDb, 0.0, 0.5);
            std::printf ("[ flatness ] %.4fx %5d Hz: %+.5f dB\n", speed, (int) outHz, m.gainDb);
        }
}

// Untransposed at equal rates from a whole index the read hands the sample through unchanged,
// bit for bit, mono or stereo, edges included; a per-block and a per-sample speed agree.
TEST (CleanReader, SpeedOneOnWholeSamplesIsBitTransparent)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    for (int channels : { 1, 2 })
    {
        juce::AudioBuffer<float> in (channels, 3000);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < in.getNumSamples(); ++i)
                in.setSample (c, i, u (rng));

        CleanReader reader;
        std::vector<float> left (3000), right (3000);
        double position = 0.0;
        reader.read (in, position, 1.0, left.data(), right.data(), 3000);
        EXPECT_EQ (position, 3000.0);
        const std::vector<double> ones (3000, 1.0);
        std::vector<float> left2 (3000), right2 (3000);
        position = 0.0;
        reader.read (in, position, ones.data(), left2.data(), right2.data(), 3000);
        for (int i = 0; i < 3000; ++i)
        {
            ASSERT_EQ (left[(size_t) i], in.getSample (0, i)) << i;
            ASSERT_EQ (right[(size_t) i], in.getSample (channels - 1, i)) << i;
            ASSERT_EQ (left2[(size_t) i], left[(size_t) i]) << i;
            ASSERT_EQ (right2[(size_t) i], right[(size_t) i]) << i;
        }
    }
}

// Past either end, at nonsense positions or speeds, the read gives silence or a bounded value.
TEST (CleanReader, BadPositionsAndSpeedsReadNeutrally)
{
    auto in = sine (1000.0, 48000.0, 2000);
    CleanReader reader;
    for (double at : { -1.0e12, -5000.0, 2000.0 + 5000.0, 1.0e12, std::nan ("") })
    {
        const auto v = reader.read (in, at, 1.5);
        EXPECT_EQ (v.left, 0.0f) << at;
        EXPECT_EQ (v.right, 0.0f) << at;
    }
    for (double step : { 0.0, -2.0, 1.0e9, std::nan (""), (double) INFINITY })
    {
        const auto v = reader.read (in, 1000.5, step);
        EXPECT_TRUE (std::isfinite (v.left) && std::abs (v.left) < 1.5f) << step;
    }
    juce::AudioBuffer<float> empty (2, 0);
    EXPECT_EQ (reader.read (empty, 0.5, 1.5).left, 0.0f);
}

// A copy of a reader that has laid out a speed reads exactly as the original does.
TEST (CleanReader, ACopyReadsAsTheOriginal)
{
    const auto in = sine (3000.0, 44100.0, 4000);
    CleanReader reader;
    std::vector<float> left (500), right (500), copyLeft (500), copyRight (500);
    double position = 100.25;
    reader.read (in, position, 1.4983, left.data(), right.data(), 500);
    auto copy = reader;
    auto copyPosition = position;
    reader.read (in, position, 1.4983, left.data(), right.data(), 500);
    copy.read (in, copyPosition, 1.4983, copyLeft.data(), copyRight.data(), 500);
    EXPECT_EQ (left, copyLeft);
    EXPECT_EQ (right, copyRight);
}

// A block read at a held speed runs its reads together (at a whole speed two at a time under the
// same weights, at any other from the layout); it reads bit for bit as one read per sample does,
// forwards and backwards, across both ends of the sample.
TEST (CleanReader, ABlockReadsAsReadsOneByOne)
{
    const auto in = noise (5000, 11);

    struct Case { double speed, start; };
    for (auto kernel : { sincread::Kernel::sse2, sincread::Kernel::avx2 })
        for (const auto& c : { Case { 2.0, -150.25 }, Case { 4.0, 10.0 }, Case { 1.0, 0.37 }, Case { -2.0, 5100.5 },
                               Case { 8.0, 3.0 }, Case { 1.4983, -40.1 }, Case { 0.75, 4500.5 }, Case { -1.8375, 2300.0 } })
        {
            if (! sincread::isAvailable (kernel))
                continue;
            constexpr int count = 1201;
            CleanReader block (kernel), single (kernel);
            std::vector<float> left (count), right (count);
            auto position = c.start;
            block.read (in, position, c.speed, left.data(), right.data(), count);
            auto at = c.start;
            for (int k = 0; k < count; ++k, at += c.speed)
            {
                const auto v = single.read (in, at, c.speed);
                ASSERT_EQ (left[(size_t) k], v.left) << c.speed << " at " << k;
                ASSERT_EQ (right[(size_t) k], v.right) << c.speed << " at " << k;
            }
            EXPECT_EQ (position, at);
        }
}

// A held speed that is a ratio of small whole numbers (another rate's sample, an octave down)
// reads with the kernel's own weights at every fraction it meets, from a whole start or from
// between samples: each read within float rounding of the kernel summed in double.
TEST (CleanReader, AHeldRatioReadsWithTheKernelsOwnWeights)
{
    const auto in = noise (6000, 5);

    struct Case { double speed, start; };
    for (auto kernel : { sincread::Kernel::sse2, sincread::Kernel::avx2 })
        for (const auto& c : { Case { 44100.0 / 48000.0, 100.0 }, Case { 48000.0 / 44100.0, 200.37 }, Case { 0.5, 300.25 },
                               Case { 88200.0 / 48000.0, 400.0 } })
        {
            if (! sincread::isAvailable (kernel))
                continue;
            constexpr int count = 2000;
            CleanReader reader (kernel);
            std::vector<float> left (count), right (count);
            auto position = c.start;
            reader.read (in, position, c.speed, left.data(), right.data(), count);

            const auto stretch = std::max (1.0, c.speed);
            const auto reach = cleankernel::halfWidth * stretch;
            auto at = c.start;
            double worst = 0.0;
            for (int k = 0; k < count; ++k, at += c.speed)
            {
                double l = 0, r = 0, total = 0;
                for (int t = (int) std::floor (at - reach); t <= (int) std::ceil (at + reach); ++t)
                {
                    const auto w = cleankernel::at ((t - at) / stretch);
                    total += w;
                    l += w * in.getSample (0, t), r += w * in.getSample (1, t);
                }
                worst = std::max ({ worst, std::abs (left[(size_t) k] - l / total), std::abs (right[(size_t) k] - r / total) });
            }
            EXPECT_LT (worst, 1.0e-6) << c.speed << (kernel == sincread::Kernel::avx2 ? " avx2" : " sse2");
            std::printf ("[ weights  ] %.6fx from %.2f: worst %.3g\n", c.speed, c.start, worst);
        }
}
