#include "engine/CleanReader.h"

#include "engine/CleanKernel.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

// A read is a dot product of up to 513 samples with weights that depend on the read position's
// fraction and the speed only. Weighing a fraction costs one 16-byte load of a cubic segment and
// three multiply-adds per tap, four taps per SSE2 step; the dot product is plain SSE2 loads and
// multiply-adds. Both run over groups of four, the lanes past the last tap weighed zero by the
// table's zero guard.

namespace
{
inline bool readable (double readIndex) noexcept { return readIndex > -1.0e9 && readIndex < 1.0e9; }

// The speed the kernel is stretched for: never below 1 (the sample's own Nyquist frequency is
// then the lower one), at most maxSpeed, and 1 for a speed that is no number.
inline double kernelSpeed (double step) noexcept
{
    const auto s = std::abs (step);
    return s > 1.0 ? std::min (s, CleanReader::maxSpeed) : 1.0;
}

inline float horizontalSum (__m128 v) noexcept
{
    alignas (16) float s[4];
    _mm_store_ps (s, v);
    return (s[0] + s[1]) + (s[2] + s[3]);
}
} // namespace

void CleanReader::weigh (double frac, double speed) noexcept
{
    using namespace cleankernel;
    const auto reach = halfWidth * speed;
    firstTap = (int) std::ceil (frac - reach);
    count = std::min ((int) std::floor (frac + reach) - firstTap + 1, maxTaps);
    width = (count + 3) & ~3;
    const auto scale = segmentsPerSample / speed; // kernel segments per source sample

    // Distances in double, so table segment and position within it come out exact for any
    // position and speed; the lanes past the last tap go to the zero guard.
    const auto* cubic = cubics.data();
    const auto absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    const auto scaled = _mm_set1_pd (scale);
    const auto four = _mm_set1_pd (4.0);
    const auto guard = _mm_set1_epi32 (segments);
    const auto taps = _mm_set1_epi32 (count);
    const auto fourInts = _mm_set1_epi32 (4);
    auto pos0 = _mm_add_pd (_mm_set1_pd ((double) firstTap - frac), _mm_setr_pd (0.0, 1.0));
    auto pos1 = _mm_add_pd (_mm_set1_pd ((double) firstTap - frac), _mm_setr_pd (2.0, 3.0));
    auto tapIndex = _mm_setr_epi32 (0, 1, 2, 3);
    auto sum = _mm_setzero_ps();
    for (int t = 0; t < width; t += 4)
    {
        const auto d0 = _mm_mul_pd (_mm_and_pd (pos0, absMask), scaled);
        const auto d1 = _mm_mul_pd (_mm_and_pd (pos1, absMask), scaled);
        const auto j0 = _mm_cvttpd_epi32 (d0), j1 = _mm_cvttpd_epi32 (d1);
        const auto x = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (d0, _mm_cvtepi32_pd (j0))),
                                      _mm_cvtpd_ps (_mm_sub_pd (d1, _mm_cvtepi32_pd (j1))));
        auto j = _mm_unpacklo_epi64 (j0, j1);
        const auto off = _mm_or_si128 (_mm_cmpgt_epi32 (j, guard), _mm_cmpgt_epi32 (tapIndex, _mm_sub_epi32 (taps, _mm_set1_epi32 (1))));
        j = _mm_or_si128 (_mm_andnot_si128 (off, j), _mm_and_si128 (off, guard));
        alignas (16) int at[4];
        _mm_store_si128 ((__m128i*) at, j);

        // Four segments' coefficients, turned so that each register holds one power for all four taps.
        auto c0 = _mm_load_ps (cubic + 4 * at[0]), c1 = _mm_load_ps (cubic + 4 * at[1]);
        auto c2 = _mm_load_ps (cubic + 4 * at[2]), c3 = _mm_load_ps (cubic + 4 * at[3]);
        _MM_TRANSPOSE4_PS (c0, c1, c2, c3);
        auto w = _mm_add_ps (_mm_mul_ps (c3, x), c2);
        w = _mm_add_ps (_mm_mul_ps (w, x), c1);
        w = _mm_add_ps (_mm_mul_ps (w, x), c0);
        _mm_store_ps (weights + t, w);
        sum = _mm_add_ps (sum, w);

        pos0 = _mm_add_pd (pos0, four);
        pos1 = _mm_add_pd (pos1, four);
        tapIndex = _mm_add_epi32 (tapIndex, fourInts);
    }
    const auto total = horizontalSum (sum);
    norm = total > 1e-6f ? 1.0f / total : 0.0f;
    weightsFrac = frac;
    weightsSpeed = speed;
}

StereoValue CleanReader::read (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept
{
    const auto n = sample.getNumSamples();
    if (! readable (readIndex) || n < 1 || sample.getNumChannels() < 1)
        return { 0.0f, 0.0f };

    const auto* l = sample.getReadPointer (0);
    const bool stereo = sample.getNumChannels() > 1;
    const auto* r = sample.getReadPointer (stereo ? 1 : 0);
    const auto i = (int) std::floor (readIndex);
    const auto frac = readIndex - i;

    // Untransposed at equal rates on whole samples the read is the sample itself.
    if (std::abs (step) == 1.0 && frac == 0.0)
        return i >= 0 && i < n ? StereoValue { l[i], r[i] } : StereoValue { 0.0f, 0.0f };

    const auto speed = kernelSpeed (step);
    if (frac != weightsFrac || speed != weightsSpeed)
        weigh (frac, speed);

    // The samples under the taps, straight from the buffer or, near its edges, a zero-padded copy.
    const auto first = i + firstTap;
    const float* xl = l + first;
    const float* xr = r + first;
    if (first < 0 || first > n - width)
    {
        for (int t = 0; t < width; ++t)
        {
            const auto k = first + t;
            const bool inside = k >= 0 && k < n;
            padL[t] = inside ? l[k] : 0.0f;
            padR[t] = inside ? r[k] : 0.0f;
        }
        xl = padL;
        xr = padR;
    }

    auto accL = _mm_setzero_ps(), accR = _mm_setzero_ps();
    if (stereo)
    {
        for (int t = 0; t < width; t += 4)
        {
            const auto w = _mm_load_ps (weights + t);
            accL = _mm_add_ps (accL, _mm_mul_ps (_mm_loadu_ps (xl + t), w));
            accR = _mm_add_ps (accR, _mm_mul_ps (_mm_loadu_ps (xr + t), w));
        }
        return { horizontalSum (accL) * norm, horizontalSum (accR) * norm };
    }
    for (int t = 0; t < width; t += 4)
        accL = _mm_add_ps (accL, _mm_mul_ps (_mm_loadu_ps (xl + t), _mm_load_ps (weights + t)));
    const auto v = horizontalSum (accL) * norm;
    return { v, v };
}

void CleanReader::read (const juce::AudioBuffer<float>& sample, double& position, double speed, float* left,
                        float* right, int numSamples) noexcept
{
    for (int k = 0; k < numSamples; ++k)
    {
        const auto v = read (sample, position, speed);
        left[k] = v.left;
        right[k] = v.right;
        position += speed;
    }
}

void CleanReader::read (const juce::AudioBuffer<float>& sample, double& position, const double* speeds, float* left,
                        float* right, int numSamples) noexcept
{
    for (int k = 0; k < numSamples; ++k)
    {
        const auto v = read (sample, position, speeds[k]);
        left[k] = v.left;
        right[k] = v.right;
        position += speeds[k];
    }
}
